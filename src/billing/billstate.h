#pragma once
// A bill as the counter sees it when taking a payment: the receipt (house10) and its items
// (house11, K001 = J001) with what each has received and still owes, oldest first. Read with
// the row ids of the rows, so that a payment writes exactly the rows it was reckoned from.

#include "engine/database.h"

#include <QString>
#include <vector>

namespace billing {

struct BillItemState {
    qint64 row = 0;      // the item's row id
    int number = 0;      // K002
    int year = 0;        // K003 (ROC)
    int month = 0;       // K004
    QString account;     // K007
    QString description; // K008
    qint64 amount = 0;       // K010
    qint64 paid = 0;         // K012
    qint64 outstanding = 0;  // K013
    QString mark;            // K014 (沖 once settled)
    QString settledOn;       // K005
    // Something is still owed on it: K013 above 0 and no mark.
    bool open() const { return outstanding > 0 && mark.trimmed().isEmpty(); }
};

struct BillState {
    qint64 serial = 0;   // J001
    qint64 row = 0;      // the receipt's row id
    QString issuedOn;    // J002
    QString dueOn;       // J014
    QString unitNumber;  // J008, else J003
    QString owner;       // J004
    QString unitKey;     // J015
    QString method, collector, cheque, account;  // J010 to J013
    std::vector<BillItemState> items;  // oldest first: year, month, item number, table order
    // What the open items still owe.
    qint64 outstanding() const;
};

// The bill with this serial number; an engine::Error when there is none.
BillState readBill(engine::Database& db, qint64 serial);

// The bills of a unit (its key, J015) with something still owed, oldest first (by the month of
// their oldest open item, then serial).
std::vector<BillState> openBills(engine::Database& db, const QString& unitKey);

}  // namespace billing
