#include "printdata/papersource.h"

#include "printdata/headings.h"
#include "engine/tableread.h"

#include <map>

namespace printdata {

std::vector<UnitArrears> readArrears(engine::Database& db, printing::RocMonth asOf) {
    // Outstanding: something left to receive and no settled mark.
    std::map<QString, std::map<printing::RocMonth, qint64>> owed;
    {
        engine::TableRead items(db, "house11", {"K014", {}, true});
        const int unit = items.column("K015"), year = items.column("K003"), month = items.column("K004"),
                  outstanding = items.column("K013");
        while (items.next()) {
            const qint64 amount = items.integer(outstanding);
            const printing::RocMonth when{int(items.integer(year)), int(items.integer(month))};
            if (amount > 0 && when <= asOf)
                owed[items.text(unit)][when] += amount;
        }
    }
    std::vector<UnitArrears> out;
    out.reserve(owed.size());
    for (auto& [unitKey, months] : owed) {
        UnitArrears a{unitKey, {}};
        for (const auto& [when, amount] : months)
            a.months.push_back({when, amount});
        out.push_back(std::move(a));
    }
    return out;
}

int forEachArrearsNotice(engine::Database& db, printing::RocMonth asOf,
                         const std::function<void(const printing::ArrearsNotice&)>& each) {
    const std::vector<UnitArrears> units = readArrears(db, asOf);
    std::map<QString, const UnitArrears*> waiting;
    for (const UnitArrears& unit : units)
        waiting.emplace(unit.unitKey, &unit);
    Headings headings(db);
    int count = 0;
    const auto notice = [&](const UnitArrears& unit, printing::UnitHeading heading) {
        printing::ArrearsNotice n;
        n.heading = std::move(heading);
        n.asOf = asOf;
        n.months = unit.months;
        each(n);
        ++count;
    };
    // The units in unit-number order (Big5, as the office's lists are), each notice drawn as
    // its unit comes, so only the sums per unit are held, never the notices.
    {
        engine::TableRead all(db, "house1", {}, "A005");
        const int key = all.column("A001"), community = all.column("A002"), building = all.column("A003"),
                  number = all.column("A005"), address = all.column("A008");
        while (!waiting.empty() && all.next()) {
            const auto it = waiting.find(all.text(key));
            if (it == waiting.end())
                continue;
            printing::UnitHeading h{all.text(community), all.text(building), all.text(number), all.text(address),
                                    headings.ownerOf(it->first)};
            if (h.community.isEmpty())
                h.community = headings.community();
            notice(*it->second, std::move(h));
            waiting.erase(it);
        }
    }
    // Items of a unit that is no longer there (or of none): still owed, so still a notice.
    for (const auto& [key, unit] : waiting)
        notice(*unit, headings.ofUnit(key));
    return count;
}

}  // namespace printdata
