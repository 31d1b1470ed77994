#include "billing/monthbills.h"

#include "billing/credit_bills.h"

#include "calendar/money.h"

#include "engine/cp950.h"
#include "engine/decimal.h"
#include "engine/error.h"
#include "engine/fieldvalue.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <limits>

namespace billing {
namespace {

constexpr int kDescriptionBytes = 60;  // K008
const QString kByArea = QStringLiteral("面積(坪)");
const QString kPerUnit = QStringLiteral("每戶");
const QString kRented = QStringLiteral("承租");

// The named fields of a whole table, in table order, one row at a time.
class TableReader {
public:
    TableReader(engine::Database& db, const QString& table, const QStringList& fields) : db_(db) {
        def_ = &db.table(table);
        std::vector<int> indexes;
        for (const QString& f : fields)
            indexes.push_back(def_->require(f));
        st_ = &db.statement(db.dialect().selectFields(*def_, indexes));
        db.exec(*st_, def_);
    }
    ~TableReader() { st_->finish(); }
    bool next() { return st_->next(); }
    QString text(int column) const { return st_->text(column); }

private:
    engine::Database& db_;
    const engine::TableDef* def_;
    engine::Statement* st_;
};

// An amount field as stored: empty (no item), a whole number, or text (reported).
struct Amount {
    bool present = false;
    bool valid = true;
    qint64 value = 0;
};

Amount readAmount(const QString& stored) {
    const QString t = stored.trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok ? Amount{true, true, v} : Amount{true, false, 0};
}

// A fee row as billing needs it: read once, kept small (a hundred thousand of them).
struct FeeRow {
    std::optional<Month> start;
    QString startText;  // D002, to report a start that cannot be read
    QString basis;      // D008, trimmed
    Amount internet, cable, other;
    int count = 0;
};

struct SpaceRow {
    std::optional<Month> start;
    QString number;  // E003
    bool rented = false;
    Amount fee, rent;
};

struct Unit {
    QString key, community, building, number, address, area;
};

QString billedKey(const QString& unitKey, int code, const QString& description = QString()) {
    return unitKey + u'\x1f' + QString::number(code) + u'\x1f' + description;
}

bool isParking(Kind kind) { return kind == Kind::SpaceFee || kind == Kind::SpaceRent; }

QString description(Month month, Kind kind, const QString& detail) {
    QString text = month.text() + kindName(kind);
    if (!detail.isEmpty())
        text += u' ' + detail;
    return engine::cp950::truncate(text, kDescriptionBytes);
}

// Everything the month's bills are reckoned from, read once.
struct Sources {
    std::vector<Unit> units;
    QHash<QString, QString> owners, tenants;
    QHash<QString, FeeRow> fees;
    QHash<QString, std::vector<SpaceRow>> spaces;
    QSet<QString> billed;  // billedKey() of the month's items already in house11
};

Sources readSources(engine::Database& db, Month month) {
    Sources s;
    {
        TableReader r(db, QStringLiteral("house1"), {"A001", "A002", "A003", "A005", "A008", "A009"});
        while (r.next())
            s.units.push_back({r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5)});
    }
    {
        TableReader r(db, QStringLiteral("house2"), {"B001", "B002"});
        while (r.next())
            if (!s.owners.contains(r.text(0)))
                s.owners.insert(r.text(0), r.text(1));
    }
    {
        TableReader r(db, QStringLiteral("house3"), {"C001", "C002", "C005"});
        while (r.next())
            if (r.text(2).trimmed() == kRented && !s.tenants.contains(r.text(0)))
                s.tenants.insert(r.text(0), r.text(1));
    }
    {
        TableReader r(db, QStringLiteral("house4"), {"D001", "D002", "D003", "D004", "D006", "D008", "D009", "D010", "D011"});
        while (r.next()) {
            FeeRow& fee = s.fees[r.text(0)];
            if (fee.count++ == 0)
                fee = {feeStartMonth(r.text(4), r.text(2), r.text(3), r.text(1)), r.text(1), r.text(5).trimmed(),
                       readAmount(r.text(6)), readAmount(r.text(7)), readAmount(r.text(8)), 1};
        }
    }
    {
        TableReader r(db, QStringLiteral("house5"), {"E001", "E002", "E003", "E008", "E009", "E010", "E014"});
        while (r.next())
            if (!r.text(0).isEmpty())
                s.spaces[r.text(0)].push_back({spaceStartMonth(r.text(6), r.text(1)), r.text(2),
                                               r.text(3).trimmed() == kRented, readAmount(r.text(4)), readAmount(r.text(5))});
    }
    {
        const engine::TableDef& items = db.table(QStringLiteral("house11"));
        engine::Statement& st = db.statement(db.dialect().selectFields(
            items, {items.require(u"K015"), items.require(u"K006"), items.require(u"K008")},
            {items.require(u"K003"), items.require(u"K004")}, false));
        st.bind(0, qint64(month.year));
        st.bind(1, qint64(month.month));
        db.exec(st, &items);
        while (st.next()) {
            const int code = st.text(1).trimmed().toInt();
            s.billed.insert(billedKey(st.text(0), code));
            s.billed.insert(billedKey(st.text(0), code, st.text(2)));
        }
        st.finish();
    }
    return s;
}

// Reckons one unit: its bill (possibly without items) and the notes about it.
void reckonUnit(const Unit& unit, const Sources& src, const Preview& p, Bill& bill, std::vector<Note>& notes) {
    const Settings& set = p.settings;
    auto note = [&](const QString& reason, bool leftOut) { notes.push_back({unit.number, unit.key, reason, leftOut}); };
    if (unit.key.isEmpty())
        return note(QStringLiteral("沒有索引，無法對應管理費設定"), true);
    const auto fee = src.fees.constFind(unit.key);
    if (fee == src.fees.constEnd())
        return note(QStringLiteral("沒有管理費設定"), true);
    const auto& start = fee->start;
    if (!start)
        return note(QStringLiteral("開繳時間無法辨識（%1）").arg(fee->startText.isEmpty() ? QStringLiteral("空白") : fee->startText), true);
    if (start->index() > p.month.index())
        return note(QStringLiteral("%1才開始繳費").arg(start->text()), true);
    if (fee->count > 1)
        note(QStringLiteral("有 %1 筆管理費設定，只用第一筆").arg(fee->count), false);

    bill = {unit.key, unit.number, unit.community, unit.building, unit.address,
            src.owners.value(unit.key), src.tenants.value(unit.key), {}};
    bool alreadyBilled = false;
    auto add = [&](Kind kind, const Amount& amount, const QString& field, const QString& detail, const QString& space) {
        if (!amount.present)
            return;
        if (!amount.valid)
            return note(QStringLiteral("%1 存的不是數字，%2沒有開立").arg(field, kindName(kind)), false);
        if (amount.value == 0)
            return;
        if (amount.value < 0)
            return note(QStringLiteral("%1 是負數，%2沒有開立").arg(field, kindName(kind)), false);
        if (amount.value > std::numeric_limits<qint32>::max())
            return note(QStringLiteral("%1的金額 %2 超出範圍，沒有開立").arg(kindName(kind), dollars(amount.value)), false);
        const int code = set.account(kind).code;
        const QString text = description(p.month, kind, detail);
        if (src.billed.contains(isParking(kind) ? billedKey(unit.key, code, text) : billedKey(unit.key, code))) {
            alreadyBilled = true;
            return;
        }
        bill.items.push_back({kind, amount.value, text, space});
    };

    // 管理費: by area or per unit.
    const QString& basis = fee->basis;
    if (basis == kByArea) {
        const auto area = engine::decimal::canonical(unit.area);
        if (!area || area->isEmpty() || *area == QLatin1String("0"))
            note(QStringLiteral("管理費型態為面積(坪)，但沒有面積"), false);
        else if (const auto amount = engine::decimal::roundedProduct(*area, set.ratePerPing))
            add(Kind::Fee, {true, true, *amount}, QStringLiteral("A009 面積"),
                QStringLiteral("%1坪×%2").arg(*area, set.ratePerPing), QString());
        else
            note(QStringLiteral("管理費超出範圍，沒有開立"), false);
    } else if (basis == kPerUnit) {
        add(Kind::Fee, {true, true, set.perUnit}, QString(), QString(), QString());
    } else if (basis.isEmpty()) {
        note(QStringLiteral("管理費型態空白，管理費沒有開立"), false);
    } else {
        note(QStringLiteral("管理費型態「%1」不是面積(坪)或每戶，管理費沒有開立").arg(basis), false);
    }
    add(Kind::Internet, fee->internet, QStringLiteral("D009 網路費用"), QString(), QString());
    add(Kind::Cable, fee->cable, QStringLiteral("D010 有線電視費用"), QString(), QString());
    add(Kind::Other, fee->other, QStringLiteral("D011 其它費用"), QString(), QString());

    const auto spaces = src.spaces.constFind(unit.key);
    for (const SpaceRow& space : spaces == src.spaces.constEnd() ? std::vector<SpaceRow>() : *spaces) {
        const QString named = QStringLiteral("車位") + space.number;
        const auto& from = space.start;
        if (!from) {
            note(QStringLiteral("%1的開繳時間無法辨識，沒有開立").arg(named), false);
            continue;
        }
        if (from->index() > p.month.index())
            continue;
        add(Kind::SpaceFee, space.fee, QStringLiteral("E009 車位管理費"), named, space.number);
        if (set.billRent && space.rented)
            add(Kind::SpaceRent, space.rent, QStringLiteral("E010 租金"), named, space.number);
    }
    if (bill.items.empty())
        note(alreadyBilled ? QStringLiteral("本月已開立") : QStringLiteral("沒有應收的項目"), true);
}

// Reckons every unit in unit-number order, handing each bill with items to `bill` as it goes:
// only one bill is held at a time. `step(done, total)` follows the units; false stops.
void reckon(engine::Database& db, Preview& p, const std::function<void(Bill&&)>& bill,
            const std::function<bool(int, int)>& step = {}) {
    p.settings = readSettings(db);
    const Sources src = readSources(db, p.month);
    std::vector<const Unit*> order;
    order.reserve(src.units.size());
    for (const Unit& u : src.units)
        order.push_back(&u);
    std::stable_sort(order.begin(), order.end(), [](const Unit* a, const Unit* b) {
        const int c = engine::cp950::compare(a->number, b->number);
        return c != 0 ? c < 0 : a->key < b->key;
    });
    const int total = int(order.size());
    for (int i = 0; i < total; ++i) {
        if (step && i % 256 == 0 && !step(i, total))
            throw engine::Abort();
        Bill one;
        reckonUnit(*order[size_t(i)], src, p, one, p.notes);
        if (!one.items.empty())
            bill(std::move(one));
    }
    if (step && !step(total, total))
        throw engine::Abort();
}

// The prepared inserts of a receipt and an item, each value kept as a view would keep it.
class BillWriter {
public:
    explicit BillWriter(engine::Database& db)
        : db_(db), receipts_(db.table(QStringLiteral("house10"))), items_(db.table(QStringLiteral("house11"))),
          insertReceipt_(db.statement(db.dialect().insertRow(receipts_))),
          insertItem_(db.statement(db.dialect().insertRow(items_))) {}

