#pragma once
// The tables of a unit's credit (預收款) and of payments taken on a unit rather than on one
// bill, and the two follow-up settings added to billing_settings (the interest rate and the
// days a demand gives). One schema step adds them all.

#include "engine/tabledef.h"

namespace data {

// billing_credit: one row per credit movement. A lot (kind 預收 or 移入) is credit coming in;
// a draw (扣抵, 退款 or 移轉) takes from one lot, named by `lot`. What a lot still holds is its
// amount less its standing draws. A movement taken back stays, marked with when and where.
engine::TableDef creditTable();
// billing_unit_payments: one row per payment taken on a unit (over several bills, with what
// was left kept as credit, or as prepayment with no bill) and per refund or move of credit.
engine::TableDef unitPaymentsTable();
// billing_unit_payment_bills: the bill payments (billing_payments rows) a unit payment made.
engine::TableDef unitPaymentBillsTable();

// The step: the three tables, their indexes, and the settings' two new fields on a database
// whose billing_settings was made without them.
engine::SchemaStep creditStep();

// billing_demands: one row per written demand (催告) printed for a unit in arrears: its date,
// its deadline, the periods and the amount it named. Its own step, after the credit's.
engine::TableDef demandsTable();
engine::SchemaStep demandsStep();

}  // namespace data
