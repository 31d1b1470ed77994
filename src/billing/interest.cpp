#include "billing/interest.h"

#include <QRegularExpression>

namespace billing {

std::optional<int> parseInterestRate(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,3})(?:\\.([0-9]{1,2}))?$"));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int whole = m.captured(1).toInt();
    const int hundredths = m.captured(2).leftJustified(2, u'0').toInt();
    const int rate = whole * 100 + hundredths;
    if (rate > 100 * 100)
        return std::nullopt;
    return rate;
}

int interestDays(const QDate& due, const QDate& to) {
    if (!due.isValid() || !to.isValid() || to <= due)
        return 0;
    return int(due.daysTo(to));
}

qint64 interest(qint64 amount, const QDate& due, const QDate& to, int rateHundredths) {
    const int days = interestDays(due, to);
    if (amount <= 0 || rateHundredths <= 0 || days == 0)
        return 0;
    // In 128 bits: a large amount over many years at a high rate stays exact.
    const __int128 numerator = __int128(amount) * rateHundredths * days;
    const __int128 denominator = __int128(100) * 100 * 365;
    return qint64((numerator * 2 + denominator) / (denominator * 2));
}

}  // namespace billing