    // Writes the receipt and its items; `settled` is what the unit's credit settles of each item
    // (empty: nothing), written as received. Returns the items' row ids.
    std::vector<qint64> write(const Bill& bill, int serial, const Preview& p, const QString& issued, const QString& due,
                              const std::vector<qint64>& settled = {}) {
        const QString no = QString::number(serial);
        const bool byCredit = std::any_of(settled.begin(), settled.end(), [](qint64 s) { return s > 0; });
        put(insertReceipt_, receipts_, {no, issued, bill.unitNumber, bill.owner, bill.tenant, bill.community,
                                        bill.building, bill.unitNumber, bill.address, byCredit ? kCreditMethod : QString(),
                                        {}, {}, {}, due, bill.unitKey});
        std::vector<qint64> rows;
        int line = 0;
        for (const Item& item : bill.items) {
            const Account& account = p.settings.account(item.kind);
            const QString amount = QString::number(item.amount);
            const qint64 paid = settled.empty() ? 0 : settled[size_t(line)];
            const bool closed = paid > 0 && paid == item.amount;
            rows.push_back(put(insertItem_, items_,
                               {no, QString::number(++line), QString::number(p.month.year), QString::number(p.month.month),
                                closed ? issued : QString(), QString::number(account.code), account.name, item.description,
                                QStringLiteral("1"), amount, amount, QString::number(paid), QString::number(item.amount - paid),
                                closed ? QStringLiteral("沖") : QString(), bill.unitKey}));
        }
        return rows;
    }

private:
    qint64 put(engine::Statement& insert, const engine::TableDef& def, const QStringList& values) {
        for (int i = 0; i < def.fieldCount(); ++i)
            insert.bind(i, engine::storageValue(def.field(i), engine::fieldText(def.field(i), values.at(i))));
        db_.exec(insert, &def);
        const qint64 id = insert.insertedRowId();
        insert.finish();
        return id;
    }

