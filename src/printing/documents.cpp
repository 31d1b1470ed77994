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
qint64 Receipt::amount() const {
    if (!payments.empty())
        return sum(payments, [](const ReceiptPayment& p) { return p.amount; });
    return sum(items, [](const BillItem& i) { return i.paid; });
}
qint64 ArrearsNotice::total() const { return sum(months, [](const MonthOwed& m) { return m.amount; }); }

}  // namespace printing
