/*
 * Checks what the operator typed, keeps it in the books' settings tables and answers which fund
 * and place a payment's money belongs to. The adding and setting functions read and refuse input
 * before they open a transaction; the two that add also test for a taken name inside it, before
 * the insert. A refusal does not return to the caller, so nothing after it runs. FundCodes and
 * MethodPlaces read their tables once, when built, so an object already made does not see a
 * setting changed later.
 */
#include "books/places.h"

#include "books/common.h"

#include "billing/payments.h"

#include "engine/error.h"
#include "engine/rowwriter.h"
#include "engine/tableread.h"

namespace books {
namespace {

Place placeOf(engine::TableRead& r) {
    Place p;
    p.id = r.rowId();
    p.name = r.text(r.column("name"));
    p.kind = r.text(r.column("kind"));
    p.fund = r.text(r.column("fund"));
    p.opening = r.integer(r.column("opening"));
    p.openingOn = r.text(r.column("opening_on"));
    return p;
}

// Reads the typed kind without regard to case or outer spaces and gives back the one form that is
// stored: " Bank " and 銀行 both become kBank. The later tests on Place::kind compare with the
// stored form alone.
QString typedKind(const QString& text) {
    const QString k = text.trimmed().toLower();
    if (k == QLatin1String("cash") || k == kCash)
        return kCash;
    if (k == QLatin1String("bank") || k == kBank)
        return kBank;
    // The refusal ends the function, which is why no return follows it.
    engine::refuse(QStringLiteral("帳戶種類請選現金（cash）或銀行（bank）"), kInputCaption, QStringLiteral("kind"));
}

}  // namespace

std::vector<Place> places(engine::Database& db) {
    db.upgradeSchema();
    std::vector<Place> out;
    engine::TableRead r(db, "books_places");
    while (r.next())
        out.push_back(placeOf(r));
    return out;
}

// Only the name asked for is trimmed here, and the first row that matches is taken. Nothing found
// is an ordinary answer; typedPlace is the one that turns it into a refusal.
std::optional<Place> findPlace(engine::Database& db, const QString& name) {
    db.upgradeSchema();
    engine::TableRead r(db, "books_places", {"name", name.trimmed()});
    if (r.next())
        return placeOf(r);
    return std::nullopt;
}

// An empty choice is told apart from an unknown name, so the operator reads whether to choose a
// place or to correct one. `field` goes into the refusal for the input at fault.
Place typedPlace(engine::Database& db, const QString& name, const QString& field) {
    if (name.trimmed().isEmpty())
        engine::refuse(QStringLiteral("請選帳戶"), kInputCaption, field);
    const auto p = findPlace(db, name);
    if (!p)
        engine::refuse(QStringLiteral("沒有名為「%1」的帳戶").arg(name.trimmed()), kInputCaption, field);
    return *p;
}

Place addPlace(engine::Database& db, const QString& name, const QString& kind, const QString& fund,
               const QString& opening, const QString& openingOn) {
    db.upgradeSchema();
    Place p;
    p.name = typedText(name, 40, QStringLiteral("帳戶名稱"), QStringLiteral("name"));
    if (p.name.isEmpty())
        engine::refuse(QStringLiteral("請填寫帳戶名稱"), kInputCaption, QStringLiteral("name"));
    p.kind = typedKind(kind);
    p.fund = typedFund(fund);
    // Blank and "0" both leave the opening at 0 and ask for no day. An amount such as "500" is
    // read by typedAmount and then needs its day as well.
    if (!opening.trimmed().isEmpty() && opening.trimmed() != QLatin1String("0")) {
        p.opening = typedAmount(opening, QStringLiteral("期初餘額"), QStringLiteral("opening"));
        if (openingOn.trimmed().isEmpty())
            engine::refuse(QStringLiteral("期初餘額請寫明日期（--on）"), kInputCaption, QStringLiteral("opening_on"));
    }
    // A day typed without an amount is still read, so a wrong one is refused, and it is stored in
    // day key form.
    if (!openingOn.trimmed().isEmpty())
        p.openingOn = dayKey(typedDay(openingOn, QStringLiteral("opening_on")));
    engine::Transaction tx(db);
    // The name is looked up after the lock and in the same transaction as the insert. Checked
    // earlier, the name could be taken between the check and the insert.
    db.lockForNewKeys(u"books_places");
    if (findPlace(db, p.name))
        engine::refuse(QStringLiteral("已有名為「%1」的帳戶").arg(p.name), kInputCaption, QStringLiteral("name"));
    p.id = engine::rows::insert(db, db.table(u"books_places"),
                               {{"name", p.name}, {"kind", p.kind}, {"fund", p.fund},
                                {"opening", QString::number(p.opening)}, {"opening_on", p.openingOn}});
    tx.commit();
    return p;
}

std::vector<Category> categories(engine::Database& db, const QString& kind) {
    db.upgradeSchema();
    std::vector<Category> out;
    engine::TableRead r(db, "books_categories", {"kind", kind});
    while (r.next())
        out.push_back({r.text(r.column("name")), kind, int(r.integer(r.column("code")))});
    return out;
}

Category typedCategory(engine::Database& db, const QString& kind, const QString& nameOrCode) {
    const QString t = nameOrCode.trimmed();
    // The first match by name or code wins. addCategory compares names but not codes, so two
    // categories of a kind may share a code; typing that code gives the one added first.
    for (const Category& c : categories(db, kind))
        if (c.name == t || QString::number(c.code) == t)
            return c;
    engine::refuse(QStringLiteral("沒有「%1」這個%2類別").arg(t, kind), kInputCaption, QStringLiteral("category"));
}

void addCategory(engine::Database& db, const QString& name, const QString& kind, const QString& code) {
    db.upgradeSchema();
    const QString n = typedText(name, 20, QStringLiteral("類別名稱"), QStringLiteral("name"));
    if (n.isEmpty())
        engine::refuse(QStringLiteral("請填寫類別名稱"), kInputCaption, QStringLiteral("name"));
    // The kind must equal one of the two stored words exactly; it is not trimmed or translated as
    // typedKind does for places.
    if (kind != kExpense && kind != kIncome)
        engine::refuse(QStringLiteral("類別請選支出或收入"), kInputCaption, QStringLiteral("kind"));
    const qint64 c = typedAmount(code, QStringLiteral("科目代號"), QStringLiteral("code"));
    engine::Transaction tx(db);
    db.lockForNewKeys(u"books_categories");
    // Names are compared within one kind, so the same name may stand once under expenses and once
    // under income.
    for (const Category& other : categories(db, kind))
        if (other.name == n)
            engine::refuse(QStringLiteral("已有「%1」這個類別").arg(n), kInputCaption, QStringLiteral("name"));
    engine::rows::insert(db, db.table(u"books_categories"), {{"name", n}, {"kind", kind}, {"code", QString::number(c)}});
    tx.commit();
}

FundCodes::FundCodes(engine::Database& db) {
    db.upgradeSchema();
    engine::TableRead r(db, "books_fund_codes");
    // Inserting a key again replaces its value: if a code had two rows, the one read last would
    // count.
    while (r.next())
        codes_.insert(int(r.integer(r.column("code"))), r.text(r.column("fund")));
}

// A code without a setting reads as an empty string, which is not in funds() and so falls to
// kRunningFund. A stored fund name outside the list falls there too.
QString FundCodes::fundOf(int code) const {
    const QString f = codes_.value(code);
    return funds().contains(f) ? f : kRunningFund;
}

void setFundOfCode(engine::Database& db, const QString& code, const QString& fund) {
    db.upgradeSchema();
    const qint64 c = typedAmount(code, QStringLiteral("收入科目"), QStringLiteral("code"));
    const QString f = typedFund(fund);
    engine::Transaction tx(db);
    // 0 stands for no row found and chooses insert over update below. The reader has its own block
    // so that it is finished before the row is written.
    qint64 id = 0;
    QString before;
    {
        engine::TableRead r(db, "books_fund_codes", {"code", qlonglong(c)});
        if (r.next()) {
            id = r.rowId();
            before = r.text(r.column("fund"));
        }
    }
    if (id) {
        // Each column is given with its value before and after; the code is the key and stays the
        // same.
        engine::rows::update(db, db.table(u"books_fund_codes"), id,
                             {{"code", QString::number(c), QString::number(c)}, {"fund", before, f}});
    } else {
        engine::rows::insert(db, db.table(u"books_fund_codes"), {{"code", QString::number(c)}, {"fund", f}});
    }
    tx.commit();
}

MethodPlaces::MethodPlaces(engine::Database& db) {
    db.upgradeSchema();
    {
        engine::TableRead r(db, "books_method_places");
        while (r.next())
            chosen_.insert(r.text(r.column("method")), r.text(r.column("place")));
    }
    // The defaults depend on the order places were added. With a cash box of either fund, then a
    // bank account of 公共基金, then one of kRunningFund, firstCash_ is the first and firstBank_ the
    // third.
    for (const Place& p : places(db)) {
        if (p.kind == kCash && firstCash_.isEmpty())
            firstCash_ = p.name;
        if (p.kind == kBank && p.fund == kRunningFund && firstBank_.isEmpty())
            firstBank_ = p.name;
    }
}

// A chosen place is returned by its stored name without looking it up again. Any method other than
// kCash that has no choice gets the bank default, even one not in landingMethods().
QString MethodPlaces::placeOf(const QString& method) const {
    if (const auto it = chosen_.constFind(method); it != chosen_.constEnd())
        return *it;
    return method == kCash ? firstCash_ : firstBank_;
}

// Built on the first call and kept until the program ends, so callers may hold the reference.
const QStringList& landingMethods() {
    // The counter's methods and the stores' (a payment file read back).
    static const QStringList methods = billing::paymentMethods() + QStringList{billing::kStoreMethod};
    return methods;
}

QStringList MethodPlaces::methods() const {
    QStringList m = landingMethods();
    // A setting kept from before the list was checked stays shown.
    for (auto it = chosen_.constBegin(); it != chosen_.constEnd(); ++it)
        if (!m.contains(it.key()))
            m << it.key();
    return m;
}

void setMethodPlace(engine::Database& db, const QString& method, const QString& place) {
    db.upgradeSchema();
    const QString m = typedText(method, 10, QStringLiteral("繳款方式"), QStringLiteral("method"));
    if (m.isEmpty())
        engine::refuse(QStringLiteral("請填寫繳款方式"), kInputCaption, QStringLiteral("method"));
    if (!landingMethods().contains(m))
        engine::refuse(QStringLiteral("沒有「%1」這種繳款方式；繳款方式有：%2").arg(m, landingMethods().join(QStringLiteral("、"))),
                       kInputCaption, QStringLiteral("method"));
    // Looked up before the transaction so an unknown place is refused early. The setting stores
    // the place's own name, not the typed text, because the statement matches places by name.
    const Place p = typedPlace(db, place);
    engine::Transaction tx(db);
    qint64 id = 0;
    QString before;
    {
        engine::TableRead r(db, "books_method_places", {"method", m});
        if (r.next()) {
            id = r.rowId();
            before = r.text(r.column("place"));
        }
    }
    if (id) {
        engine::rows::update(db, db.table(u"books_method_places"), id, {{"method", m, m}, {"place", before, p.name}});
    } else {
        engine::rows::insert(db, db.table(u"books_method_places"), {{"method", m}, {"place", p.name}});
    }
    tx.commit();
}

}  // namespace books
