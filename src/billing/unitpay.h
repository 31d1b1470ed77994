#pragma once
// Payments taken on a unit rather than on one bill: one amount settling the unit's open items
// oldest first across all its bills (one bill payment per bill touched), with what is left
// over kept as the unit's credit when the office says so, or taken wholly as prepayment when
// the unit owes nothing. A payment on one bill larger than the bill owes keeps the rest as
// credit the same way. Each is one transaction, recorded as a unit payment
// (billing_unit_payments) with the bill payments it made, and taken back whole.

#include "billing/credit.h"
#include "billing/payments.h"

#include "engine/database.h"

#include <QString>
#include <optional>
#include <vector>

namespace billing {

struct UnitPaymentTaken {
    qint64 operation = 0;  // its billing_unit_payments row
    qint64 amount = 0;
    struct Part {
        qint64 serial = 0;
        PaymentTaken taken;
    };
    std::vector<Part> bills;  // oldest first
    qint64 credited = 0;      // what became credit
    qint64 outstanding = 0;   // what the unit (or the one bill) still owes
    qint64 creditBalance = 0; // the unit's credit after it
};

// Takes `payment` on the unit (its key, A001), settling its open bills oldest first. An amount
// above what the unit owes is refused (engine::Refusal naming the excess, field amount) unless
// `toCredit`: then the rest becomes credit in the owner's name, and a unit owing nothing takes
// it wholly as prepayment. The payment's fields are checked as a bill payment's are.
UnitPaymentTaken payUnit(engine::Database& db, const QString& unitKey, const Payment& payment, bool toCredit = false);

// Takes `payment` on the bill `serial`; with `toCredit`, an amount above what the bill owes
// settles the bill and keeps the rest as the unit's credit (no other bill is touched).
UnitPaymentTaken payBillKeepingCredit(engine::Database& db, qint64 serial, const Payment& payment,
                                      const BillState* seen = nullptr);

// What the unit owes on all its open bills.
qint64 unitOutstanding(engine::Database& db, const QString& unitKey);

struct UnitOperation {
    qint64 id = 0;
    QString kind;  // 收款, 退款, 移轉
    QString owner;
    qint64 amount = 0, credited = 0;
    QString on, at, method, collector, cheque, account, desk, reason;
    bool undone = false;
    std::vector<std::pair<qint64, qint64>> bills;  // (serial, billing_payments row id), in order
};
// The unit's payments, refunds and moves of credit, first to last (taken back ones included).
std::vector<UnitOperation> unitOperations(engine::Database& db, const QString& unitKey);

// The unit payment (billing_unit_payments row id) that made the bill payment with this
// billing_payments row id, or 0: one hand-over of money, whatever bills and credit it went to.
qint64 unitPaymentIdOf(engine::Database& db, qint64 paymentId);
// That unit payment itself, or nothing.
std::optional<UnitOperation> unitPaymentOf(engine::Database& db, qint64 paymentId);

struct UnitTakenBack {
    qint64 operation = 0;
    QString kind;
    qint64 amount = 0;
};
// Takes back the unit's last standing payment, refund or move (or the one named, only while it
// is the last standing one: another taken since is an engine::Conflict): each bill payment it
// made (each must still be its bill's last standing one) and every credit movement, in one
// transaction. Nothing to take back, or credit from it already used, is an engine::Refusal.
UnitTakenBack unpayUnit(engine::Database& db, const QString& unitKey, qint64 operation = 0,
                        const QString& desk = QString());

// Called by unpay() inside its transaction before a bill payment is taken back: the credit
// movements tied to it go with it (a 扣抵 at the month's bills, the credit an overpayment on
// the bill kept). A payment that is part of a unit payment over several bills is refused: the
// unit payment is taken back whole.
void beforeBillPaymentTakenBack(engine::Database& db, qint64 paymentId, const QString& desk);

}  // namespace billing
