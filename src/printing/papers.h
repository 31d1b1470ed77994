#pragma once
// The three papers, drawn from the next half page on. Each returns the halves it took (more
// than one when its table runs over).

#include "printing/documents.h"

namespace printing {

class Sheet;

// 繳費通知單: the month, serial, issue and due dates, the unit's heading, each item with its
// amount, then the total, what is already paid and what is still owed.
int drawBill(Sheet& sheet, const Bill& bill);
// 收據: the serial and the date received, the unit's heading, the items settled with what was
// received on each, then the amount, method, collector and, for a cheque, its number and account.
int drawReceipt(Sheet& sheet, const Receipt& receipt);
// 催繳通知: the month counted up to, the unit's heading, each month owed with its amount, the total.
int drawArrearsNotice(Sheet& sheet, const ArrearsNotice& notice);

}  // namespace printing
