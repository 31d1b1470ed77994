#include "billing/arrears.h"

#include "billing/billstate.h"
#include "billing/monthbills.h"

#include "engine/cp950.h"
#include "engine/tableread.h"

#include <QHash>
#include <algorithm>
#include <tuple>

namespace billing {
namespace {

// Up to this many bills (or units) they are read by key through the index of open items;
// beyond, one pass over the whole table is quicker.
constexpr qsizetype kKeyedUpTo = 20000;

// A text column whose values repeat from row to row (a unit's key over its bill's items, the few
// account names and due dates): a value with the same bytes as one of the last few read is
// handed back as that value, shared, instead of being decoded and copied again. A list of a
// million items then holds a few thousand strings, not millions.
class RepeatedText {
public:
    struct Value {
        QString text;
        quint64 id = 0;  // a new one each time a value is decoded anew
    };
    explicit RepeatedText(int keep) : keep_(size_t(keep)) { recent_.reserve(keep_); }
    const Value& read(const engine::Statement& st, int column) {
        bytes_.resize(0);  // keeps its capacity: no allocation per row
        st.appendUtf8(column, bytes_);
        for (const Entry& e : recent_)
            if (e.bytes == bytes_)
                return e.value;
        if (recent_.size() < keep_)
            recent_.emplace_back();
        Entry& e = recent_[next_++ % recent_.size()];
        e.bytes = bytes_;
        e.bytes.detach();
        e.value = {QString::fromUtf8(bytes_), ++decoded_};
        return e.value;
    }

private:
    struct Entry {
        QByteArray bytes;
        Value value;
    };
    size_t keep_;
    size_t next_ = 0;
    quint64 decoded_ = 0;
    std::vector<Entry> recent_;
    QByteArray bytes_;
};

struct OpenItem {
    qint64 serial = 0;
    int monthIndex = -1;  // -1: no year and month
    qint64 amount = 0;
    QString unitKey;
    QString account;      // K007
    int number = 0;       // K002
};

// Every item with something outstanding that the rule counts as open, as storage finds them.
std::vector<OpenItem> openItems(engine::Database& db) {
    std::vector<OpenItem> open;
    const engine::TableDef& items = db.table(QStringLiteral("house11"));
    engine::Statement& st = db.statement(db.dialect().selectAboveZero(
        items, {items.require(u"K001"), items.require(u"K003"), items.require(u"K004"), items.require(u"K013"),
                items.require(u"K014"), items.require(u"K015"), items.require(u"K007"), items.require(u"K002")},
        items.require(u"K013")));
    db.exec(st, &items);
    RepeatedText units(4), accounts(16);
    quint64 lastAccount = 0;
    QString trimmed;  // the last account read, trimmed
    while (st.next()) {
        const qint64 amount = st.integer(3);
        if (!isOpen(amount, st.text(4)))
            continue;
        int index = -1;
        if (!st.text(1).isEmpty() && !st.text(2).isEmpty()) {
            const Month m{int(st.integer(1)), int(st.integer(2))};
            if (m.year > 0 && m.month >= 1 && m.month <= 12)
                index = m.index();
        }
        const RepeatedText::Value& account = accounts.read(st, 6);
        if (account.id != lastAccount) {
            lastAccount = account.id;
            trimmed = account.text.trimmed();
        }
        open.push_back({st.integer(0), index, amount, units.read(st, 5).text, trimmed, int(st.integer(7))});
    }
    st.finish();
    return open;
}

// What arrears need of a bill: when it is due, and the unit its receipt names (J015, kept only
// for a bill with an item that names no unit of its own).
struct DueBill {
    QDate due;              // J014 read as a day; invalid when empty or unreadable
    QString unitKey;
    bool wantsUnit = false;
};

// The bills of the open items, found by serial in a sorted list (a million bills are looked up
// quicker so than in a hash, and take a fraction of the memory).
struct DueBills {
    std::vector<qint64> serials;  // ascending, each once
    std::vector<DueBill> bills;   // the bill of each serial; a serial without a receipt keeps the defaults
    const DueBill& of(qint64 serial) const {
        return bills[size_t(std::lower_bound(serials.begin(), serials.end(), serial) - serials.begin())];
    }
};

QDate lastDay(int monthIndex) {
    const QDate first = Month{monthIndex / 12, monthIndex % 12 + 1}.firstDay();
    return first.addDays(first.daysInMonth() - 1);
}

// How a few receipts are read: through the index of open items (the receipts of every open
// item), or one statement per serial. Many are read in one pass over the receipts either way.
enum class Read { OpenItems, EachSerial };

// The first receipt of each of the bills `serials` (sorted; one written twice by hand counts
// once), handed to `each(index in serials, statement)` with its columns J001 then `fields`.
template <typename Each>
void readReceipts(engine::Database& db, const std::vector<qint64>& serials, Read few,
                  const std::vector<const char16_t*>& fields, Each&& each) {
    const engine::TableDef& receipts = db.table(QStringLiteral("house10"));
    const engine::TableDef& items = db.table(QStringLiteral("house11"));
    const int serial = receipts.require(u"J001");
    std::vector<int> columns{serial};
    for (const char16_t* f : fields)
        columns.push_back(receipts.require(f));
    std::vector<bool> found(serials.size());
    const auto take = [&](engine::Statement& st) {
        while (st.next()) {
            const auto it = std::lower_bound(serials.begin(), serials.end(), st.integer(0));
            if (it == serials.end() || *it != st.integer(0))
                continue;
            const size_t index = size_t(it - serials.begin());
            if (found[index])
                continue;
            found[index] = true;
            each(index, st);
        }
        st.finish();
    };
    const bool many = qsizetype(serials.size()) > kKeyedUpTo;
    if (!many && few == Read::EachSerial) {
        engine::Statement& st = db.statement(db.dialect().selectFields(receipts, columns, {serial}, true));
        for (qint64 s : serials) {
            st.bind(0, s);
            db.exec(st, &receipts);
            take(st);
        }
        return;
    }
    engine::Statement& st = db.statement(
        many ? db.dialect().selectFields(receipts, columns)
             : db.dialect().selectKeyedByAboveZero(receipts, columns, serial, items, items.require(u"K001"),
                                                   items.require(u"K013")));
    db.exec(st, &receipts);
    take(st);
}

// The bills of the open items.
DueBills billsOf(engine::Database& db, const std::vector<OpenItem>& open) {
    DueBills out;
    out.serials.reserve(open.size());
    for (const OpenItem& i : open)
        out.serials.push_back(i.serial);
    std::sort(out.serials.begin(), out.serials.end());
    out.serials.erase(std::unique(out.serials.begin(), out.serials.end()), out.serials.end());
    out.bills.resize(out.serials.size());
    for (const OpenItem& i : open)
        if (i.unitKey.isEmpty())
            out.bills[size_t(std::lower_bound(out.serials.begin(), out.serials.end(), i.serial) - out.serials.begin())]
                .wantsUnit = true;
    RepeatedText dueTexts(8);
    QHash<QString, QDate> dueDays;  // due date texts are few: one per month billed
    quint64 lastText = 0;
    QDate lastDue;
    readReceipts(db, out.serials, Read::OpenItems, {u"J014", u"J015"}, [&](size_t index, engine::Statement& st) {
        DueBill& bill = out.bills[index];
        const RepeatedText::Value& text = dueTexts.read(st, 1);
        if (text.id != lastText) {
            lastText = text.id;
            auto d = dueDays.find(text.text);
            if (d == dueDays.end())
                d = dueDays.insert(text.text, text.text.isEmpty() ? QDate() : parseRocDate(text.text).value_or(QDate()));
            lastDue = *d;
        }
        bill.due = lastDue;
        if (bill.wantsUnit)
            bill.unitKey = st.text(2);
    });
    return out;
}

// The open items whose bill was due before `asOf` (a bill without a readable due date is due at
// the end of its item's month), each with its bill.
std::vector<std::pair<const OpenItem*, const DueBill*>> dueBefore(const std::vector<OpenItem>& open, const DueBills& bills,
                                                                   const QDate& asOf) {
    std::vector<std::pair<const OpenItem*, const DueBill*>> due;
    due.reserve(open.size());
    for (const OpenItem& i : open) {
        const DueBill& bill = bills.of(i.serial);
        QDate day = bill.due;
        if (!day.isValid() && i.monthIndex >= 0)
            day = lastDay(i.monthIndex);
        if (day.isValid() && day >= asOf)
            continue;
        due.push_back({&i, &bill});
    }
    return due;
}

// What the receipts of these bills carry for their heading (J006, J007, J008 else J003, J009,
// J004), by serial; a serial without a receipt carries nothing.
std::vector<Heading> storedHeadings(engine::Database& db, const std::vector<qint64>& serials) {
    std::vector<Heading> out(serials.size());
    readReceipts(db, serials, Read::EachSerial, {u"J003", u"J008", u"J004", u"J006", u"J007", u"J009"},
                 [&](size_t index, engine::Statement& st) {
                     out[index] = {st.text(4), st.text(5), st.text(2).isEmpty() ? st.text(1) : st.text(2), st.text(6),
                                   st.text(3)};
                 });
    return out;
}

}  // namespace

QString ArrearsRow::monthsText() const {
    QStringList parts;
    for (const MonthOwed& m : months)
        parts << (m.month ? m.month->slashText() : QStringLiteral("未註明月份")) + u' ' + dollars(m.amount);
    return parts.join(QStringLiteral("、"));
}

std::optional<QDate> parseAsOf(const QString& text) {
    if (const auto day = calendar::parseDay(text))
        return day;
    if (const auto month = calendar::parseMonth(text)) {
        const QDate first = month->firstDay();
        return first.addDays(first.daysInMonth() - 1);
    }
    return std::nullopt;
}

Arrears arrears(engine::Database& db, const QDate& asOfDay) {
    db.upgradeSchema();
    Arrears out;
    out.asOf = asOfDay.isValid() ? asOfDay : QDate::currentDate();
    // The items with something outstanding; the rule judges their marks.
    const std::vector<OpenItem> open = openItems(db);
    const DueBills bills = billsOf(db, open);
    // The due bills' items, per unit; each unit's row with the bill of its first item met.
    QHash<QString, size_t> rowOf;
    std::vector<std::vector<const OpenItem*>> kinds;
    std::vector<qint64> firstBill;
    const QString* lastKey = nullptr;
    size_t lastRow = 0;
    for (const auto& [item, billOf] : dueBefore(open, bills, out.asOf)) {
        const OpenItem& i = *item;
        const QString& key = i.unitKey.isEmpty() ? billOf->unitKey : i.unitKey;
        if (!lastKey || key != *lastKey) {  // a bill's items come together, mostly
            auto r = rowOf.find(key);
            if (r == rowOf.end()) {
                r = rowOf.insert(key, out.rows.size());
                out.rows.push_back({{}, {}, {}, key, {}, {}, {}, 0});
                kinds.emplace_back();
                firstBill.push_back(i.serial);
            }
            lastKey = &key;
            lastRow = *r;
        }
        kinds[lastRow].push_back(&i);
    }
    HeadingReader headings(db);
    QSet<QString> keys;
    for (const ArrearsRow& row : out.rows)
        keys.insert(row.unitKey);
    if (keys.size() > kKeyedUpTo)
        headings.preload(keys);
    else
        headings.preloadOwing(keys);
    // What a bill carries for its heading shows only where the unit is gone or lacks a field:
    // read only for those rows.
    std::vector<qint64> showing;
    for (size_t r = 0; r < out.rows.size(); ++r)
        if (headings.showsStored(out.rows[r].unitKey))
            showing.push_back(firstBill[r]);
    std::sort(showing.begin(), showing.end());
    showing.erase(std::unique(showing.begin(), showing.end()), showing.end());
    const std::vector<Heading> stored = storedHeadings(db, showing);
    for (size_t r = 0; r < out.rows.size(); ++r) {
        ArrearsRow& row = out.rows[r];
        const auto s = std::lower_bound(showing.begin(), showing.end(), firstBill[r]);
        row.heading = headings.of(row.unitKey, s != showing.end() && *s == firstBill[r] ? stored[size_t(s - showing.begin())]
                                                                                         : Heading());
        row.unitNumber = row.heading.unitNumber;
        row.building = row.heading.building;
        row.owner = row.heading.owner;
        auto& items = kinds[r];
        // By month, then in the bills' own order (storage may hand the items over in any order).
        std::stable_sort(items.begin(), items.end(), [](const OpenItem* a, const OpenItem* b) {
            return std::tie(a->monthIndex, a->serial, a->number) < std::tie(b->monthIndex, b->serial, b->number);
        });
        for (const OpenItem* i : items) {
            const bool sameMonth = !row.months.empty() && (row.months.back().month ? row.months.back().month->index() : -1) == i->monthIndex;
            if (sameMonth)
                row.months.back().amount += i->amount;
            else
                row.months.push_back({i->monthIndex < 0 ? std::nullopt : std::optional<Month>(Month{i->monthIndex / 12, i->monthIndex % 12 + 1}),
                                      i->amount});
            row.total += i->amount;
        }
        // Each kind of item per month, summed (two parking spaces' fees make one line): the items
        // come by month, so a kind is looked for among its month's lines only.
        size_t monthStart = 0;
        for (const OpenItem* i : items) {
            const std::optional<Month> month = i->monthIndex < 0 ? std::nullopt : std::optional<Month>(Month{i->monthIndex / 12, i->monthIndex % 12 + 1});
            if (monthStart < row.items.size() && row.items[monthStart].month != month)
                monthStart = row.items.size();
            auto same = std::find_if(row.items.begin() + qsizetype(monthStart), row.items.end(),
                                     [&](const ItemOwed& o) { return o.account == i->account; });
            if (same != row.items.end())
                same->amount += i->amount;
            else
                row.items.push_back({month, i->account, i->amount});
        }
        out.total += row.total;
    }
    std::sort(out.rows.begin(), out.rows.end(), [](const ArrearsRow& a, const ArrearsRow& b) {
        const int c = engine::cp950::compare(a.heading.unitNumber, b.heading.unitNumber);
        return c != 0 ? c < 0 : a.unitKey < b.unitKey;
    });
    return out;
}

qint64 arrearsTotal(engine::Database& db, const QDate& asOfDay) {
    db.upgradeSchema();
    const std::vector<OpenItem> open = openItems(db);
    const DueBills bills = billsOf(db, open);
    qint64 total = 0;
    for (const auto& due : dueBefore(open, bills, asOfDay.isValid() ? asOfDay : QDate::currentDate()))
        total += due.first->amount;
    return total;
}

QHash<QString, std::vector<MonthOwed>> owedBefore(engine::Database& db, Month month) {
    db.upgradeSchema();
    QHash<QString, std::vector<std::pair<int, qint64>>> owed;
    for (const OpenItem& i : openItems(db))
        if (i.monthIndex >= 0 && i.monthIndex < month.index())
            owed[i.unitKey].push_back({i.monthIndex, i.amount});
    QHash<QString, std::vector<MonthOwed>> out;
    for (auto it = owed.begin(); it != owed.end(); ++it) {
        std::sort(it->begin(), it->end());
        std::vector<MonthOwed>& months = out[it.key()];
        for (const auto& [index, amount] : *it) {
            if (!months.empty() && months.back().month->index() == index)
                months.back().amount += amount;
            else
                months.push_back({Month{index / 12, index % 12 + 1}, amount});
        }
    }
    return out;
}

QList<QStringList> arrearsTable(const Arrears& list) {
    QList<QStringList> lines;
    lines << QStringList{QStringLiteral("戶號"), QStringLiteral("棟別"), QStringLiteral("所有權人"),
                         QStringLiteral("欠費月份"), QStringLiteral("欠費合計")};
    for (const ArrearsRow& r : list.rows)
        lines << QStringList{r.unitNumber, r.building, r.owner, r.monthsText(), QString::number(r.total)};
    // The closing line has as many columns as the others, with the count of units under the owner
    // heading.
    lines << QStringList{QStringLiteral("合計"), QString(), QStringLiteral("%1 戶").arg(list.rows.size()), QString(),
                         QString::number(list.total)};
    return lines;
}

}  // namespace billing
