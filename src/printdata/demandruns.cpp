#include "printdata/demandruns.h"

#include "billing/month.h"
#include "engine/error.h"
#include "printdata/papersource.h"
#include "printing/demandpaper.h"

#include <QRegularExpression>
#include <memory>

namespace printdata {
namespace {

QString rateText(int hundredths) {
    QString t = QString::number(hundredths / 100);
    if (const int rest = hundredths % 100; rest != 0)
        t += u'.' + QString::number(rest).rightJustified(2, u'0').remove(QRegularExpression(QStringLiteral("0$")));
    return t;
}

}  // namespace

DemandRun demandRun(engine::Database& db, const QDate& on) {
    DemandRun out;
    out.demands = billing::demandsFor(db, on);
    if (out.demands.empty())
        throw engine::Error(QStringLiteral("%1沒有欠繳二期以上的戶").arg(billing::rocDateText(on)));
    // The letters are made as they are drawn, from the demands read once.
    auto letters = std::make_shared<std::vector<billing::Demand>>(out.demands);
    out.run = {QStringLiteral("催告書 %1").arg(billing::rocDateText(on)), QStringLiteral("demands"),
               [letters](printing::Sheet& s) {
                   for (const billing::Demand& d : *letters) {
                       printing::DemandLetter l;
                       l.heading = paperHeading(d.row.arrears.heading);
                       l.demandedOn = billing::rocDateText(d.on);
                       l.deadline = billing::rocDateText(d.deadline);
                       l.periods = d.row.periods;
                       for (const billing::MonthOwed& m : d.row.arrears.months)
                           l.months.push_back({m.month.value_or(billing::Month{}), m.amount});
                       printing::drawDemandLetter(s, l);
                   }
                   return int(letters->size());
               }};
    return out;
}

PaperRun claimRun(engine::Database& db, const QString& unitKey, const QDate& to) {
    const billing::Claim claim = billing::claimOf(db, unitKey, to);
    if (claim.lines.empty())
        throw engine::Error(QStringLiteral("這一戶在%1前沒有到期未繳的項目").arg(billing::rocDateText(to)));
    printing::ClaimStatement st;
    st.heading = paperHeading(billing::HeadingReader(db).of(unitKey));
    st.to = billing::rocDateText(to);
    st.rate = rateText(claim.rate);
    for (const billing::ClaimLine& l : claim.lines)
        st.lines.push_back({l.serial, billing::Month{l.year, l.month}, l.account,
                            l.due.isValid() ? billing::rocDateText(l.due) : QString(), l.owed, l.days, l.interest});
    return {QStringLiteral("欠費明細表 %1").arg(st.heading.unitNumber), QStringLiteral("statement"),
            [st = std::move(st)](printing::Sheet& s) {
                printing::drawClaimStatement(s, st);
                return 1;
            }};
}

}  // namespace printdata
