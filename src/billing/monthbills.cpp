#include "billing/monthbills.h"

#include "billing/credit_bills.h"

#include "calendar/money.h"

#include "engine/cp950.h"
#include "engine/decimal.h"
#include "engine/error.h"
#include "engine/fieldvalue.h"
#include "engine/tableread.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <limits>

namespace billing {
namespace {

// Counted in bytes of the cp950 encoding, not in characters.
constexpr int kDescriptionBytes = 60;  // K008
const QString kByArea = QStringLiteral("面積(坪)");
const QString kPerUnit = QStringLiteral("每戶");
const QString kRented = QStringLiteral("承租");

// The named fields of a whole table, in table order, one row at a time.
class TableReader {
public:
    // The columns read later by number are positions in `fields`, not in the table: with {"B001",
    // "B002"}, text(1) is B002.
    TableReader(engine::Database& db, const QString& table, const QStringList& fields) : db_(db) {
        def_ = &db.table(table);
        std::vector<int> indexes;
        for (const QString& f : fields)
            indexes.push_back(def_->require(f));
        st_ = &db.statement(db.dialect().selectFields(*def_, indexes));
        db.exec(*st_, def_);
    }
    // Finishes the statement when the reader's scope ends, also when an exception cuts the loop
    // short.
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

// Three outcomes: blank means no item, a whole number is taken as it is, and anything else (such
// as "12.5") is present but invalid, so that it can be reported instead of being read as zero.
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
    // How many fee rows the unit has; only the first one's values are kept, and reckonUnit notes
    // the rest.
    int count = 0;
};

struct SpaceRow {
    std::optional<Month> start;
    QString number;  // E003
    QString key;     // E016, the row's own key: what its items are billed from
    bool rented = false;
    Amount fee, rent;
};

struct Unit {
    QString key, community, building, number, address, area;
};

// An item's source as billing_billed records it: the unit, the kind and the source row.
QString billedKey(const QString& unitKey, Kind kind, const QString& source) {
    return unitKey + u'\x1f' + kindName(kind) + u'\x1f' + source;
}

// What a billed item of the month was billed with.
struct Billed {
    qint64 serial = 0;
    qint64 amount = 0;
};

// A unit can have several spaces billed to the same account, so parking items need their
// description to tell them apart.
bool isParking(Kind kind) { return kind == Kind::SpaceFee || kind == Kind::SpaceRent; }

QString description(Month month, Kind kind, const QString& detail) {
    QString text = month.text() + kindName(kind);
    if (!detail.isEmpty())
        text += u' ' + detail;
    // Cut here rather than on writing, so the text compared with stored descriptions is the same
    // shortened text that was stored.
    return engine::cp950::truncate(text, kDescriptionBytes);
}

// Everything the month's bills are reckoned from, read once.
struct Sources {
    std::vector<Unit> units;
    QHash<QString, QString> owners, tenants;
    QHash<QString, FeeRow> fees;
    QHash<QString, std::vector<SpaceRow>> spaces;
    QHash<QString, Billed> billed;         // billedKey() of the month's items already billed
    QHash<QString, qint64> unitBill;       // a unit's latest bill of the month (not voided)
    QSet<qint64> paidBills;                // those of them with a payment that stands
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
        TableReader r(db, QStringLiteral("house5"), {"E001", "E002", "E003", "E008", "E009", "E010", "E014", "E016"});
        while (r.next())
            if (!r.text(0).isEmpty())
                s.spaces[r.text(0)].push_back({spaceStartMonth(r.text(6), r.text(1)), r.text(2),
                                               // a row without its own key is known by its space number
                                               r.text(7).isEmpty() ? QStringLiteral("E003:") + r.text(2) : r.text(7),
                                               r.text(3).trimmed() == kRented, readAmount(r.text(4)), readAmount(r.text(5))});
    }
    {
        // What was billed for the month, by source: renaming a space, renumbering a unit or
        // changing an account code changes none of it.
        const engine::TableDef& billed = db.table(QStringLiteral("billing_billed"));
        engine::Statement& st = db.statement(db.dialect().selectFields(
            billed, {billed.require(u"unit"), billed.require(u"kind"), billed.require(u"source"), billed.require(u"serial"),
                     billed.require(u"amount")},
            {billed.require(u"year"), billed.require(u"month")}, false));
        st.bind(0, qint64(month.year));
        st.bind(1, qint64(month.month));
        db.exec(st, &billed);
        while (st.next()) {
            s.billed.insert(st.text(0) + u'\x1f' + st.text(1) + u'\x1f' + st.text(2), {st.integer(3), st.integer(4)});
            qint64& latest = s.unitBill[st.text(0)];
            latest = std::max(latest, st.integer(3));
        }
        st.finish();
    }
    for (auto it = s.unitBill.constBegin(); it != s.unitBill.constEnd(); ++it) {
        engine::TableRead payments(db, "billing_payments", {"serial", qlonglong(it.value())});
        const int undone = payments.column("undone_at");
        while (payments.next())
            if (payments.text(undone).isEmpty())
                s.paidBills.insert(it.value());
    }
    return s;
}

// Reckons one unit: its bill (possibly without items) and the notes about it.
void reckonUnit(const Unit& unit, const Sources& src, Preview& p, Bill& bill, std::vector<Note>& notes) {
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
    // Items added after the month was billed go on the unit's bill of the month while nothing
    // was paid on it, else on a receipt of their own that names that bill.
    const qint64 billedOn = src.unitBill.value(unit.key);
    if (billedOn > 0)
        bill.addsTo = billedOn;
    if (billedOn > 0 && src.paidBills.contains(billedOn))
        bill.addsToPaid = true;
    auto add = [&](Kind kind, const Amount& amount, const QString& field, const QString& detail, const QString& source) {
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
        if (const auto was = src.billed.constFind(billedKey(unit.key, kind, source)); was != src.billed.constEnd()) {
            alreadyBilled = true;
            // What was billed is said by its amount only (the rate it was billed at may have
            // changed since); the fee's reckoning as it stands goes with today's amount, a
            // parking space's name with the kind.
            const bool reckoning = kind == Kind::Fee && !detail.isEmpty();
            if (was->amount != amount.value)
                note(QStringLiteral("%1已開立 %2 元（單據 %3），目前%4為 %5 元；差額 %6 元沒有開立")
                         .arg(kindName(kind) + (detail.isEmpty() || reckoning ? QString() : u' ' + detail + u' '),
                              dollars(was->amount))
                         .arg(was->serial)
                         .arg(reckoning ? u' ' + detail + u' ' : QString(), dollars(amount.value),
                              dollars(amount.value - was->amount)),
                     false);
            return;
        }
        QString text = description(p.month, kind, detail);
        if (bill.addsToPaid)
            text = engine::cp950::truncate(text, kDescriptionBytes - 20) + QStringLiteral("（補單據 %1）").arg(billedOn);
        bill.items.push_back({kind, amount.value, text, source});
    };

    // 管理費: by area or per unit.
    const QString& basis = fee->basis;
    if (basis == kByArea && set.ratePerPing == QLatin1String("0"))
        ++p.zeroRateUnits;
    if (basis == kPerUnit && set.perUnit == 0)
        ++p.zeroPerUnitUnits;
    if (basis == kByArea) {
        const auto area = engine::decimal::canonical(unit.area);
        if (!area || area->isEmpty() || *area == QLatin1String("0"))
            note(QStringLiteral("管理費型態為面積(坪)，但沒有面積"), false);
        else if (const auto amount = engine::decimal::roundedProduct(*area, set.ratePerPing))
            add(Kind::Fee, {true, true, *amount}, QStringLiteral("A009 面積"),
                QStringLiteral("%1坪×%2").arg(*area, set.ratePerPing), unit.key);
        else
            note(QStringLiteral("管理費超出範圍，沒有開立"), false);
    } else if (basis == kPerUnit) {
        add(Kind::Fee, {true, true, set.perUnit}, QString(), QString(), unit.key);
    } else if (basis.isEmpty()) {
        note(QStringLiteral("管理費型態空白，管理費沒有開立"), false);
    } else {
        note(QStringLiteral("管理費型態「%1」不是面積(坪)或每戶，管理費沒有開立").arg(basis), false);
    }
    add(Kind::Internet, fee->internet, QStringLiteral("D009 網路費用"), QString(), unit.key);
    add(Kind::Cable, fee->cable, QStringLiteral("D010 有線電視費用"), QString(), unit.key);
    add(Kind::Other, fee->other, QStringLiteral("D011 其它費用"), QString(), unit.key);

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
        add(Kind::SpaceFee, space.fee, QStringLiteral("E009 車位管理費"), named, space.key);
        if (set.billRent && space.rented)
            add(Kind::SpaceRent, space.rent, QStringLiteral("E010 租金"), named, space.key);
    }
    if (bill.items.empty())
        note(alreadyBilled ? QStringLiteral("本月已開立") : QStringLiteral("沒有應收的項目"), true);
}

