/*
 * Builds the list of units that owe money. Storage sums the open items per month and unit, each
 * sum is filed under its unit, and the house1 and house2 tables then supply unit number, building
 * and owner. Only after that are the months merged, totalled and the rows sorted. Until the final
 * sort, `out.rows` and `owed` are parallel: entry r of each belongs to the same unit. arrearsTable
 * turns the result into lines of text.
 */
#include "billing/arrears.h"

#include "billing/monthbills.h"

#include "engine/cp950.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <map>

namespace billing {

QString ArrearsRow::monthsText() const {
    QStringList parts;
    for (const MonthOwed& m : months)
        parts << (m.month ? m.month->slashText() : QStringLiteral("未註明月份")) + u' ' + dollars(m.amount);
    return parts.join(QStringLiteral("、"));
}

Arrears arrears(engine::Database& db, std::optional<Month> asOf) {
    db.upgradeSchema();
    Arrears out;
    // The rows by unit key (as stored, UTF-8): a key is looked up without making a text of it.
    QHash<QByteArray, size_t> rowOf;
    QByteArray key;
    // Leaves the key it looked for in `key`, which the insertion below relies on after a miss. The
    // returned pointer holds only until `out.rows` next grows.
    auto find = [&](engine::Statement& st, int column) -> ArrearsRow* {
        key.resize(0);
        st.appendUtf8(column, key);
        const auto it = rowOf.constFind(key);
        return it == rowOf.constEnd() ? nullptr : &out.rows[*it];
    };
    // Per unit and month the amount outstanding (month index -1: an item without a month).
    std::vector<std::vector<std::pair<int, qint64>>> owed;
    {
        const engine::TableDef& items = db.table(QStringLiteral("house11"));
        // Summed by storage per month and unit.
        engine::Statement& st = db.statement(db.dialect().sumOpenAmounts(
            items, {items.require(u"K003"), items.require(u"K004"), items.require(u"K015")}, items.require(u"K013"),
            items.require(u"K014")));
        db.exec(st, &items);
        // Without asOf the limit is the largest int, so no month is cut off.
        const int limit = asOf ? asOf->index() : std::numeric_limits<int>::max();
        while (st.next()) {
            // Stays -1 when year or month is empty or the month is outside 1 to 12. As -1 is below
            // every limit, such amounts are listed even when asOf is given.
            int index = -1;
            if (!st.text(0).isEmpty() && !st.text(1).isEmpty()) {
                const Month m{int(st.integer(0)), int(st.integer(1))};
                if (m.month >= 1 && m.month <= 12)
                    index = m.index();
            }
            if (index > limit)
                continue;
            ArrearsRow* row = find(st, 2);
            if (!row) {
                // The index is taken before the row is appended, so it is the new row's position.
                // `owed` must grow in the same step to stay parallel.
                rowOf.insert(key, out.rows.size());
                out.rows.emplace_back();
                row = &out.rows.back();
                row->unitKey = QString::fromUtf8(key);
                owed.emplace_back();
            }
            // The pointer's distance from the start of the vector is the row's index, for found
            // and new rows alike.
            owed[size_t(row - out.rows.data())].push_back({index, st.integer(3)});
        }
        st.finish();
    }
    if (!out.rows.empty()) {
        const engine::TableDef& house1 = db.table(QStringLiteral("house1"));
        engine::Statement& st = db.statement(
            db.dialect().selectFields(house1, {house1.require(u"A001"), house1.require(u"A005"), house1.require(u"A003")}));
        db.exec(st, &house1);
        // Fills only rows whose number and building are both still empty, so the first unit with a
        // key wins over later duplicates. A key that no unit has keeps empty texts.
        while (st.next())
            if (ArrearsRow* row = find(st, 0); row && row->unitNumber.isEmpty() && row->building.isEmpty()) {
                row->unitNumber = st.text(1);
                row->building = st.text(2);
            }
        st.finish();
        const engine::TableDef& house2 = db.table(QStringLiteral("house2"));
        engine::Statement& owners = db.statement(db.dialect().selectFields(house2, {house2.require(u"B001"), house2.require(u"B002")}));
        db.exec(owners, &house2);
        // Units without arrears are skipped, and the first owner with a name is kept for each key.
        while (owners.next())
            if (ArrearsRow* row = find(owners, 0); row && row->owner.isEmpty())
                row->owner = owners.text(1);
        owners.finish();
    }
    // Must run before the rows are sorted, because `owed[r]` matches `out.rows[r]` only in the
    // original order.
    for (size_t r = 0; r < out.rows.size(); ++r) {
        auto& months = owed[r];
        // Sorting by month index puts undated amounts (-1) first and equal months side by side,
        // which the merge below depends on.
        std::sort(months.begin(), months.end());
        ArrearsRow& row = out.rows[r];
        for (const auto& [index, amount] : months) {
            // Separate sums can share an index: items stored with month 0 and month 13 both become
            // -1 and are added into one undated entry. Otherwise the index is turned back into a
            // month, for example 1380 into 1380 / 12 = 115 and 1380 % 12 + 1 = 1, that is 115/01.
            const bool sameMonth = !row.months.empty() && (row.months.back().month ? row.months.back().month->index() : -1) == index;
            if (sameMonth)
                row.months.back().amount += amount;
            else
                row.months.push_back({index < 0 ? std::nullopt : std::optional<Month>(Month{index / 12, index % 12 + 1}), amount});
            row.total += amount;
        }
        out.total += row.total;
    }
    std::sort(out.rows.begin(), out.rows.end(), [](const ArrearsRow& a, const ArrearsRow& b) {
        const int c = engine::cp950::compare(a.unitNumber, b.unitNumber);
        // The key settles ties, so units with the same number, or with none, keep a fixed order.
        return c != 0 ? c < 0 : a.unitKey < b.unitKey;
    });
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
