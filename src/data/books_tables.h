#pragma once
// The committee's books, in tables of the program's own (one schema step):
//
// books_funds          the two funds, 管理費 (running costs) and 公共基金 (the reserve)
// books_places         where the office keeps money: the cash box, each bank account, the
//                      公共基金 account; each belongs to a fund and may start with an opening balance
// books_fund_codes     which fund the income of a billed account code (K006) goes to
// books_categories     the office's list of expense and other-income categories, with their codes
// books_method_places  which place a payment's method lands in, where the office chose one
// books_entries        every expense, other income and transfer, with its voucher number; a void
//                      keeps the row and adds who, when and why
// books_counters       the voucher number sequence
//
// Days are kept as ROC text with a three-digit year ("115/01/05"), so that they sort and compare
// as text on every storage.

#include "engine/tabledef.h"

namespace data {

std::vector<engine::TableDef> booksTables();
// Writes the first rows: the two funds, the default categories, the codes 4101 to 4105 to 管理費
// and the voucher counter.
void writeBooksDefaults(engine::Database& db);

}  // namespace data
