// The question before a unit is deleted: a unit the office still holds money for, or that
// still owes, is deleted only once the operator has seen how much. The question comes before
// the delete's transaction begins; No leaves everything as it was.

#include "house/uhouse1.h"

#include "billing/billstate.h"
#include "billing/credit.h"
#include "billing/monthbills.h"
#include "engine/dataset.h"
#include "engine/error.h"
#include "ui/dialogs.h"

namespace house {

void Thhouse1::house1AskBeforeDelete() {
    const QString key = currentUnitKey();
    if (key.isEmpty() || house1->mode() == engine::Mode::Insert)
        return;
    engine::Database& db = house1->database();
    const qint64 credit = billing::creditOf(db, key).balance();
    const std::vector<billing::BillState> open = billing::openBills(db, key);
    const qint64 owed = billing::outstandingOf(open);
    QStringList money;
    if (credit > 0)
        money << QStringLiteral("預收款 %1 元").arg(billing::dollars(credit));
    if (owed > 0)
        money << QStringLiteral("未繳帳單 %1 張共 %2 元").arg(open.size()).arg(billing::dollars(owed));
    if (money.isEmpty())
        return;
    // The money stays where it is: the credit can still be shown and refunded by the unit
    // number (dalou-admin credit), the bills stay in the arrears until paid or voided.
    const QString number = house1->text(QStringLiteral("A005")).trimmed();
    const QString unit = number.isEmpty() ? QStringLiteral("本戶") : QStringLiteral("戶號 %1 ").arg(number);
    if (!ui::dialogs().question(this, QStringLiteral("%1尚有%2。刪除後款項仍留在帳上（預收款仍可依戶號退還，未繳帳單仍列在欠費中）。確定刪除本戶？")
                                          .arg(unit, money.join(u'、'))))
        throw engine::Abort();
}

}  // namespace house
