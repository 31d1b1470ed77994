#pragma once
// The statement of the committee's books for a month (月收支表) or a year (年度決算): one model
// that the CSV, the notice-board paper, the hand-over pack and any screen all take, so that they
// cannot disagree.
//
// Cash basis: a bill's income counts on the day it was paid (the payment's settling date), in
// the fund its account code belongs to, and lands in the place its method lands in. Other income
// and expenses count on their day in their fund and place; a transfer moves money between places
// (and between funds, when the two places belong to different ones). Voided entries count
// nowhere. A place's opening balance counts on its day as 開帳. Money received beyond what a
// unit owed (its credit) counts as 預收款 in 管理費, in the place of its method, and a refund of
// credit as spending of 管理費; a bill later settled from that credit moves no money.
//
// A month's figures stay as they were once the month is over: a payment entered after its month
// counts in the month it was entered, and one taken back after its month counts there still and
// comes back out, as a reversal line (negative income, out of its place), in the month it was
// taken back; one taken back within its month counts nowhere (billing::bookDays). The arrears
// and credit at the period's end are those that stood then.

#include "billing/month.h"

#include "engine/database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace books {

// What a reversal line adds to its account's name.
inline const QString kReversedSuffix = QStringLiteral("（前期收款取消）");
// An expense or income of an earlier month voided: its line in the month of the void.
inline const QString kVoidedSuffix = QStringLiteral("（前期傳票作廢）");

struct FundLine {
    QString fund;
    qint64 opening = 0;       // at the start of the period
    qint64 openings = 0;      // 開帳 during the period
    qint64 income = 0;        // bills paid and other income
    qint64 expenses = 0;
    qint64 transfersIn = 0;   // from a place of the other fund
    qint64 transfersOut = 0;
    qint64 closing = 0;
};

struct AmountLine {
    QString fund;
    int code = 0;
    QString name;   // the account's or the category's name
    qint64 amount = 0;
};

struct PlaceLine {
    QString name, kind, fund;
    qint64 opening = 0;   // at the start of the period
    qint64 openings = 0;  // 開帳 during the period (not in `in`)
    qint64 in = 0, out = 0;
    qint64 closing = 0;
};

struct MonthBar {
    billing::Month month;
    qint64 income = 0, spending = 0;
};

struct Statement {
    QString title;                 // 115年1月 月收支表, 115年度 年度決算
    billing::Month first, last;    // the months it covers
    QDate from, to;                // their first and last day
    std::vector<FundLine> funds;   // 管理費, 公共基金
    std::vector<AmountLine> billed;    // bills paid, by account code
    std::vector<AmountLine> reversed;  // payments of earlier months taken back, by account code (negative; named with kReversedSuffix)
    std::vector<AmountLine> other;     // other income, by category
    std::vector<AmountLine> expenses;  // by category
    std::vector<PlaceLine> places;     // in the order they were added
    qint64 creditIn = 0;           // received beyond what was owed, kept as the units' credit (預收款)
    qint64 creditReversed = 0;     // 預收款 of earlier months taken back (negative)
    qint64 creditRefunds = 0;      // credit paid back to owners (溢繳退款)
    qint64 arrears = 0;            // outstanding at the period's last day, items of its months and before
    qint64 credit = 0;             // the units' credit held at the period's last day
    qint64 unplaced = 0;           // paid by a method that lands in no place
    // Opening + 開帳 + income − expenses ± transfers between funds − the places' closing
    // balances: 0 when every amount landed in a place.
    qint64 reconciliation = 0;
    std::vector<MonthBar> chart;   // the twelve months up to the last, oldest first

    qint64 income() const;    // billed + reversed + other + credit received (less credit taken back)
    qint64 spending() const;  // expenses + credit refunded
};

Statement monthStatement(engine::Database& db, billing::Month month);
Statement yearStatement(engine::Database& db, int rocYear);

// The statement as CSV lines: a title line, then section, item, fund, amount on each line.
QList<QStringList> statementTable(const Statement& s);

}  // namespace books
