#pragma once
// What the printed papers say, as plain values: a bill (繳費通知單), a receipt (收據) and an
// arrears notice (催繳通知). The layouts draw these and know no table; the readers in
// printdata/ fill them from storage.

#include "calendar/roc.h"
#include "printing/slip.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace printing {

// Whole dollars with thousands separators: 1234567 -> "1,234,567", -1200 -> "-1,200".
QString moneyText(qint64 amount);

// The heading every paper of a unit carries.
struct UnitHeading {
    QString community;   // 社區名稱
    QString building;    // 棟別
    QString unitNumber;  // 戶號
    QString address;     // 座落地址
    QString owner;       // 所有權人
    QString tenant;      // 承租人: empty when the unit has none
};

// How to pay, printed on bills and arrears notices: the office's bank account, its hours and
// telephone. Empty texts are left out; nothing is printed when all are empty.
struct HowToPay {
    QString bank, accountName, accountNumber, officeHours, telephone;
    bool empty() const {
        return bank.isEmpty() && accountName.isEmpty() && accountNumber.isEmpty() && officeHours.isEmpty()
               && telephone.isEmpty();
    }
};

struct MonthOwed {
    calendar::Month month;
    qint64 amount = 0;
};

struct BillItem {
    int number = 0;        // 項次
    calendar::Month month;        // the item's year and month
    QString account;       // 科目名稱
    QString description;   // 摘要
    qint64 amount = 0;     // 應收金額
    qint64 paid = 0;       // 已收金額
    qint64 outstanding = 0;  // 未收金額
    QString settledOn;     // 銷帳日期 (ROC text), empty while open
};

// One receipt of the receipts tables as a bill to hand out.
struct Bill {
    qint64 serial = 0;  // 單據流水號
    UnitHeading heading;
    calendar::Month month;     // the month billed
    QString issuedOn;   // 開立日期 (ROC text as stored)
    QString dueOn;      // 繳費期限 (ROC text as stored)
    std::vector<BillItem> items;
    // 前期未繳: what the unit still owes on earlier months (its other bills), oldest first.
    std::vector<MonthOwed> earlier;
    qint64 creditUsed = 0;  // 預收款扣抵: what the unit's credit settled on it (part of paid())
    HowToPay howToPay;
    PaymentSlip slip;   // how to pay it at a bank or a store; empty when no channel is set
    qint64 total() const;        // sum of the items' amounts
    qint64 paid() const;         // sum already received
    qint64 outstanding() const;  // sum still owed
    qint64 earlierOwed() const;  // 前期未繳 in all
    qint64 amountDue() const;    // 本期應繳合計: what is still owed on it and on the earlier months
};

// One payment a receipt covers.
struct ReceiptPayment {
    int sequence = 0;   // the bill's 1st, 2nd... payment
    QString paidOn;     // 收款日期 (ROC text)
    QString method;     // 繳款方式
    QString collector;  // 收款人
    QString cheque;     // 支票號碼
    QString account;    // 支票帳號
    qint64 amount = 0;  // what it put on this bill
    // When more was handed over than it put on the bill (a payment kept the rest as credit, or
    // was one payment over the unit's bills): all that was handed over, what of it became credit
    // (預收款) and the other bills it settled. 0 and none: the amount was all.
    qint64 received = 0;
    qint64 credited = 0;
    std::vector<qint64> otherBills;
    // The words saying so, under the payments ("第 1 次收款收到 5,000 元：…"); empty when the
    // amount was all.
    QString handOverText() const;
};

// A receipt for what has been received on a bill: the items with something received and every
// payment it covers, printed twice (the resident's copy and the office's).
struct Receipt {
    qint64 serial = 0;
    qint64 number = 0;  // 收據號碼: the receipt's own number (0: not numbered)
    int payment = 0;    // the bill's payment it is for (1, 2, ...); 0: all received on the bill
    UnitHeading heading;
    std::vector<BillItem> items;  // the items settled, wholly or in part
    std::vector<ReceiptPayment> payments;  // first to last
    QString printedOn;  // 列印日期: the day it is printed (ROC text)
    qint64 amount() const;  // the payments' sum (without payments: received on the items)
    // What the receipt acknowledges as received: the payments' sum with the credit a payment
    // on this bill alone kept; of a payment over several bills only this bill's part (the
    // unit's own receipt acknowledges the whole).
    qint64 received() const;
};

// One item a unit still owes, for the notice's breakdown.
struct OwedItem {
    calendar::Month month;
    QString account;  // 科目
    qint64 amount = 0;
};

// A unit in arrears: the months with something outstanding, oldest first, and each item owed.
struct ArrearsNotice {
    UnitHeading heading;
    QDate asOf;      // the bills due before this day are counted
    QDate noticeOn;  // 通知日期
    QDate payBy;     // 繳款期限: so many days after the notice (a setting)
    std::vector<MonthOwed> months;
    std::vector<OwedItem> items;  // by month, then kind
    HowToPay howToPay;
    qint64 total() const;
};

}  // namespace printing
