#include "billing/credit_bills.h"

#include "billing/credit_rows.h"
#include "billing/monthbills.h"

#include "engine/changelog.h"

#include <algorithm>

namespace billing {

CreditAtBills::CreditAtBills(engine::Database& db) : db_(db) {
    for (CreditAccount& a : creditHeld(db))
        held_.insert(a.unitKey, std::move(a));
}

std::vector<qint64> CreditAtBills::settle(const QString& unitKey, const std::vector<qint64>& amounts) {
    std::vector<qint64> settled(amounts.size(), 0);
    const auto it = held_.find(unitKey);
    if (it == held_.end())
        return settled;
    // Only the current owner's credit: a former owner's waits for its refund.
    const QString owner = currentOwner(db_, unitKey);
    std::vector<CreditLot> lots;
    for (const CreditLot& l : it->lots)
        if (l.owner.trimmed() == owner && l.left > 0)
            lots.push_back(l);
    qint64 available = 0;
    for (const CreditLot& l : lots)
        available += l.left;
    for (size_t i = 0; i < amounts.size() && available > 0; ++i) {
        settled[i] = std::min(available, std::max<qint64>(0, amounts[i]));
        available -= settled[i];
    }
    pending_.insert(unitKey, std::move(lots));
    return settled;
}

void CreditAtBills::record(const QString& unitKey, qint64 serial, const QString& on, const std::vector<qint64>& itemRows,
                           const std::vector<qint64>& amounts, const std::vector<qint64>& settled) {
    qint64 sum = 0;
    for (qint64 s : settled)
        sum += s;
    if (sum == 0)
        return;
    const QString desk = creditrows::deskOr(QString());
    const qint64 payment = creditrows::insert(
        db_, "billing_payments",
        {{"serial", QString::number(serial)}, {"sequence", QStringLiteral("1")}, {"paid_at", creditrows::now()},
         {"paid_on", on}, {"amount", QString::number(sum)}, {"method", kCreditMethod}, {"desk", desk}},
        false);
    for (size_t i = 0; i < settled.size(); ++i) {
        if (settled[i] == 0)
            continue;
        const bool closed = settled[i] == amounts[i];
        creditrows::insert(db_, "billing_payment_items",
                           {{"payment", QString::number(payment)}, {"item", QString::number(itemRows[i])},
                            {"item_number", QString::number(i + 1)}, {"amount", QString::number(settled[i])},
                            {"paid_before", QStringLiteral("0")}, {"outstanding_before", QString::number(amounts[i])},
                            {"mark_after", closed ? QStringLiteral("沖") : QString()},
                            {"settled_on_after", closed ? on : QString()}},
                           false);
    }
    std::vector<CreditLot>& lots = pending_[unitKey];
    drawCredit(db_, unitKey, lots, kCreditUsed, sum, {on, desk, payment, 0, serial, QString()}, false);
    // What is left stays held for the unit's next bill.
    if (auto it = held_.find(unitKey); it != held_.end())
        for (CreditLot& l : it->lots)
            for (const CreditLot& drawn : lots)
                if (drawn.id == l.id)
                    l.left = drawn.left;
    pending_.remove(unitKey);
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
