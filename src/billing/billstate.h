#pragma once
// The bill model: a receipt (house10) and its items (house11, K001 = J001) as every room reads
// them: the counter taking a payment, the arrears list, the papers, dalou-admin and check.
// Read with the row ids of the rows, so that a payment writes exactly the rows it was reckoned
// from. Nobody else reads house10 or house11 for money.

#include "billing/heading.h"
#include "billing/month.h"

#include "engine/database.h"

#include <QString>
#include <optional>
#include <vector>

namespace billing {

// The one rule for an item still owed: its outstanding amount (K013) above 0 and its mark
// (K014) empty after trimming blanks. An item marked 沖 (settled) or 廢 (voided) owes nothing,
// whatever K013 holds.
bool isOpen(qint64 outstanding, const QString& mark);

struct BillItemState {
    qint64 row = 0;      // the item's row id
    int number = 0;      // K002
    int year = 0;        // K003 (ROC)
    int month = 0;       // K004
    QString account;     // K007
    QString description; // K008
    qint64 amount = 0;       // K010
    qint64 received = 0;     // K011 as stored
    qint64 paid = 0;         // K012
    qint64 outstanding = 0;  // K013
    QString mark;            // K014 (沖 once settled)
    QString settledOn;       // K005
    QString accountCode;     // K006
    QString unitKey;         // K015
    bool open() const { return isOpen(outstanding, mark); }
    // What it still owes: K013 while open, else 0.
    qint64 owed() const { return open() ? outstanding : 0; }
};

struct BillState {
    qint64 serial = 0;   // J001
    qint64 row = 0;      // the receipt's row id (0: items without a receipt)
    QString issuedOn;    // J002
    QString dueOn;       // J014
    QString tenant;      // J005: the unit's 承租人 when the bill was issued
    QString unitNumber;  // the heading's 戶號 (the receipt's J008, else J003, when read without it)
    QString owner;       // the heading's 所有權人 (the receipt's J004, when read without it)
    QString unitKey;     // J015
    Heading stored;      // what the receipt itself carries (J006, J007, J008 else J003, J009, J004)
    Heading heading;     // as lists and papers show it: see HeadingReader
    QString method, collector, cheque, account;  // J010 to J013
    std::vector<BillItemState> items;  // oldest first: year, month, item number, table order
    int lastPayment = 0;  // the sequence of its last payment that stands (0: none), as read
    bool voided = false;  // 作廢 (billing/voids.h): owes nothing, on no paper
    // What the open items still owe.
    qint64 outstanding() const;
    // The month billed: that of its oldest item with a year and month.
    std::optional<Month> month() const;
};

// The bill with this serial number; an engine::Error when there is none. Without the heading,
// the units are not looked at (the payment rules need only the bill's own rows).
BillState readBill(engine::Database& db, qint64 serial, bool withHeading = true);

// Every bill of a unit (its key, J015), by serial.
std::vector<BillState> billsOfUnit(engine::Database& db, const QString& unitKey);

// The bills of a unit with something still owed, oldest first (by the month of their oldest
// open item, then serial).
std::vector<BillState> openBills(engine::Database& db, const QString& unitKey);

// What the open items of these bills still owe, together.
qint64 outstandingOf(const std::vector<BillState>& bills);

// The bills of a month, one at a time in serial order: every receipt with an item of that
// month, with those items in item order, each heading read as the bill comes; voided bills
// are left out. A month of any
// size is walked without holding more than one bill. With a unit key, only that unit's bills.
class MonthBillCursor {
public:
    MonthBillCursor(engine::Database& db, Month month, const QString& unitKey = QString());
    ~MonthBillCursor();
    MonthBillCursor(const MonthBillCursor&) = delete;
    MonthBillCursor& operator=(const MonthBillCursor&) = delete;
    // The next bill; false at the end.
    bool next(BillState& bill);

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace billing
