#include "printdata/papersource.h"

namespace printdata {

int forEachArrearsNotice(engine::Database& db, const QDate& asOf,
                         const std::function<void(const printing::ArrearsNotice&)>& each) {
    const billing::Arrears list = billing::arrears(db, asOf);
    int count = 0;
    for (const billing::ArrearsRow& row : list.rows) {
        printing::ArrearsNotice n;
        const billing::Heading& h = row.heading;
        n.heading = {h.community, h.building, h.unitNumber, h.address, h.owner};
        n.asOf = list.asOf;
        for (const billing::MonthOwed& m : row.months)
            n.months.push_back({m.month.value_or(billing::Month{}), m.amount});
        each(n);
        ++count;
    }
    return count;
}

}  // namespace printdata
