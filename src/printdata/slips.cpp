#include "printdata/slips.h"

#include "billing/accounts.h"
#include "billing/month.h"
#include "billing/storeslip.h"

namespace printdata {

Slips::Slips(engine::Database& db) : settings_(billing::readChannels(db)) {
    // Read only: a run gives the numbers before it draws (billsRun), so drawing a preview never
    // writes.
    if (settings_.virtualAccountOn())
        numbers_ = billing::unitNumbers(db);
}

void Slips::fill(printing::Bill& bill, const QString& unitKey) const {
    printing::PaymentSlip& slip = bill.slip;
    slip = printing::PaymentSlip();
    // What the bill asks for: 本期應繳合計, its own items and the earlier months it carries.
    slip.amount = bill.amountDue();
    if (slip.amount <= 0)
        return;
    if (settings_.virtualAccountOn() && numbers_.contains(unitKey))
        slip.virtualAccount = billing::virtualAccount(settings_, numbers_.value(unitKey));
    if (!settings_.storeOn())
        return;
    const std::optional<QDate> due = billing::parseRocDate(bill.dueOn);
    if (slip.amount > settings_.storeLimit) {
        slip.storeNote = QStringLiteral("應繳金額超過超商代收上限 %1 元，請至銀行臨櫃或以 ATM 轉帳繳款")
                             .arg(printing::moneyText(settings_.storeLimit));
        return;
    }
    if (const auto codes = billing::storeSlip(settings_, bill.serial, due.value_or(QDate()), slip.amount))
        slip.barcodes = {codes->first, codes->second, codes->third};
}

}  // namespace printdata
