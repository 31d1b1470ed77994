/*
 * Formats amounts for print and adds up the rows of bills, receipts and arrears notices, working
 * each total out afresh on every call and giving 0 for no rows.
 */
#include "printing/documents.h"


namespace printing {

QString moneyText(qint64 amount) {
    // Built from the unsigned magnitude, so the most negative value has its digits too.
    quint64 magnitude = amount < 0 ? quint64(0) - quint64(amount) : quint64(amount);
    QString digits = QString::number(magnitude);
    // Commas go in from the right, so the positions still to come stay valid: 1234567 gets one at
    // 4, then at 1.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return amount < 0 ? u'-' + digits : digits;
}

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
// Sums what was received, not what the items charged.
qint64 Receipt::amount() const { return sum(items, [](const BillItem& i) { return i.paid; }); }
qint64 ArrearsNotice::total() const { return sum(months, [](const MonthOwed& m) { return m.amount; }); }

}  // namespace printing
