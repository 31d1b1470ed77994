#include "printing/documents.h"

#include <QRegularExpression>

namespace printing {

std::optional<RocMonth> parseRocMonth(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,3})\\s*(?:/|年)\\s*(\\d{1,2})\\s*月?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // 年 goes with 月 and / without it.
    const bool chinese = text.contains(u'年');
    if (chinese != text.contains(u'月'))
        return std::nullopt;
    const RocMonth month{m.captured(1).toInt(), m.captured(2).toInt()};
    if (month.year < 1 || month.month < 1 || month.month > 12)
        return std::nullopt;
    return month;
}

QString rocMonthText(RocMonth month) { return QStringLiteral("%1年%2月").arg(month.year).arg(month.month); }

QString moneyText(qint64 amount) {
    // Built from the unsigned magnitude, so the most negative value has its digits too.
    quint64 magnitude = amount < 0 ? quint64(0) - quint64(amount) : quint64(amount);
    QString digits = QString::number(magnitude);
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
qint64 Receipt::amount() const { return sum(items, [](const BillItem& i) { return i.paid; }); }
qint64 ArrearsNotice::total() const { return sum(months, [](const MonthOwed& m) { return m.amount; }); }

}  // namespace printing
