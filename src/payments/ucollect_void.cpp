// The collecting window's 作廢: voiding the bill shown (billing/voids.h).

#include "payments/ucollect.h"

#include "billing/monthbills.h"
#include "billing/voids.h"
#include "engine/error.h"
#include "ui/dialogs.h"

#include <QLineEdit>

namespace payments {

// The checks run in the order bill, reason, question, and each returns before voidBill is reached.
// A reason of blanks alone counts as empty, though the reason itself is handed over untrimmed.
void Thcollect::btnVoidClick() {
    const QString caption = QStringLiteral("作廢");
    if (!bill_) {
        ui::dialogs().message(this, QStringLiteral("請先查詢單據或選擇戶號"), caption);
        return;
    }
    if (EditVoidReason->text().trimmed().isEmpty()) {
        ui::dialogs().message(this, QStringLiteral("請寫作廢原因"), caption);
        EditVoidReason->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!ui::dialogs().question(this, QStringLiteral("確定作廢單據 %1（未收 %2 元）？作廢後這張單據不再計入欠費，也不再列印。")
                                          .arg(bill_->serial).arg(billing::dollars(bill_->outstanding()))))
        return;
    // Copied because reread may replace or drop bill_, and the closing message still needs the
    // number.
    const qint64 serial = bill_->serial;
    try {
        const billing::Voided done = billing::voidBill(db_, serial, EditVoidReason->text());
        // Reached only once voidBill has returned, so a refusal or an error leaves the reason in
        // its field.
        EditVoidReason->clear();
        reread();
        ui::dialogs().message(this, QStringLiteral("單據 %1 已作廢（%2 個項目，%3 元）")
                                        .arg(serial).arg(done.items).arg(billing::dollars(done.amount)),
                              caption);
    } catch (const engine::Refusal& r) {
        // A payment that stands, a reason that cannot be stored: said, the typing stays.
        ui::dialogs().message(this, r.text(), r.caption());
        // Only a refusal about the reason moves the cursor there; for one with another cause, such
        // as a payment that stands, retyping the reason would not help.
        if (r.field() == QLatin1String("reason"))
            EditVoidReason->setFocus(Qt::OtherFocusReason);
    } catch (const engine::Error& e) {
        reread();
        ui::dialogs().message(this, e.message(), caption);
    }
}

}  // namespace payments
