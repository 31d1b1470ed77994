/*
 * Lets a unit's credit settle the items of its new bills while a month is billed. The constructor
 * locks and loads the held credit once; then, for each bill, settle works out how much each item
 * gets and record writes the payment, its item lines and the draws. settle writes nothing and
 * leaves its chosen lots in pending_, so record must follow it for the same unit with the amounts
 * it returned. logSummary reports the totals that record has built up.
 */
#include "billing/credit_bills.h"

#include "billing/billstate.h"
#include "billing/credit_rows.h"
#include "billing/payments.h"
#include "billing/monthbills.h"

#include "engine/changelog.h"
#include "engine/fieldvalue.h"

#include <algorithm>

namespace billing {

qint64 creditUsedOn(engine::Database& db, const BillState& bill) {
    // Nothing received on it: nothing settled by credit either (no payments to read).
    if (std::none_of(bill.items.begin(), bill.items.end(), [](const BillItemState& i) { return i.paid > 0; }))
        return 0;
    qint64 sum = 0;
    // A bill may have other payments too; those by the credit method that still stand are added
    // up.
    for (const PaymentRecord& p : paymentsOf(db, bill.serial))
        if (!p.takenBack && p.method == kCreditMethod)
            sum += p.amount;
    return sum;
}

CreditAtBills::CreditAtBills(engine::Database& db) : db_(db) {
    lockCredit(db);  // inside the month's transaction: no refund draws on it meanwhile
    for (CreditAccount& a : creditHeld(db))
        held_.insert(a.unitKey, std::move(a));
}

// Gives one figure per amount, in the same order, all 0 when the unit holds no credit.
std::vector<qint64> CreditAtBills::settle(const QString& unitKey, const QString& ownerNamed,
                                          const std::vector<qint64>& amounts) {
    std::vector<qint64> settled(amounts.size(), 0);
    const auto it = held_.find(unitKey);
    if (it == held_.end())
        return settled;
    // Only the current owner's credit: a former owner's waits for its refund.
    const QString owner = ownerNamed.trimmed();
    std::vector<CreditLot> lots;
    for (const CreditLot& l : it->lots)
        if (l.owner.trimmed() == owner && l.left > 0)
            lots.push_back(l);
    qint64 available = 0;
    for (const CreditLot& l : lots)
        available += l.left;
    for (size_t i = 0; i < amounts.size() && available > 0; ++i) {
        // Items are filled in order: 500 of credit over items of 300 and 400 gives 300 and 200. A
        // negative amount gets 0 and does not add to what is available.
        settled[i] = std::min(available, std::max<qint64>(0, amounts[i]));
        available -= settled[i];
    }
    pending_.insert(unitKey, std::move(lots));
    return settled;
}

CreditAtBills::Insert::Insert(engine::Database& db, const char* table)
    : def(db.table(QString::fromLatin1(table))), st(db.statement(db.dialect().insertRow(def))) {}

qint64 CreditAtBills::Insert::put(engine::Database& db, const std::vector<std::pair<int, QVariant>>& values) {
    // The statement is used again for each row, so all fields are first bound to their empty
    // value; otherwise a field not named in `values` could keep the one from the row before.
    for (int i = 0; i < def.fieldCount(); ++i)
        st.bind(i, engine::storageValue(def.field(i), QString()));
    for (const auto& [field, value] : values)
        st.bind(field, value);
    db.exec(st, &def);
    const qint64 id = st.insertedRowId();
    st.finish();
    return id;
}

// itemRows, amounts and settled run in parallel, one entry per item of the bill.
void CreditAtBills::record(const QString& unitKey, qint64 serial, const QString& on, const std::vector<qint64>& itemRows,
                           const std::vector<qint64>& amounts, const std::vector<qint64>& settled) {
    qint64 sum = 0;
    for (qint64 s : settled)
        sum += s;
    if (sum == 0)
        return;
    // Prepared at the first bill that uses credit, so a month without any prepares nothing. Desk
    // and time are taken once and shared by the rows of the run.
    if (!payments_) {
        payments_ = std::make_unique<Insert>(db_, "billing_payments");
        lines_ = std::make_unique<Insert>(db_, "billing_payment_items");
        moves_ = std::make_unique<Insert>(db_, "billing_credit");
        desk_ = creditrows::deskOr(QString());
        at_ = creditrows::now();
    }
    const Insert& P = *payments_;
    // Written first, because the item lines and the draws carry its row id.
    const qint64 payment = payments_->put(
        db_, {{P.field("serial"), serial}, {P.field("sequence"), 1}, {P.field("paid_at"), at_}, {P.field("paid_on"), on},
              {P.field("amount"), sum}, {P.field("method"), kCreditMethod}, {P.field("desk"), desk_}});
    const Insert& L = *lines_;
    for (size_t i = 0; i < settled.size(); ++i) {
        if (settled[i] == 0)
            continue;
        // With amounts 300 and 400 settled by 300 and 200, the first line is marked 沖 with its
        // date and the second stays open. item_number counts from 1 and keeps the item's place
        // even when earlier items got nothing.
        const bool closed = settled[i] == amounts[i];
        lines_->put(db_, {{L.field("payment"), payment}, {L.field("item"), itemRows[i]}, {L.field("item_number"), qint64(i + 1)},
                          {L.field("amount"), settled[i]}, {L.field("paid_before"), 0}, {L.field("outstanding_before"), amounts[i]},
                          {L.field("mark_after"), closed ? QStringLiteral("沖") : QString()},
                          {L.field("settled_on_after"), closed ? on : QString()}});
    }
    // The draws, oldest lot first; what is left stays held for the unit's next bill.
    const Insert& M = *moves_;
    qint64 left = sum;
    auto it = held_.find(unitKey);
    for (CreditLot& lot : pending_[unitKey]) {
        if (left == 0)
            break;
        const qint64 take = std::min(left, lot.left);
        if (take <= 0)
            continue;
        // The draw names the bill payment and has operation 0, so takeBackCredit finds it by
        // payment.
        moves_->put(db_, {{M.field("unit"), unitKey}, {M.field("owner"), lot.owner}, {M.field("kind"), kCreditUsed},
                          {M.field("amount"), take}, {M.field("lot"), lot.id}, {M.field("moved_on"), on},
                          {M.field("moved_at"), at_}, {M.field("desk"), desk_}, {M.field("payment"), payment},
                          {M.field("operation"), 0}, {M.field("serial"), serial}});
        lot.left -= take;
        left -= take;
        // The pending lots are copies. Without carrying `left` back to held_, another bill of the
        // same unit in this run would spend the same money again.
        if (it != held_.end())
            for (CreditLot& l : it->lots)
                if (l.id == lot.id)
                    l.left = lot.left;
    }
    pending_.remove(unitKey);
    // The unit's history shows what its credit settled (the month's summary says it for all).
    db_.changeLog().noted(QStringLiteral("billing_payments"), payment, unitKey, kCreditMethod,
                          QStringLiteral("單據 %1 以預收款扣抵 %2 元（%3）").arg(serial).arg(dollars(sum), on));
    ++units_;
    total_ += sum;
}

void CreditAtBills::logSummary(const QString& monthText) {
    if (units_ == 0)
        return;
    db_.changeLog().summary(QStringLiteral("預收款扣抵"),
                            QStringLiteral("%1帳單：%2 戶以預收款扣抵，合計 %3 元").arg(monthText).arg(units_).arg(dollars(total_)),
                            QStringLiteral("billing_credit"));
}

}  // namespace billing
