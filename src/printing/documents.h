#pragma once
// What the printed papers say, as plain values: a bill (繳費通知單), a receipt (收據) and an
// arrears notice (催繳通知). The layouts draw these and know no table; the readers in
// printdata/ fill them from storage.

#include "billing/month.h"
#include "printing/slip.h"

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
};

struct BillItem {
    int number = 0;        // 項次
    billing::Month month;        // the item's year and month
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
    billing::Month month;     // the month billed
    QString issuedOn;   // 開立日期 (ROC text as stored)
    QString dueOn;      // 繳費期限 (ROC text as stored)
    std::vector<BillItem> items;
    PaymentSlip slip;   // how to pay it at a bank or a store; empty when no channel is set
    qint64 total() const;        // sum of the items' amounts
    qint64 paid() const;         // sum already received
    qint64 outstanding() const;  // sum still owed
};

// A receipt for what has been received on a bill: the items with something received.
struct Receipt {
    qint64 serial = 0;
    int payment = 0;    // the bill's payment it is for (1, 2, ...); 0: all received on the bill
    UnitHeading heading;
    std::vector<BillItem> items;  // the items settled, wholly or in part
    QString method;     // 繳款方式
    QString collector;  // 收款人
    QString cheque;     // 支票號碼
    QString account;    // 支票帳號
    QString paidOn;     // 收款日期: the latest settling date of the items
    qint64 amount() const;  // sum received on the items
};

struct MonthOwed {
    billing::Month month;
    qint64 amount = 0;
};

// A unit in arrears: the months with something outstanding, oldest first.
struct ArrearsNotice {
    UnitHeading heading;
    billing::Month asOf;  // months up to and including this one are counted
    std::vector<MonthOwed> months;
    qint64 total() const;
};

}  // namespace printing
