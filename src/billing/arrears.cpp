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
    // Per unit key, per month index (-1: no month), the amount outstanding.
    QHash<QString, std::map<int, qint64>> owed;
    {
        const engine::TableDef& items = db.table(QStringLiteral("house11"));
        // Summed by storage per month and unit, in the order of the items' month index.
        engine::Statement& st = db.statement(db.dialect().sumOpenAmounts(
            items, {items.require(u"K003"), items.require(u"K004"), items.require(u"K015")}, items.require(u"K013"),
            items.require(u"K014")));
        db.exec(st, &items);
        const int limit = asOf ? asOf->index() : std::numeric_limits<int>::max();
        while (st.next()) {
            int index = -1;
            if (!st.text(0).isEmpty() && !st.text(1).isEmpty()) {
                const Month m{int(st.integer(0)), int(st.integer(1))};
                if (m.month >= 1 && m.month <= 12)
                    index = m.index();
            }
            if (index > limit)
                continue;
            owed[st.text(2)][index] += st.integer(3);
        }
        st.finish();
    }
    QHash<QString, std::pair<QString, QString>> units;  // key -> unit number, building
    if (!owed.isEmpty()) {
        const engine::TableDef& house1 = db.table(QStringLiteral("house1"));
        engine::Statement& st = db.statement(
            db.dialect().selectFields(house1, {house1.require(u"A001"), house1.require(u"A005"), house1.require(u"A003")}));
        db.exec(st, &house1);
        while (st.next())
            if (owed.contains(st.text(0)) && !units.contains(st.text(0)))
                units.insert(st.text(0), {st.text(1), st.text(2)});
        st.finish();
    }
    QHash<QString, QString> owners;
    if (!owed.isEmpty()) {
        const engine::TableDef& house2 = db.table(QStringLiteral("house2"));
        engine::Statement& st = db.statement(db.dialect().selectFields(house2, {house2.require(u"B001"), house2.require(u"B002")}));
        db.exec(st, &house2);
        while (st.next())
            if (owed.contains(st.text(0)) && !owners.contains(st.text(0)))
                owners.insert(st.text(0), st.text(1));
        st.finish();
    }
    Arrears out;
    out.rows.reserve(size_t(owed.size()));
    for (auto it = owed.constBegin(); it != owed.constEnd(); ++it) {
        ArrearsRow row;
        row.unitKey = it.key();
        const auto unit = units.value(it.key());
        row.unitNumber = unit.first;
        row.building = unit.second;
        row.owner = owners.value(it.key());
        for (const auto& [index, amount] : it.value()) {
            row.months.push_back({index < 0 ? std::nullopt : std::optional<Month>(Month{index / 12, index % 12 + 1}), amount});
            row.total += amount;
        }
        out.total += row.total;
        out.rows.push_back(std::move(row));
    }
    std::sort(out.rows.begin(), out.rows.end(), [](const ArrearsRow& a, const ArrearsRow& b) {
        const int c = engine::cp950::compare(a.unitNumber, b.unitNumber);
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
    lines << QStringList{QStringLiteral("合計"), QString(), QStringLiteral("%1 戶").arg(list.rows.size()), QString(),
                         QString::number(list.total)};
    return lines;
}

}  // namespace billing
