#pragma once
// The receipt of one payment taken on a unit (整戶收款): every bill it settled, item by item,
// with what it put on each, and what it kept as the unit's credit; printed twice, as a bill's
// receipt is (the resident's copy and the office's).

#include "printing/documents.h"

#include <QString>
#include <vector>

namespace printing {

class Sheet;

struct UnitReceiptLine {
    qint64 serial = 0;    // the bill
    calendar::Month month;
    QString account, description;
    qint64 amount = 0;    // what the payment put on the item
};

struct UnitReceipt {
    UnitHeading heading;
    QString paidOn;       // ROC date text
    QString method, collector, cheque, account;
    qint64 amount = 0;    // the whole payment
    qint64 credited = 0;  // of it, kept as credit (預收款)
    std::vector<UnitReceiptLine> lines;
    QString bills() const;  // "7、8"
};

int drawUnitReceipt(Sheet& sheet, const UnitReceipt& receipt);

}  // namespace printing