    engine::Database& db_;
    const engine::TableDef& receipts_;
    const engine::TableDef& items_;
    engine::Statement& insertReceipt_;
    engine::Statement& insertItem_;
};

int highestSerial(engine::Database& db) {
    const engine::TableDef& def = db.table(QStringLiteral("house10"));
    engine::Statement& st = db.statement(db.dialect().selectFields(def, {def.require(u"J001")}, {}, false));
    db.exec(st, &def);
    qint64 highest = 0;
    while (st.next())
        highest = std::max(highest, st.integer(0));
    st.finish();
    if (highest >= std::numeric_limits<qint32>::max())
        throw engine::Error(QStringLiteral("單據流水號已經用到最大值，無法再開立"));
    return int(highest);
}

}  // namespace

qint64 Bill::total() const {
    qint64 sum = 0;
    for (const Item& i : items)
        sum += i.amount;
    return sum;
}

int Preview::items() const {
    int n = 0;
    for (const Bill& b : bills)
        n += int(b.items.size());
    return n;
}

qint64 Preview::total() const {
    qint64 sum = 0;
    for (const Bill& b : bills)
        sum += b.total();
    return sum;
}

int Preview::unitsLeftOut() const {
    return int(std::count_if(notes.begin(), notes.end(), [](const Note& n) { return n.unitLeftOut; }));
}

