// The collecting window's work on a whole unit: one amount over its open bills, prepayment,
// the credit question, and taking the unit's last payment back.

#include "payments/ucollect.h"

#include "billing/credit.h"
#include "billing/monthbills.h"
#include "billing/unitpay.h"
#include "engine/error.h"
#include "ui/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <optional>

namespace payments {
namespace {

const QString kCaption = QStringLiteral("收款");

}  // namespace

// The amount goes over as typed, untrimmed and unparsed, so what is not a whole number is refused
// by the billing rules. The date comes from date_ and not from the text of the date field.
billing::Payment Thcollect::typedPayment() const {
    billing::Payment p;
    p.amount = EditAmount->text();
    p.date = date_;
    p.method = ComboMethod->currentText();
    p.collector = EditCollector->text();
    p.cheque = EditCheque->text();
    p.account = EditAccount->text();
    return p;
}

// Returns whether to go on; toCredit is true only when there is an excess and the office agreed to
// keep it. With 3000 owed and 3500 typed the question names 500: yes gives true with toCredit set,
// no gives false and puts the cursor back in the amount. With 3000 or less typed nothing is asked.
bool Thcollect::creditAsked(const QString& amount, qint64 owed, bool& toCredit) {
    bool ok = false;
    const qint64 typed = amount.trimmed().toLongLong(&ok);
    toCredit = false;
    if (!ok || typed <= owed)
        return true;  // the rules refuse what is not a whole number
    toCredit = ui::dialogs().question(this, QStringLiteral("多收 %1 元，轉為預收款？").arg(billing::dollars(typed - owed)));
    if (!toCredit)
        EditAmount->setFocus(Qt::OtherFocusReason);
    return toCredit;
}

// The count comes from openListed_, the credit from the database. When reading the credit throws
// an engine::Error, the heading falls back to the unit number alone and nothing is said, so the
// catch blocks below can call this while they are still reporting another error.
void Thcollect::showUnitHeading() {
    try {
        const qint64 credit = billing::creditOf(db_, unitKey_).balance();
        const QString open = openListed_ > 0 ? QStringLiteral("%1 張單據未繳清").arg(openListed_)
                                             : QStringLiteral("沒有未繳清的單據");
        LabelUnit->setText(QStringLiteral("戶號 %1：%2，預收款 %3 元").arg(unitNumber_, open, billing::dollars(credit)));
    } catch (const engine::Error& e) {
        LabelUnit->setText(QStringLiteral("戶號 %1").arg(unitNumber_));
    }
}

void Thcollect::payOnUnit() {
    const billing::Payment p = typedPayment();
    bool toCredit = false;
    try {
        // What is owed is read from the database at this moment, not summed from the list on
        // screen, which another desk may have outdated. The question comes before payUnit, so a no
        // leaves nothing written.
        if (!creditAsked(p.amount, billing::unitOutstanding(db_, unitKey_), toCredit))
            return;
        const billing::UnitPaymentTaken taken = billing::payUnit(db_, unitKey_, p, toCredit);
        EditAmount->clear();
        fillBills(billing::openBills(db_, unitKey_));
        // With no open bill left, bill_ has to go before fillItems so that the items are filled
        // from no bill. A bill_ left set would also let btnVoidClick go on acting on a bill that
        // is no longer listed.
        if (listed_.empty()) {
            bill_.reset();
            fillItems();
        }
        // Comes after fillBills because the heading counts the bills of the list as it now stands.
        showUnitHeading();
        rememberUnitPayment(unitKey_);  // 列印收據: one receipt for all of it
        QStringList bills;
        for (const auto& part : taken.bills)
            bills << QString::number(part.serial);
        // For example 5000 taken on bills 101 and 102 that owed 3000 together reads as 2
        // bills（101、102）, 2000 to credit and 0 still owed. When the whole amount became prepayment
        // there are no serials and the brackets are left out.
        ui::dialogs().message(this, QStringLiteral("戶號 %1 收款 %2 元：沖銷 %3 張單據%4；轉為預收款 %5 元；尚欠 %6 元")
                                        .arg(unitNumber_, billing::dollars(taken.amount)).arg(taken.bills.size())
                                        .arg(bills.isEmpty() ? QString() : QStringLiteral("（%1）").arg(bills.join(QStringLiteral("、"))))
                                        .arg(billing::dollars(taken.credited), billing::dollars(taken.outstanding)),
                              kCaption);
    } catch (const engine::Refusal& r) {
        ui::dialogs().message(this, r.text(), r.caption());
        fieldNamed(r.field())->setFocus(Qt::OtherFocusReason);
    } catch (const engine::Error& e) {
        // Unlike a refusal, any other error may mean the bills have changed, so the bill and the
        // heading are read again before the message. The typed amount is not cleared on either
        // path.
        reread();
        showUnitHeading();
        ui::dialogs().message(this, e.message(), kCaption);
    }
}

void Thcollect::unpayOnUnit() {
    // The question names what it takes back; only that one is taken back (another desk's
    // taken since is a conflict).
    std::optional<billing::UnitOperation> last;
    try {
        // Keeps the last operation in list order that is not undone, which relies on the list
        // running oldest first. With operations 1, 2 and 3 where 3 is already undone, 2 is
        // offered.
        for (const billing::UnitOperation& o : billing::unitOperations(db_, unitKey_))
            if (!o.undone)
                last = o;
    } catch (const engine::Error& e) {
        ui::dialogs().error(this, e.message());
        return;
    }
    if (!last) {
        ui::dialogs().message(this, QStringLiteral("戶號 %1 沒有可以取消的整戶收款、退款或移轉").arg(unitNumber_),
                              QStringLiteral("取消收款"));
        return;
    }
    QStringList what{billing::dollars(last->amount) + QStringLiteral(" 元"), last->on};
    if (!last->method.isEmpty())
        what << last->method;
    // Only 收款 is renamed, to tell it from a payment on a single bill; a refund or a transfer is
    // named by its own kind.
    const QString kind = last->kind == QStringLiteral("收款") ? QStringLiteral("整戶收款") : last->kind;
    if (!ui::dialogs().question(this, QStringLiteral("確定取消戶號 %1 的最後一筆%2（%3）？")
                                          .arg(unitNumber_, kind, what.join(QStringLiteral("，")))))
        return;
    try {
        const billing::UnitTakenBack back = billing::unpayUnit(db_, unitKey_, last->id);
        rememberPayment(0, 0);  // nothing of it left to print
        fillBills(billing::openBills(db_, unitKey_));
        if (listed_.empty()) {
            bill_.reset();
            fillItems();
        }
        showUnitHeading();
        ui::dialogs().message(this, QStringLiteral("已取消%1 %2 元").arg(back.kind, billing::dollars(back.amount)),
                              QStringLiteral("取消收款"));
    } catch (const engine::Refusal& r) {
        // A refusal is only said; neither the list nor the bill is read again.
        ui::dialogs().message(this, r.text(), r.caption());
    } catch (const engine::Error& e) {
        reread();
        showUnitHeading();
        ui::dialogs().message(this, e.message(), QStringLiteral("取消收款"));
    }
}

}  // namespace payments
