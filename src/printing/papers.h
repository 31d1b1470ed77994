#pragma once
// The three papers, drawn from the next half page on. Each returns the halves it took (more
// than one when its table runs over).

#include "printing/documents.h"

namespace printing {

class Sheet;

// 繳費通知單: the month, serial, issue and due dates, the unit's heading (its tenant too), each
// item with its amount, then this month's total, paid and still owed, 前期未繳 (each earlier
// month still owed and their sum), 本期應繳合計 and the due date; how to pay; and below a cut
// line the stub the office keeps, with the payment slip.
int drawBill(Sheet& sheet, const Bill& bill);
// 收據: its own number, the serial, the unit's heading, the items settled with what was received
// on each, every payment it covers (date, method, collector, cheque, amount), the amount in
// capital numerals and a box for the office's seal; drawn twice, the resident's copy and the
// office's.
int drawReceipt(Sheet& sheet, const Receipt& receipt);
// 催繳通知: its date, the month counted up to and the deadline to pay, the unit's heading, each
// item owed by month and kind, the total, and how to pay.
int drawArrearsNotice(Sheet& sheet, const ArrearsNotice& notice);

}  // namespace printing