QString dollars(qint64 amount) { return calendar::moneyText(amount); }

Preview previewMonth(engine::Database& db, Month month) {
    db.upgradeSchema();
    Preview p;
    p.month = month;
    reckon(db, p, [&p](Bill&& bill) { p.bills.push_back(std::move(bill)); });
    return p;
}

std::optional<Issued> issueMonth(engine::Database& db, Month month, const QDate& issueDay,
                                 const std::function<bool(int, int)>& progress, const QDate& dueDay) {
    db.upgradeSchema();
    try {
        engine::Transaction tx(db);
        // Another desk billing now waits here until its bills are stored, then sees them.
        db.lockForNewKeys(u"house10");
        Issued out;
        int serial = highestSerial(db);
        const QString issued = rocDateText(issueDay);
        BillWriter writer(db);
        CreditAtBills credit(db);  // the units' credit settles their new items first
        Preview p;
        p.month = month;
        QString due;
        reckon(db, p, [&](Bill&& bill) {
            if (due.isEmpty())
                due = rocDateText(dueDay.isValid() ? dueDay : dueDate(month, p.settings.dueDay));
            if (serial >= std::numeric_limits<qint32>::max())
                throw engine::Error(QStringLiteral("單據流水號不夠用，無法開立這個月的帳單"));
            std::vector<qint64> amounts;
            for (const Item& item : bill.items)
                amounts.push_back(item.amount);
            const std::vector<qint64> settled = credit.settle(bill.unitKey, amounts);
            const std::vector<qint64> rows = writer.write(bill, ++serial, p, issued, due, settled);
            credit.record(bill.unitKey, serial, issued, rows, amounts, settled);
            if (out.firstSerial == 0)
                out.firstSerial = serial;
            out.lastSerial = serial;
            out.items += int(bill.items.size());
            out.total += bill.total();
            ++out.receipts;
        }, progress);
        // One entry in the change log for the month's bills, as for any bulk work; nothing
        // billed, nothing logged.
        if (out.receipts > 0)
            db.changeLog().summary(QStringLiteral("開立帳單"),
                               QStringLiteral("%1帳單：%2 張收據（流水號 %3 至 %4），%5 個項目，合計 %6 元")
                                   .arg(month.text()).arg(out.receipts).arg(out.firstSerial).arg(out.lastSerial)
                                   .arg(out.items).arg(dollars(out.total)),
                               QStringLiteral("house10"));
        credit.logSummary(month.text());
        tx.commit();
        return out;
    } catch (const engine::Abort&) {
        return std::nullopt;
    }
}

QDate defaultDueDate(Month month, int dueDay, const QDate& issueDay) {
    QDate due = dueDate(month, dueDay);
    for (int guard = 0; issueDay.isValid() && due < issueDay && guard < 1200; ++guard) {
        month = month.month == 12 ? Month{month.year + 1, 1} : Month{month.year, month.month + 1};
        due = dueDate(month, dueDay);
    }
    return due;
}

QStringList previewReport(const Preview& p) {
    // Counts with thousands separators, as the amounts.
    auto count = [](qsizetype n) { return dollars(qint64(n)); };
    QStringList lines;
    lines << QStringLiteral("%1帳單：%2 戶，%3 張收據，%4 個項目，合計 %5 元")
                 .arg(p.month.text(), count(p.bills.size()), count(p.bills.size()), count(p.items()), dollars(p.total()));
    lines << QStringLiteral("未開立 %1 戶").arg(count(p.unitsLeftOut()));
    for (const Note& n : p.notes)
        lines << QStringLiteral("  %1 %2：%3")
                     .arg(n.unitNumber.isEmpty() ? QStringLiteral("(無戶號)") : n.unitNumber,
                          n.unitLeftOut ? QStringLiteral("未開立") : QStringLiteral("注意"), n.reason);
    return lines;
}

}  // namespace billing
