#include "printdata/papersource.h"

#include "printdata/headings.h"
#include "engine/tableread.h"

#include "billing/arrears.h"
#include "billing/papersettings.h"

#include <algorithm>
#include <map>

namespace printdata {

std::vector<UnitArrears> readArrears(engine::Database& db, billing::Month asOf) {
    // The billing room's sums per unit and month (items outstanding and not marked 沖); an item
    // without a year and month counts as the earliest month.
    const billing::Arrears list = billing::arrears(db, asOf);
    std::vector<UnitArrears> out;
    out.reserve(list.rows.size());
    for (const billing::ArrearsRow& row : list.rows) {
        UnitArrears a{row.unitKey, {}};
        for (const billing::MonthOwed& m : row.months)
            a.months.push_back({m.month.value_or(billing::Month{}), m.amount});
        out.push_back(std::move(a));
    }
    std::sort(out.begin(), out.end(), [](const UnitArrears& x, const UnitArrears& y) { return x.unitKey < y.unitKey; });
    return out;
}

int forEachArrearsNotice(engine::Database& db, billing::Month asOf,
                         const std::function<void(const printing::ArrearsNotice&)>& each) {
    const std::vector<UnitArrears> units = readArrears(db, asOf);
    std::map<QString, const UnitArrears*> waiting;
    for (const UnitArrears& unit : units)
        waiting.emplace(unit.unitKey, &unit);
    Headings headings(db);
    int count = 0;
    // Dated today, to be paid within the office's days; how to pay from its settings.
    const billing::PaperSettings settings = billing::readPaperSettings(db);
    const QDate today = QDate::currentDate();
    const auto notice = [&](const UnitArrears& unit, printing::UnitHeading heading) {
        printing::ArrearsNotice n;
        n.heading = std::move(heading);
        n.asOf = asOf;
        n.noticeOn = today;
        n.payBy = today.addDays(settings.noticeDays);
        n.howToPay = howToPayOf(settings);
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
