#pragma once
// Interest on arrears: simple interest on each item from its due date to a chosen day, at a
// yearly rate given in percent (the office's rules decide it; 0 means none). A year is 365
// days, leap years too. The amount an item owed is followed day by day: a payment after the
// due date lowers it from the day it was made, so the days before it count at the amount owed
// then. Each item's interest is rounded to whole dollars half up, once; the interest of a list
// is the sum of its items' rounded amounts.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace billing {

// A yearly rate in hundredths of a percent (10 % a year is 1000), read from its text: a
// number from 0 to 100 with at most two decimals. Nothing for anything else.
std::optional<int> parseInterestRate(const QString& text);

// The days interest runs for an item due on `due`, to `to`: none on or before the due date.
int interestDays(const QDate& due, const QDate& to);

// amount x rate x days / 365, half up. Amounts at or below 0 and a rate of 0 give 0.
qint64 interest(qint64 amount, const QDate& due, const QDate& to, int rateHundredths);

// A standing payment on an item: its settling day and what it put on the item.
struct ItemPayment {
    QDate on;
    qint64 amount = 0;
};

// Days over which an item owed one amount: from `from` (its due date for the first stretch,
// else the day a payment of `paid` brought it down) for `days` days. A stretch owing nothing
// counts no days.
struct OwedSpan {
    QDate from;
    qint64 paid = 0;
    qint64 amount = 0;
    int days = 0;
};

// What an item owed from its due date to `to`, stretch by stretch: `owedNow` is what it still
// owes (0 once settled), `payments` what its standing payments put on it and when. A payment
// made after `to` leaves the amount owed until `to`; one made on or before the due date, or
// with no readable day, was never owed late. Without a due date or with `to` not after it:
// one stretch of no days.
std::vector<OwedSpan> owedSpans(qint64 owedNow, std::vector<ItemPayment> payments, const QDate& due, const QDate& to);

// The sum over the stretches of amount x rate x days / 365, rounded half up once.
qint64 interest(const std::vector<OwedSpan>& spans, int rateHundredths);

}  // namespace billing
