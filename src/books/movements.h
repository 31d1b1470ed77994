#pragma once
// Every amount that moved the office's money, on the day it counts in the books: the places'
// opening balances, the bills paid (by the place their method lands in), the units' credit
// received and refunded, other income, expenses and transfers. The statement, the balance
// check of a new expense and the audit all count from this one list.
//
// Payments and credit movements count on the days billing::bookDays gives them: a month's
// figures stay as they were once the month is over. A payment taken back after its month
// leaves its place again as a reversal, on the day it was taken back. The books' own entries
// count the same way, a void being their taking back.

#include "books/entries.h"
#include "books/places.h"

#include "billing/takings.h"

#include "engine/database.h"

#include <QDate>
#include <QString>
#include <vector>

namespace books {

enum class Move { Opening, Billed, Other, Expense, Transfer, CreditIn, CreditRefund };

// One amount into (+) or out of (−) a place and a fund on a day.
struct Movement {
    QDate day;
    Move kind;
    QString place, fund;
    qint64 amount;      // signed
    int code = 0;       // billed: the account code
    QString category;   // other income and expenses
    bool betweenFunds = false;  // a transfer leg between places of different funds
    bool reversal = false;      // a payment, credit or entry taken back after the month it counted in
};

// What the books are reckoned from, read once.
struct BookSources {
    std::vector<Place> places;
    std::vector<billing::Taken> taken;
    std::vector<billing::CreditMovement> credit;
    std::vector<Entry> entries;
};
BookSources readSources(engine::Database& db);

// The movements of the sources, in no particular order. `skipVoucher` leaves one entry out
// (an entry being checked against the balance it would leave).
std::vector<Movement> movementsOf(engine::Database& db, const BookSources& sources, int skipVoucher = 0);

// The lowest balance the place has at the end of `from` or of any day after it, counting every
// movement and `extra` on `from` as well, and the first day it has it.
struct Lowest {
    qint64 balance = 0;
    QDate day;
};
Lowest lowestBalance(const std::vector<Movement>& moves, const QString& place, const QDate& from, qint64 extra = 0);

}  // namespace books
