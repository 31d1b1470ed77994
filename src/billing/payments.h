#pragma once
// Taking a payment on a bill, and taking the last one back.
//
// A payment settles the bill's open items oldest first: each item's received amount (K012)
// rises and its outstanding amount (K013) falls; an item that reaches 0 gets the mark 沖
// (K014) and the payment's date as its settling date (K005). The bill records the method, the
// collector and, for a cheque, its number and account (J010 to J013). The payment and what it
// did to each item are kept in billing_payments and billing_payment_items, so that the bill's
// last payment can be taken back exactly. Each payment and each taking back is one transaction.
//
// Every row is written only while it still holds what the payment was reckoned from: a desk
// that took a payment on the same bill meanwhile makes this one fail with the engine's
// "changed by someone else" message (engine::Conflict), and nothing is written.

#include "billing/billstate.h"

#include "engine/database.h"

#include <QDate>
#include <QString>
#include <vector>

namespace billing {

// The methods of payment (J010).
const QStringList& paymentMethods();  // 現金, 支票, 匯款
inline const QString kCheque = QStringLiteral("支票");
// The method of a payment that came in through a convenience store (a payment file read back);
// not offered at the counter.
inline const QString kStoreMethod = QStringLiteral("超商");

struct Payment {
    QString amount;                   // as typed: a whole number of dollars
    QDate date;                       // the settling date
    QString method = QStringLiteral("現金");
    QString collector;
    QString cheque, account;          // required for a cheque, ignored otherwise
    QString desk;                     // who takes it; empty: this computer (thisDesk())
};

struct Settled {
    qint64 item = 0;     // the item's row id
    int number = 0;      // K002
    qint64 amount = 0;   // what this payment put on it
    bool closed = false; // it reached 0 and got 沖
};

struct PaymentTaken {
    int sequence = 0;   // the bill's 1st, 2nd... payment
    qint64 amount = 0;
    std::vector<Settled> items;  // every item it put something on
    qint64 outstanding = 0;  // what the bill still owes after it
    // The items it settled: those that reached 0 (an item paid in part is not settled).
    int settled() const;
};

// A payment's fields other than its amount, checked as pay() checks them: the date written as
// a date (and, with `bill`, against the bill's dates and `today`: paymentDateFault), the method,
// the collector and, for a cheque, its number and account. Refusals as pay()'s (engine::Refusal,
// caption 輸入錯誤, naming the field). Gives the texts trimmed; cheque and account only for a
// cheque.
struct PaymentFields {
    QString method, collector, cheque, account;
};
PaymentFields checkPaymentFields(const Payment& p, const BillState* bill = nullptr, const QDate& today = QDate());

// Takes a payment on the bill `serial`. `seen` is the bill as the operator saw it when typing
// the payment (its rows must still hold that); without it the bill is read in the payment's
// transaction. Refusals (engine::Refusal, caption 輸入錯誤, naming the field: amount, date,
// method, collector, cheque, account): the amount not a whole number, 0 or below, over what is
// outstanding (收款金額超過未收金額); a date after today, before the bill's issue day (J002) or
// before the month billed; a method other than the three; a cheque without its number or
// account; a text with a control character, one Big5 lacks or one longer than its field.
// Nothing is written then. `today` is the day the date is judged against (default: today).
PaymentTaken pay(engine::Database& db, qint64 serial, const Payment& payment, const BillState* seen = nullptr,
                 const QDate& today = QDate());

struct PaymentTakenBack {
    int sequence = 0;
    qint64 amount = 0;
    qint64 outstanding = 0;  // what the bill owes again
};

// Takes back a payment of the bill: every item and the bill's J010 to J013 get back exactly
// what they held before it, and the payment is marked as taken back. `payment` names the one
// the operator saw (its sequence: 2 is the bill's second payment); it is taken back only while
// it is the last payment that stands: a later one standing is an engine::Conflict naming it
// ("請先取消第 N 次收款"), the same one taken back by another desk one saying the bill was
// changed by someone else. Without `payment`,
// the last one that stands. A bill without such a payment is an engine::Refusal (caption
// 取消收款); an item changed since the payment (by hand, or another desk) an engine::Conflict.
// Nothing is written then.
PaymentTakenBack unpay(engine::Database& db, qint64 serial, const QString& desk = QString(), int payment = 0);

// One payment as kept, for its receipt.
struct PaymentRecord {
    qint64 serial = 0;
    int sequence = 0;
    QString paidAt, paidOn;  // when stored; the settling date (ROC text)
    qint64 amount = 0;
    QString method, collector, cheque, account, desk;
    bool takenBack = false;
    QString undoneAt, undoneDesk;  // when and at which desk it was taken back (empty while it stands)
    std::vector<Settled> items;
    qint64 id = 0;  // its row id
    QString methodBefore, collectorBefore, chequeBefore, accountBefore;  // J010 to J013 before it
};
// The bill's payments, first to last (those taken back included).
std::vector<PaymentRecord> paymentsOf(engine::Database& db, qint64 serial);

// Why a payment on `date` cannot be taken on the bill: later than today, before the bill's issue
// date or before its month. Empty when it can.
QString paymentDateFault(const QDate& date, const BillState& bill, const QDate& today);

// The computer and user taking a payment: user@host.
QString thisDesk();

}  // namespace billing