// Reckons every unit in unit-number order, handing each bill with items to `bill` as it goes:
// only one bill is held at a time. `step(done, total)` follows the units; false stops.
void reckon(engine::Database& db, Preview& p, const std::function<void(Bill&&)>& bill,
            const std::function<bool(int, int)>& step = {}) {
    // Settings come first because reckonUnit reads them through `p`, and the callbacks may use
    // them as soon as the first bill arrives.
    p.settings = readSettings(db);
    const Sources src = readSources(db, p.month);
    // Sorts pointers rather than the units themselves. They point into `src.units`, which must not
    // change while they are in use.
    std::vector<const Unit*> order;
    order.reserve(src.units.size());
    for (const Unit& u : src.units)
        order.push_back(&u);
    std::stable_sort(order.begin(), order.end(), [](const Unit* a, const Unit* b) {
        const int c = engine::cp950::compare(a->number, b->number);
        // The key orders units that share a number, which keeps the serial numbers in a repeatable
        // order.
        return c != 0 ? c < 0 : a->key < b->key;
    });
    const int total = int(order.size());
    for (int i = 0; i < total; ++i) {
        // Asks at the first unit and at every 256th after it, so that progress reports do not slow
        // the run. A false answer leaves by engine::Abort.
        if (step && i % 256 == 0 && !step(i, total))
            throw engine::Abort();
        Bill one;
        // The notes are kept even when the unit ends without a bill; that is where the reason is
        // found.
        reckonUnit(*order[size_t(i)], src, p, one, p.notes);
        if (!one.items.empty())
            bill(std::move(one));
    }
    // The last chance to cancel, after all bills have been handed over but before issueMonth
    // commits.
    if (step && !step(total, total))
        throw engine::Abort();
}

