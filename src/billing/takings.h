#pragma once
// What the payments brought in, for the committee's books: the payments summed by the day they
// count on, method and the account code, year and month of the items they settled, and the
// payments of one day as they were taken.
//
// A month's figures stay as they were once the month is over (bookDays): money counts on its
// own day unless it was entered after that day's month was over, and a taking back after that
// month counts as a reversal on the day it happened. Every reader of payments and credit
// movements for the books goes through this one rule.

#include "billing/payments.h"

#include "engine/database.h"

#include <QDate>
#include <QString>
#include <vector>

namespace billing {

// The days an amount counts on in the books. `day` is its own day (a payment's settling date),
// `enteredAt` when it was stored and `undoneAt` when it was taken back (empty while it stands),
// both as kept (yyyy-MM-dd hh:mm:ss, local; the day alone will do).
//  - It counts on its own day, or on the day it was entered when that came after the end of
//    its own day's month (a payment entered late is not put into a month already published).
//  - Taken back within the month it counts in, it counts nowhere. Taken back later, it still
//    counts in its month, and its reversal counts on the day it was taken back.
// A time that does not read is left out of the reckoning: entered on its own day; taken back
// at an unknown time, it counts nowhere.
struct BookDays {
    QDate counted;   // invalid: counts nowhere
    QDate reversed;  // valid when its taking back counts as a reversal on that day
    bool counts() const { return counted.isValid(); }
    // Did it stand at the end of `end`: counted by then and not yet taken back?
    bool standingAt(const QDate& end) const {
        return counts() && counted <= end && (!reversed.isValid() || reversed > end);
    }
};
BookDays bookDays(const QDate& day, const QString& enteredAt, const QString& undoneAt);

struct Taken {
    QDate day;           // the day it counts on in the books (bookDays)
    QDate reversed;      // the day its taking back counts on, or invalid
    QString method;      // 現金, 支票, 匯款 ...
    int code = 0;        // the item's income account (K006)
    int itemYear = 0;    // the item's ROC year and month (K003, K004); 0 when it has none
    int itemMonth = 0;
    qint64 amount = 0;
    // Did it stand at the end of `end` (counted by then and not yet taken back)?
    bool standingAt(const QDate& end) const { return BookDays{day, reversed}.standingAt(end); }
    bool standing() const { return !reversed.isValid(); }
};

// Every payment's amounts that count in the books, summed per counting day, reversal day,
// method and item account, year and month. A payment whose settling date does not read is left
// out (check reports such rows), and so is one taken back within the month it counts in.
std::vector<Taken> takenByDay(engine::Database& db);

// How a payment or a unit payment's credit changed hands on a day, for the day's cash: it
// counts on the day bookDays gives its settling date and entry time; taken back on another
// day, it is a taking back on the day that happened. Taken back on the day it counts on, it
// changed no hands at all.
enum class HandedOn { No, Taken, TakenBack };
HandedOn handedOn(const QDate& day, const QDate& own, const QString& enteredAt, const QString& undoneAt);

// The payments whose money changed hands on a day (handedOn), in the order they were taken.
struct DayPayment {
    PaymentRecord payment;
    bool takenBack = false;  // taken back that day (money handed back)
};
std::vector<DayPayment> paymentsHandedOn(engine::Database& db, const QDate& day);

}  // namespace billing

namespace billing {

// Every payment (those taken back too) whose settling date falls between the two days, in the
// order they were taken.
std::vector<PaymentRecord> paymentsBetween(engine::Database& db, const QDate& from, const QDate& to);

}  // namespace billing

namespace billing {

// One movement of the units' credit (billing_credit), for the books: a lot (預收 from a payment
// beyond what was owed, 移入 from a former owner) or a draw (扣抵, 退款, 移轉), with the method
// of the payment or refund it went with (empty when none), and the days it counts on
// (bookDays). Movements taken back are kept, marked.
struct CreditMovement {
    QString unitKey;
    QDate day;          // its own day (moved_on)
    QString kind;
    qint64 amount = 0;
    bool lot = false;
    QString method;
    QString movedAt, desk;             // when and where it was stored
    QString undoneAt, undoneDesk;      // when and where it was taken back, or empty
    BookDays book;
    bool takenBack() const { return !undoneAt.isEmpty(); }
    // Held at the end of `end`: counted by then and not yet taken back.
    bool standingAt(const QDate& end) const { return book.standingAt(end); }
};
// Every credit movement whose date reads (those taken back too), in the order stored.
std::vector<CreditMovement> creditMovements(engine::Database& db);

}  // namespace billing

namespace billing {

// What became credit of the payments taken on a unit whose money changed hands on a day
// (handedOn; the part beyond what its bills owed), with the payment's method and collector.
struct CreditReceived {
    QString unitKey, method, collector;
    qint64 amount = 0;
    qint64 operation = 0;  // the unit payment (billing_unit_payments row id)
    bool takenBack = false;  // taken back that day
};
std::vector<CreditReceived> creditReceivedOn(engine::Database& db, const QDate& day);

}  // namespace billing
