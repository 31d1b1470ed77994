/*
 * Reads a unit's debts or payments from the billing model, copies them into the papers' plain
 * structs and returns runs that draw them. Each maker throws before building a run when there is
 * nothing to print. The draw functions capture the gathered data and not the database, so a later
 * drawing shows what was read when the run was made.
 */
#include "printdata/demandruns.h"

#include "billing/month.h"
#include "engine/error.h"
#include "printdata/papersource.h"
#include "printing/demandpaper.h"
#include "printing/unitreceipt.h"

#include "billing/billstate.h"
#include "billing/unitpay.h"

#include <QRegularExpression>
#include <algorithm>
#include <memory>

namespace printdata {
namespace {

// Hundredths of a percent as a short text: 1000 gives "10", 550 gives "5.5" and 1005 gives
// "10.05". The padding to two digits keeps the zero in "05"; the pattern then drops one trailing
// zero, as in "50".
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
    // The run shares one vector through the pointer, so copying the std::function does not copy
    // the demands. It is separate from out.demands, which the caller may change without altering
    // the letters.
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
    // An item may give several rows, one for each stretch of days with its own amount owed. Its
    // interest goes on the last row and 0 on the others, so it is counted once.
    for (const billing::ClaimLine& l : claim.lines)
        for (const billing::ClaimRow& r : billing::claimRows(l))
            st.lines.push_back({l.serial, billing::Month{l.year, l.month}, r.text, r.due, r.owed, r.days,
                                r.last ? l.interest : 0, r.item, r.last});
    // Braced initialisers are evaluated left to right, so the title reads the unit number before
    // the capture moves st away. Keep the title ahead of the lambda.
    return {QStringLiteral("欠費明細表 %1").arg(st.heading.unitNumber), QStringLiteral("statement"),
            [st = std::move(st)](printing::Sheet& s) {
                printing::drawClaimStatement(s, st);
                return 1;
            }};
}

PaperRun unitReceiptRun(engine::Database& db, const QString& unitKey) {
    const std::vector<billing::UnitOperation> all = billing::unitOperations(db, unitKey);
    // Searches from the back for the last entry that is a unit payment and has not been undone.
    // The result points into `all`, which must stay alive while op is read.
    const auto op = std::find_if(all.rbegin(), all.rend(), [](const billing::UnitOperation& o) {
        return !o.undone && o.kind == QStringLiteral("收款");
    });
    if (op == all.rend())
        throw engine::Error(QStringLiteral("這一戶沒有整戶收款"));
    printing::UnitReceipt r;
    r.heading = paperHeading(billing::HeadingReader(db).of(unitKey));
    r.paidOn = op->on;
    r.method = op->method;
    r.collector = op->collector;
    r.cheque = op->cheque;
    r.account = op->account;
    r.amount = op->amount;
    r.credited = op->credited;
    // The operation names each bill with the id of the payment it made there. Other payments on
    // the same bill are skipped, and each line shows what this payment put on the item, not the
    // item's full charge.
    for (const auto& [serial, paymentId] : op->bills) {
        const billing::BillState bill = billing::readBill(db, serial, false);
        for (const billing::PaymentRecord& p : billing::paymentsOf(db, serial)) {
            if (p.id != paymentId)
                continue;
            for (const billing::Settled& s : p.items)
                for (const billing::BillItemState& item : bill.items)
                    if (item.row == s.item)
                        r.lines.push_back({serial, billing::Month{item.year, item.month}, item.account, item.description, s.amount});
        }
    }
    return {QStringLiteral("收據 %1").arg(r.heading.unitNumber), QStringLiteral("receipt"),
            [r = std::move(r)](printing::Sheet& s) {
                printing::drawUnitReceipt(s, r);
                return 1;
            }};
}

}  // namespace printdata