// The prepared inserts of a receipt and an item, each value kept as a view would keep it.
class BillWriter {
public:
    explicit BillWriter(engine::Database& db)
        : db_(db), receipts_(db.table(QStringLiteral("house10"))), items_(db.table(QStringLiteral("house11"))),
          insertReceipt_(db.statement(db.dialect().insertRow(receipts_))),
          insertItem_(db.statement(db.dialect().insertRow(items_))), billed_(db.table(QStringLiteral("billing_billed"))),
          insertBilled_(db.statement(db.dialect().insertRow(billed_))) {}

    // Writes a new receipt `serial` with the bill's items, or (serial 0) the items added to the
    // bill they add to, numbered on from its last item; `settled` is what the unit's credit
    // settles of each item (empty: nothing), written as received. Each item's source is
    // recorded. Returns the items' row ids.
    std::vector<qint64> write(const Bill& bill, qint64 serial, const Preview& p, const QString& issued, const QString& due,
                              const std::vector<qint64>& settled = {}) {
        const bool byCredit = std::any_of(settled.begin(), settled.end(), [](qint64 s) { return s > 0; });
        int line = 0;
        const bool adding = serial == 0;
        qint64 receipt = 0;
        if (adding) {
            serial = bill.addsTo;
            engine::TableRead items(db_, "house11", {"K001", qlonglong(serial)});
            const int number = items.column("K002");
            while (items.next())
                line = std::max(line, int(items.integer(number)));
        } else {
            receipt = put(insertReceipt_, receipts_, {serial, issued, bill.unitNumber, bill.owner, bill.tenant,
                                                      bill.community, bill.building, bill.unitNumber, bill.address,
                                                      byCredit ? kCreditMethod : QString(), QString(), QString(), QString(), due,
                                                      bill.unitKey});
        }
        std::vector<qint64> rows;
        for (const Item& item : bill.items) {
            const Account& account = p.settings.account(item.kind);
            const qint64 paid = settled.empty() ? 0 : settled[rows.size()];
            const bool closed = paid > 0 && paid == item.amount;
            const int number = ++line;
            rows.push_back(put(insertItem_, items_,
                               {serial, number, p.month.year, p.month.month, closed ? issued : QString(), account.code,
                                account.name, item.description, 1, item.amount, item.amount, paid, item.amount - paid,
                                closed ? QStringLiteral("沖") : QString(), bill.unitKey}));
            put(insertBilled_, billed_, {bill.unitKey, p.month.year, p.month.month, kindName(item.kind), item.source, serial,
                                         number, item.amount});
        }
        // The unit's history holds its bill (the month itself is one summary entry).
        const QString what = adding ? QStringLiteral("%1帳單：%2 個項目加開於單據 %3，%4 元")
                                          .arg(p.month.text()).arg(bill.items.size()).arg(serial).arg(dollars(bill.total()))
                                    : QStringLiteral("%1帳單：單據 %2，%3 個項目，%4 元")
                                          .arg(p.month.text()).arg(serial).arg(bill.items.size()).arg(dollars(bill.total()));
        db_.changeLog().noted(QStringLiteral("house10"), receipt, bill.unitKey, QStringLiteral("開立帳單"), what);
        return rows;
    }

private:
    // A value of a row: a whole number, or text; each bound as the engine's rules for its
    // field keep it.
    struct Cell {
        Cell(const QString& t) : text(t) {}
        Cell(qint64 n) : number(n), isNumber(true) {}
        Cell(int n) : number(n), isNumber(true) {}
        QString text;
        qint64 number = 0;
        bool isNumber = false;
    };

