#pragma once
// The payment slip of a bill: how to pay it without coming to the counter. The unit's virtual
// account for a bank or ATM transfer, and the three barcodes a convenience store scans, each with
// its text under it; a bill above the store limit carries a sentence to pay at the bank instead
// of the barcodes. The bill's layout gives the slip a box and the slip draws itself in it.

#include <QRectF>
#include <QString>
#include <QStringList>

namespace printing {

class Sheet;

struct PaymentSlip {
    qint64 amount = 0;        // what the slip asks for: the bill's 本期應繳合計
    QString virtualAccount;   // empty: no virtual account
    QStringList barcodes;     // the three store barcodes, or none
    QString storeNote;        // instead of the barcodes: why there are none (the store limit)
    bool empty() const { return virtualAccount.isEmpty() && barcodes.isEmpty() && storeNote.isEmpty(); }
};

// The height in millimetres the slip takes (0 for an empty one).
double paymentSlipHeight(const PaymentSlip& slip);
// Draws it in the box (millimetres on the sheet's current half), ruled above.
void drawPaymentSlip(Sheet& sheet, const QRectF& boxMm, const PaymentSlip& slip);

// The width of one module of the barcodes, in millimetres (10 mil).
constexpr double kBarModuleMm = 0.254;

}  // namespace printing
