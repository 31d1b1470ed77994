#pragma once
// The statement of the committee's books on one A4 page for the notice board: the funds with
// their opening balance, income, spending, transfers and closing balance; income by account and
// spending by category side by side; each money place's balance; arrears, credit and the
// reconciliation line; a bar chart of the twelve months' income and spending; lines to sign.
// And the daily cash report (收款日報) on half a page, to be signed at the hand-over of the cash.

#include "books/cashreport.h"
#include "books/statement.h"

namespace printing {

class Sheet;

// Draws the statement on a page of its own.
void drawStatement(Sheet& sheet, const books::Statement& statement, const QString& community);
// Draws the day's report from the next half page on; returns the halves it took.
int drawCashReport(Sheet& sheet, const books::CashReport& report, const QString& community);

}  // namespace printing