    qint64 put(engine::Statement& insert, const engine::TableDef& def, std::initializer_list<Cell> values) {
        int i = 0;
        for (const Cell& v : values) {
            const engine::FieldDef& field = def.field(i);
            insert.bind(i++, v.isNumber ? engine::storageNumber(field, v.number)
                                        : engine::storageValue(field, engine::fieldText(field, v.text)));
        }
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
    const engine::TableDef& billed_;
    engine::Statement& insertBilled_;
};

// Scans the serials of all receipts. An empty table gives 0, so the first bill becomes number 1.
// The last possible number is refused here, before any bill is reckoned.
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
    // Keeps every bill in memory, unlike issueMonth, which lets each one go after writing it.
    // Nothing is stored.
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
                due = rocDateText(dueDay.isValid() ? dueDay : defaultDueDate(month, p.settings.dueDay, issueDay));
            out.items += int(bill.items.size());
            out.total += bill.total();
            if (bill.addsTo > 0 && !bill.addsToPaid) {
                writer.write(bill, 0, p, issued, due);
                out.added += int(bill.items.size());
                ++out.billsAddedTo;
                return;
            }
            if (serial >= std::numeric_limits<qint32>::max())
                throw engine::Error(QStringLiteral("單據流水號不夠用，無法開立這個月的帳單"));
            std::vector<qint64> amounts;
            for (const Item& item : bill.items)
                amounts.push_back(item.amount);
            const std::vector<qint64> settled = credit.settle(bill.unitKey, bill.owner, amounts);
            const std::vector<qint64> rows = writer.write(bill, ++serial, p, issued, due, settled);
            credit.record(bill.unitKey, serial, issued, rows, amounts, settled);
            if (out.firstSerial == 0)
                out.firstSerial = serial;
            out.lastSerial = serial;
            ++out.receipts;
        }, progress);
        // One entry in the change log for the month's bills, as for any bulk work; nothing
        // billed, nothing logged.
        if (out.receipts > 0 || out.added > 0) {
            QString text = QStringLiteral("%1帳單：%2 張收據").arg(month.text()).arg(out.receipts);
            if (out.receipts > 0)
                text += QStringLiteral("（流水號 %1 至 %2）").arg(out.firstSerial).arg(out.lastSerial);
            if (out.added > 0)
                text += QStringLiteral("，%1 個項目加開於 %2 張已開立的單據").arg(out.added).arg(out.billsAddedTo);
            text += QStringLiteral("，%1 個項目，合計 %2 元").arg(out.items).arg(dollars(out.total));
            db.changeLog().summary(QStringLiteral("開立帳單"), text, QStringLiteral("house10"));
        }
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
    if (p.zeroRateUnits > 0)
        lines << QStringLiteral("注意：每坪月費為 0，%1 戶以面積(坪)計費的管理費是 0 元，沒有開立").arg(count(p.zeroRateUnits));
    if (p.zeroPerUnitUnits > 0)
        lines << QStringLiteral("注意：每戶月費為 0，%1 戶以每戶計費的管理費是 0 元，沒有開立").arg(count(p.zeroPerUnitUnits));
    for (const Bill& b : p.bills)
        if (b.addsTo > 0)
            lines << QStringLiteral("  %1 加開：%2 個項目%3")
                         .arg(b.unitNumber.isEmpty() ? QStringLiteral("(無戶號)") : b.unitNumber)
                         .arg(b.items.size())
                         .arg(b.addsToPaid ? QStringLiteral("，單據 %1 已有收款，另開收據").arg(b.addsTo)
                                           : QStringLiteral("，加在單據 %1").arg(b.addsTo));
    for (const Note& n : p.notes)
        lines << QStringLiteral("  %1 %2：%3")
                     .arg(n.unitNumber.isEmpty() ? QStringLiteral("(無戶號)") : n.unitNumber,
                          n.unitLeftOut ? QStringLiteral("未開立") : QStringLiteral("注意"), n.reason);
    return lines;
}

}  // namespace billing
