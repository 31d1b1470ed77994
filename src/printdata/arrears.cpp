/*
 * Turns the arrears list into one notice per row and hands each to the caller's function as soon
 * as it is built.
 */
#include "printdata/papersource.h"

#include "billing/papersettings.h"

namespace printdata {

int forEachArrearsNotice(engine::Database& db, const QDate& asOf,
                         const std::function<void(const printing::ArrearsNotice&)>& each) {
    const billing::Arrears list = billing::arrears(db, asOf);
    int count = 0;
    // Dated today, to be paid within the office's days; how to pay from its settings.
    const billing::PaperSettings settings = billing::readPaperSettings(db);
    // Read once before the loop, so a run that passes midnight still dates its notices alike.
    const QDate today = QDate::currentDate();
    for (const billing::ArrearsRow& row : list.rows) {
        printing::ArrearsNotice n;
        const billing::Heading& h = row.heading;
        n.heading = {h.community, h.building, h.unitNumber, h.address, h.owner};
        n.asOf = list.asOf;
        n.noticeOn = today;
        // Calendar days: with noticeDays 10, a notice of 25 March is payable by 4 April.
        n.payBy = today.addDays(settings.noticeDays);
        n.howToPay = howToPayOf(settings);
        // An entry without a month is kept with its amount, under a default Month.
        for (const billing::MonthOwed& m : row.months)
            n.months.push_back({m.month.value_or(billing::Month{}), m.amount});
        for (const billing::ItemOwed& i : row.items)
            n.items.push_back({i.month.value_or(billing::Month{}), i.account, i.amount});
        // The notice lives only for this pass, so the callback must copy what it keeps.
        each(n);
        ++count;
    }
    return count;
}

}  // namespace printdata
