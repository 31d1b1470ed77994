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
