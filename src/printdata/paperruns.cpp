#include "printdata/paperruns.h"

#include "billing/accounts.h"
#include "billing/billstate.h"
#include "billing/receiptnumbers.h"
#include "calendar/roc.h"
#include "engine/error.h"
#include "printdata/papersource.h"
#include "printing/papers.h"

namespace printdata {

PaperRun billsRun(engine::Database& db, billing::Month month, const QString& unitKey) {
    if (!anyBill(db, month, unitKey))
        throw engine::Error(unitKey.isEmpty() ? QStringLiteral("%1沒有帳單").arg(month.text())
                                              : QStringLiteral("這一戶%1沒有帳單").arg(month.text()));
    // Units new since the last run get their numbers now, before any preview is on screen.
    if (billing::readChannels(db).virtualAccountOn())
        billing::assignUnitNumbers(db);
    return {QStringLiteral("繳費通知單 %1").arg(month.text()), QStringLiteral("bills"),
            [&db, month, unitKey](printing::Sheet& s) {
                return forEachBill(db, month, [&s](const printing::Bill& b) { printing::drawBill(s, b); }, unitKey);
            }};
}

PaperRun receiptRun(engine::Database& db, qint64 serial, int payment) {
    printing::Receipt receipt = payment > 0 ? readPaymentReceipt(db, serial, payment) : readReceipt(db, serial);
    // Its own number, given the first time it is printed (the payments it covers name it).
    // (0 to 0: a bill settled by hand, without payments of its own).
    const int first = receipt.payments.front().sequence, last = receipt.payments.back().sequence;
    // Logged under the bill's unit, so the unit's history shows its receipts.
    receipt.number = billing::receiptNumber(db, serial, first, last, billing::readBill(db, serial, false).unitKey);
    receipt.printedOn = calendar::dayText(QDate::currentDate());
    return {QStringLiteral("收據 %1").arg(serial), QStringLiteral("receipt"), [receipt = std::move(receipt)](printing::Sheet& s) {
                printing::drawReceipt(s, receipt);
                return 1;
            }};
}

PaperRun arrearsRun(engine::Database& db, const QDate& asOf) {
    if (billing::arrears(db, asOf).rows.empty())
        throw engine::Error(QStringLiteral("計至%1沒有欠費的戶").arg(billing::rocDateText(asOf)));
    return {QStringLiteral("催繳通知 %1").arg(billing::rocDateText(asOf)), QStringLiteral("notices"),
            [&db, asOf](printing::Sheet& s) {
                return forEachArrearsNotice(db, asOf, [&s](const printing::ArrearsNotice& n) { printing::drawArrearsNotice(s, n); });
            }};
}

}  // namespace printdata
