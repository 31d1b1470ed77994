#pragma once
// Interest on arrears: simple interest on each open item from its due date to a chosen day, at
// a yearly rate given in percent (the office's rules decide it; 0 means none). A year is 365
// days, leap years too. Each item's interest is rounded to whole dollars half up, once; the
// interest of a list is the sum of its items' rounded amounts.

#include <QDate>
#include <QString>
#include <optional>

namespace billing {

// A yearly rate in hundredths of a percent (10 % a year is 1000), read from its text: a
// number from 0 to 100 with at most two decimals. Nothing for anything else.
std::optional<int> parseInterestRate(const QString& text);

// The days interest runs for an item due on `due`, to `to`: none on or before the due date.
int interestDays(const QDate& due, const QDate& to);

// amount x rate x days / 365, half up. Amounts at or below 0 and a rate of 0 give 0.
qint64 interest(qint64 amount, const QDate& due, const QDate& to, int rateHundredths);

}  // namespace billing
