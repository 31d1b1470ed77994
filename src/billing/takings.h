#pragma once
// What the payments brought in, for the committee's books: the standing payments (those not
// taken back) summed by settling day, method and the account code, year and month of the items
// they settled, and the payments of one day as they were taken.

#include "billing/payments.h"

#include "engine/database.h"

#include <QDate>
#include <QString>
#include <vector>

namespace billing {

struct Taken {
    QDate day;           // the payment's settling date
    QString method;      // 現金, 支票, 匯款 ...
    int code = 0;        // the item's income account (K006)
    int itemYear = 0;    // the item's ROC year and month (K003, K004); 0 when it has none
    int itemMonth = 0;
    qint64 amount = 0;
};

// Every standing payment's amounts, summed per day, method and item account, year and month.
// A payment whose settling date does not read is left out (check reports such rows).
std::vector<Taken> takenByDay(engine::Database& db);

// The standing payments settled on a day, in the order they were taken.
std::vector<PaymentRecord> paymentsOn(engine::Database& db, const QDate& day);

}  // namespace billing

namespace billing {

// Every payment (those taken back too) whose settling date falls between the two days, in the
// order they were taken.
std::vector<PaymentRecord> paymentsBetween(engine::Database& db, const QDate& from, const QDate& to);

}  // namespace billing

namespace billing {

// One standing movement of the units' credit (billing_credit), for the books: a lot (預收 from a
// payment beyond what was owed, 移入 from a former owner) or a draw (扣抵, 退款, 移轉), with the
// method of the payment or refund it went with (empty when none).
struct CreditMovement {
    QString unitKey;
    QDate day;
    QString kind;
    qint64 amount = 0;
    bool lot = false;
    QString method;
};
// Every standing credit movement whose date reads, in the order stored.
std::vector<CreditMovement> creditMovements(engine::Database& db);

}  // namespace billing

namespace billing {

// What became credit of the standing payments taken on a unit on a day (the part beyond what
// its bills owed), with the payment's method and collector.
struct CreditReceived {
    QString unitKey, method, collector;
    qint64 amount = 0;
    qint64 operation = 0;  // the unit payment (billing_unit_payments row id)
};
std::vector<CreditReceived> creditReceivedOn(engine::Database& db, const QDate& day);

}  // namespace billing
