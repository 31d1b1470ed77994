/*
 * Works out the sums and the hand-over sentence that the papers' plain structs offer. Nothing is
 * stored: each figure is added up from the rows when asked for, so it follows any change to them,
 * and an empty list gives 0.
 */
#include "printing/documents.h"

#include "calendar/money.h"


namespace printing {

QString moneyText(qint64 amount) { return calendar::moneyText(amount); }

namespace {
template <typename T, typename F>
qint64 sum(const std::vector<T>& rows, F value) {
    qint64 total = 0;
    for (const T& row : rows)
        total += value(row);
    return total;
}
}  // namespace

qint64 Bill::total() const { return sum(items, [](const BillItem& i) { return i.amount; }); }
qint64 Bill::paid() const { return sum(items, [](const BillItem& i) { return i.paid; }); }
qint64 Bill::outstanding() const { return sum(items, [](const BillItem& i) { return i.outstanding; }); }
qint64 Bill::earlierOwed() const { return sum(earlier, [](const MonthOwed& m) { return m.amount; }); }
qint64 Bill::amountDue() const { return outstanding() + earlierOwed(); }
// The payments decide the amount when there are any; the items' paid sums stand in only for a
// receipt without payments.
qint64 Receipt::amount() const {
    if (!payments.empty())
        return sum(payments, [](const ReceiptPayment& p) { return p.amount; });
    return sum(items, [](const BillItem& i) { return i.paid; });
}
// For 5,000 handed over with 3,000 put on this bill, the payment counts 5,000 if it settled no
// other bill, else 3,000. A received of 0 falls back to the amount.
qint64 Receipt::received() const {
    if (payments.empty())
        return amount();
    return sum(payments, [](const ReceiptPayment& p) { return p.otherBills.empty() && p.received > p.amount ? p.received : p.amount; });
}

// With amount 3,000, received 5,000 and credited 2,000, the sentence gives the 5,000 first, then
// 3,000 for this bill and 2,000 as credit. Other bills change it to the wording for part of a unit
// payment.
QString ReceiptPayment::handOverText() const {
    if (received <= amount)
        return QString();
    const QString which = sequence > 0 ? QStringLiteral("第 %1 次收款").arg(sequence) : QStringLiteral("本次收款");
    QStringList parts{QStringLiteral("本單 %1 元").arg(calendar::moneyText(amount))};
    if (!otherBills.empty()) {
        QStringList serials;
        for (qint64 s : otherBills)
            serials << QString::number(s);
        parts << QStringLiteral("另沖銷單據 %1").arg(serials.join(QStringLiteral("、")));
    }
    if (credited > 0)
        parts << QStringLiteral("轉為預收款 %1 元").arg(calendar::moneyText(credited));
    if (otherBills.empty())
        return QStringLiteral("%1收到 %2 元：%3").arg(which, calendar::moneyText(received), parts.join(QStringLiteral("，")));
    return QStringLiteral("%1為整戶收款 %2 元的一部分：%3（整戶收據另印）")
        .arg(which, calendar::moneyText(received), parts.join(QStringLiteral("，")));
}

qint64 ArrearsNotice::total() const { return sum(months, [](const MonthOwed& m) { return m.amount; }); }

}  // namespace printing
