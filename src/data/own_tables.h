#pragma once
// The tables of the program's own, beside the eleven (which keep their fields exactly): each
// later version adds its tables as one more schema step, so a database made earlier, or
// imported, gets them the first time they are needed.
//
// Step 1: billing_settings (one row: how a month's bills are reckoned) and an index of the
// receipt items by month and unit, which billing and the arrears list read by.
// Step 2: billing_payments and billing_payment_items (every payment taken on a bill, and what
// it did to each item, so that the last one can be taken back exactly).
// Step 3: change_log, the log of every insert, store and delete (data/change_log_table.h).
// Step 4: billing_channels, billing_unit_numbers and billing_reconciled_lines, the payment
// channels (data/channel_tables.h).
// Step 5: the committee's books: funds, money places, expenses, income and transfers
// (data/books_tables.h).
// Step 6: billing_papers and billing_receipt_numbers, what the papers say (data/paper_tables.h).
// Step 7: billing_credit, billing_unit_payments and billing_unit_payment_bills, and the
// follow-up settings of billing_settings (data/credit_tables.h).
// Step 8: billing_demands, the written demands (催告) of units in arrears.
// Step 9: change_log's row ids without AUTOINCREMENT on a file (data/change_log_table.h).
// Step 10: billing_billed and billing_voids (data/bill_tables.h).
// Step 11: dalou_counts, every table's row count (and a pool's per status) kept by storage, an
// index of the units by building, the pools' trimmed-status indexes on a file (data/counts_step.h).
// Step 12: an index of the items still owing something (the arrears list).
// Step 13: change_log's login field (on a server: the login and its roles).

#include "engine/tabledef.h"

namespace data {

// Adds the steps, in order, to the schema of the eleven tables.
void addOwnTables(engine::Schema& schema);

// The one row billing_settings starts with, as field name -> text.
QList<QPair<QString, QString>> defaultBillingSettings();

}  // namespace data
