#include "printdata/papersource.h"

#include "engine/cp950.h"
#include "printdata/headings.h"
#include "printdata/tableread.h"

#include <algorithm>
#include <map>

namespace printdata {

std::vector<UnitArrears> readArrears(engine::Database& db, printing::RocMonth asOf) {
    // Outstanding: something left to receive and no settled mark.
    std::map<QString, std::map<printing::RocMonth, qint64>> owed;
    {
        TableRead items(db, "house11", {"K014", {}, true});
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
    Headings headings(db);
    std::vector<printing::ArrearsNotice> notices;
    notices.reserve(units.size());
    for (const UnitArrears& unit : units) {
        printing::ArrearsNotice n;
        n.heading = headings.ofUnit(unit.unitKey);
        n.asOf = asOf;
        n.months = unit.months;
        notices.push_back(std::move(n));
    }
    // By unit number in Big5 order, as the office's lists are.
    std::stable_sort(notices.begin(), notices.end(), [](const printing::ArrearsNotice& a, const printing::ArrearsNotice& b) {
        return engine::cp950::compare(a.heading.unitNumber, b.heading.unitNumber) < 0;
    });
    for (const printing::ArrearsNotice& n : notices)
        each(n);
    return int(notices.size());
}

}  // namespace printdata
