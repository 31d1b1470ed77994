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
        open.push_back({st.integer(0), index, amount, st.text(5), st.text(6).trimmed(), int(st.integer(7))});
    }
    st.finish();
    return open;
}

// What arrears need of a bill: when it is due and what it carries for its heading.
struct DueBill {
    QString dueOn, unitKey;
    Heading stored;
};

QDate lastDay(int monthIndex) {
    const QDate first = Month{monthIndex / 12, monthIndex % 12 + 1}.firstDay();
    return first.addDays(first.daysInMonth() - 1);
}

// The bills of the open items, by serial.
QHash<qint64, DueBill> billsOf(engine::Database& db, const std::vector<OpenItem>& open) {
    QHash<qint64, DueBill> bills;
    for (const OpenItem& i : open)
        bills.insert(i.serial, {});
    // The receipts of the open items: a few in one statement the index of open items serves,
    // many in one pass over the receipts; the first receipt of a serial counts (one written
    // twice by hand counts once).
    {
        const engine::TableDef& receipts = db.table(QStringLiteral("house10"));
        const engine::TableDef& items = db.table(QStringLiteral("house11"));
        std::vector<int> fields;
        for (const char16_t* f : {u"J001", u"J014", u"J015", u"J003", u"J008", u"J004", u"J006", u"J007", u"J009"})
            fields.push_back(receipts.require(f));
        engine::Statement& st = db.statement(
            bills.size() > kKeyedUpTo ? db.dialect().selectFields(receipts, fields)
                                      : db.dialect().selectKeyedByAboveZero(receipts, fields, receipts.require(u"J001"), items,
                                                                            items.require(u"K001"), items.require(u"K013")));
        db.exec(st, &receipts);
        QSet<qint64> found;
        while (st.next()) {
            const qint64 serial = st.integer(0);
            const auto it = bills.find(serial);
            if (it == bills.end() || found.contains(serial))
                continue;
            found.insert(serial);
            it->dueOn = st.text(1);
            it->unitKey = st.text(2);
            it->stored = {st.text(6), st.text(7), st.text(4).isEmpty() ? st.text(3) : st.text(4), st.text(8), st.text(5)};
        }
        st.finish();
    }
    return bills;
}

// The open items whose bill was due before `asOf` (a bill without a readable due date is due at
// the end of its item's month), each with its bill.
std::vector<std::pair<const OpenItem*, const DueBill*>> dueBefore(const std::vector<OpenItem>& open,
                                                                   const QHash<qint64, DueBill>& bills, const QDate& asOf) {
    std::vector<std::pair<const OpenItem*, const DueBill*>> due;
    QHash<QString, QDate> dueDays;  // due date texts are few: one per month billed
    for (const OpenItem& i : open) {
        const DueBill& bill = *bills.find(i.serial);
        QDate day;
        if (!bill.dueOn.isEmpty()) {
            auto d = dueDays.find(bill.dueOn);
            if (d == dueDays.end())
                d = dueDays.insert(bill.dueOn, parseRocDate(bill.dueOn).value_or(QDate()));
            day = *d;
        }
        if (!day.isValid() && i.monthIndex >= 0)
            day = lastDay(i.monthIndex);
        if (day.isValid() && day >= asOf)
            continue;
        due.push_back({&i, &bill});
    }
    return due;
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
    const QHash<qint64, DueBill> bills = billsOf(db, open);
    // The due bills' items, per unit and month.
    QHash<QString, size_t> rowOf;
    std::vector<std::vector<std::pair<int, qint64>>> owed;
    std::vector<std::vector<const OpenItem*>> kinds;
    std::vector<Heading> stored;
    for (const auto& [item, billOf] : dueBefore(open, bills, out.asOf)) {
        const OpenItem& i = *item;
        const DueBill& bill = *billOf;
        const QString key = i.unitKey.isEmpty() ? bill.unitKey : i.unitKey;
        auto r = rowOf.find(key);
        if (r == rowOf.end()) {
            r = rowOf.insert(key, out.rows.size());
            out.rows.push_back({{}, {}, {}, key, {}, {}, {}, 0});
            owed.emplace_back();
            kinds.emplace_back();
            stored.push_back(bill.stored);
        }
        owed[*r].push_back({i.monthIndex, i.amount});
        kinds[*r].push_back(&i);
    }
    HeadingReader headings(db);
    QSet<QString> keys;
    for (const ArrearsRow& row : out.rows)
        keys.insert(row.unitKey);
    if (keys.size() > kKeyedUpTo)
        headings.preload(keys);
    else
        headings.preloadOwing(keys);
    for (size_t r = 0; r < out.rows.size(); ++r) {
        ArrearsRow& row = out.rows[r];
        row.heading = headings.of(row.unitKey, stored[r]);
        row.unitNumber = row.heading.unitNumber;
        row.building = row.heading.building;
        row.owner = row.heading.owner;
        auto& months = owed[r];
        std::sort(months.begin(), months.end());
        for (const auto& [index, amount] : months) {
            const bool sameMonth = !row.months.empty() && (row.months.back().month ? row.months.back().month->index() : -1) == index;
            if (sameMonth)
                row.months.back().amount += amount;
            else
                row.months.push_back({index < 0 ? std::nullopt : std::optional<Month>(Month{index / 12, index % 12 + 1}), amount});
            row.total += amount;
        }
        // Each kind of item per month, summed (two parking spaces' fees make one line).
        auto& items = kinds[r];
        // By month, then in the bills' own order (storage may hand the items over in any order).
        std::stable_sort(items.begin(), items.end(), [](const OpenItem* a, const OpenItem* b) {
            return std::tie(a->monthIndex, a->serial, a->number) < std::tie(b->monthIndex, b->serial, b->number);
        });
        for (const OpenItem* i : items) {
            const std::optional<Month> month = i->monthIndex < 0 ? std::nullopt : std::optional<Month>(Month{i->monthIndex / 12, i->monthIndex % 12 + 1});
            auto same = std::find_if(row.items.begin(), row.items.end(),
                                     [&](const ItemOwed& o) { return o.month == month && o.account == i->account; });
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
    const QHash<qint64, DueBill> bills = billsOf(db, open);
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
    lines << QStringList{QStringLiteral("合計"), QString(), QStringLiteral("%1 戶").arg(list.rows.size()), QString(),
                         QString::number(list.total)};
    return lines;
}

}  // namespace billing
