// The owner page and the unit's credit: a new 所有權人 may take over what the office holds for
// the unit. The question comes before the store's transaction; the move is part of the store.

#include "house/ownerpage.h"

#include "billing/credit.h"
#include "billing/monthbills.h"
#include "data/rights.h"
#include "engine/dataset.h"
#include "house/uhouse1.h"
#include "ui/dialogs.h"

#include <QDate>

namespace house {

void OwnerPage::house2AskBeforePost() {
    // Stored with the unit, the page's store runs inside the unit's: the unit asked already.
    if (list().database().transactionDepth() == 0)
        askToMoveCredit();
}

void OwnerPage::askToMoveCredit() {
    creditTo_.clear();
    if (list().mode() != engine::Mode::Edit && list().mode() != engine::Mode::Insert)
        return;
    const QString before = list().storedText(QStringLiteral("B002")).trimmed();
    const QString after = list().text(QStringLiteral("B002")).trimmed();
    if (after.isEmpty() || after == before)
        return;
    const QString unitKey = window_.house1->text(QStringLiteral("A001"));
    if (unitKey.isEmpty())
        return;
    const billing::CreditAccount credit = billing::creditOf(list().database(), unitKey);
    const qint64 held = credit.balance() - credit.balanceOf(after);
    if (held <= 0)
        return;
    // Moving credit is finance's: a login without the right stores the new owner alone and is
    // told where the credit stays, rather than asked and then refused by the server.
    using data::rights::Work;
    if (!data::rights::may(list().database().rights(), Work::Credit)) {
        ui::dialogs().message(sheet(),
                              QStringLiteral("本戶有預收款 %1 元，仍在原所有權人名下；轉給新所有權人%2")
                                  .arg(billing::dollars(held), data::rights::needed(Work::Credit)),
                              QStringLiteral("預收款"));
        return;
    }
    if (ui::dialogs().question(sheet(), QStringLiteral("本戶有預收款 %1 元，轉給新所有權人 %2？（否：留待退還原所有權人）")
                                            .arg(billing::dollars(held), after)))
        creditTo_ = after;
}

void OwnerPage::moveCreditIfAsked() {
    if (creditTo_.isEmpty() || list().text(QStringLiteral("B002")).trimmed() != creditTo_)
        return;
    const QString to = creditTo_;
    creditTo_.clear();
    billing::moveCredit(list().database(), window_.house1->text(QStringLiteral("A001")), to, QDate::currentDate());
}

}  // namespace house
