#include "billing/interest.h"

#include <QRegularExpression>
#include <algorithm>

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
    return interest(std::vector<OwedSpan>{{due, 0, amount, interestDays(due, to)}}, rateHundredths);
}

std::vector<OwedSpan> owedSpans(qint64 owedNow, std::vector<ItemPayment> payments, const QDate& due, const QDate& to) {
    const int days = interestDays(due, to);
    if (days == 0)
        return {{due, 0, owedNow, 0}};
    // Only what was paid after the due date was ever owed late: at the due date the item owed
    // what it owes now and every such payment.
    std::erase_if(payments, [&](const ItemPayment& p) { return !p.on.isValid() || p.on <= due || p.amount == 0; });
    std::stable_sort(payments.begin(), payments.end(), [](const ItemPayment& a, const ItemPayment& b) { return a.on < b.on; });
    qint64 owed = owedNow;
    for (const ItemPayment& p : payments)
        owed += p.amount;
    std::vector<OwedSpan> spans{{due, 0, owed, 0}};
    for (const ItemPayment& p : payments) {
        // A payment on the day reckoned to is in: the claim asks for what is still owed at the
        // end of that day (a payment taken at the counter today is not asked for again).
        if (p.on > to)
            break;
        owed -= p.amount;
        if (spans.back().from == p.on) {  // two payments on one day: one stretch
            spans.back().paid += p.amount;
            spans.back().amount = owed;
        } else {
            spans.push_back({p.on, p.amount, owed, 0});
        }
    }
    for (size_t i = 0; i < spans.size(); ++i) {
        const QDate end = i + 1 < spans.size() ? spans[i + 1].from : to;
        spans[i].days = spans[i].amount > 0 ? int(spans[i].from.daysTo(end)) : 0;
    }
    return spans;
}

qint64 interest(const std::vector<OwedSpan>& spans, int rateHundredths) {
    if (rateHundredths <= 0)
        return 0;
    // In 128 bits: a large amount over many years at a high rate stays exact.
    __int128 amountDays = 0;
    for (const OwedSpan& s : spans)
        if (s.amount > 0 && s.days > 0)
            amountDays += __int128(s.amount) * s.days;
    if (amountDays == 0)
        return 0;
    const __int128 numerator = amountDays * rateHundredths;
    const __int128 denominator = __int128(100) * 100 * 365;
    return qint64((numerator * 2 + denominator) / (denominator * 2));
}

}  // namespace billing
