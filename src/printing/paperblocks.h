#pragma once
// The blocks at the foot of the papers: how to pay, the bill's stub below its cut line (with
// the payment slip in it), and the receipt's payments, amount in capital numerals and seal box.
// Each says how tall it is, so that the paper keeps room for it, and draws itself in a box
// (millimetres on the sheet's current half).

#include "printing/documents.h"

#include <QRectF>

namespace printing {

class Sheet;

// 繳費方式: the bank account, then the office's hours and telephone; 0 when all are empty.
double howToPayHeight(const HowToPay& how);
void drawHowToPay(Sheet& sheet, const QRectF& boxMm, const HowToPay& how);

// The stub (存根聯) the office keeps when the bill is paid: below a dashed cut line, the unit,
// the month, the serial, the amount to pay and its due date, a box to sign in, and the payment
// slip (virtual account and store barcodes) when there is one.
double billStubHeight(const Bill& bill);
void drawBillStub(Sheet& sheet, const QRectF& boxMm, const Bill& bill);

// Under a receipt's items: every payment it covers (date, method, collector, cheque, amount),
// the amount in capital numerals, who received it and a box for the office's seal.
double receiptFootHeight(const Receipt& receipt);
void drawReceiptFoot(Sheet& sheet, const QRectF& boxMm, const Receipt& receipt);

}  // namespace printing
