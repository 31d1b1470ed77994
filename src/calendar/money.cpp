/*
 * Turns whole amounts into text, with separators or in capital numerals. Both forms work on the
 * unsigned magnitude and add the sign at the end, so the lowest qint64 needs no special case.
 */
#include "calendar/money.h"

namespace calendar {
namespace {

// The unsigned size of an amount, so that the most negative value has its digits too.
quint64 magnitude(qint64 amount) { return amount < 0 ? quint64(0) - quint64(amount) : quint64(amount); }

}  // namespace

QString moneyText(qint64 amount) {
    QString digits = QString::number(magnitude(amount));
    // Works from the right, so an insertion does not shift the places still to come: 1234567 gets
    // commas at 4 and then 1.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return amount < 0 ? u'-' + digits : digits;
}

QString countText(qint64 count) {
    return count > -10000 && count < 10000 ? QString::number(count) : moneyText(count);
}

QString capitalAmount(qint64 amount) {
    static const QString kDigits = QStringLiteral("零壹貳參肆伍陸柒捌玖");
    static const QString kPlaces[] = {QString(), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟")};
    static const QString kGroups[] = {QString(), QStringLiteral("萬"), QStringLiteral("億"), QStringLiteral("兆"),
                                      QStringLiteral("京")};
    quint64 rest = magnitude(amount);
    if (rest == 0)
        return QStringLiteral("新臺幣零元整");
    // Groups of four digits from the lowest: 1,234,567 is 123 萬 4567.
    int groups[5] = {};
    int count = 0;
    for (; rest > 0; rest /= 10000)
        groups[count++] = int(rest % 10000);
    QString text;
    bool zeroPending = false;  // a run of zeros since the last digit written
    for (int g = count - 1; g >= 0; --g) {
        const int group = groups[g];
        if (group == 0) {
            // A group of zeros writes no group name, only a pending 零: 100000001 gives 壹億零壹.
            zeroPending = !text.isEmpty();
            continue;
        }
        for (int place = 3; place >= 0; --place) {
            int power = 1;
            for (int i = 0; i < place; ++i)
                power *= 10;
            const int digit = group / power % 10;
            if (digit == 0) {
                zeroPending = zeroPending || !text.isEmpty();
                continue;
            }
            // A run of zeros becomes one 零, written only when another digit follows. In 10010 the
            // two zeros after 壹萬 give one 零 before 壹拾, and the last zero gives none.
            if (zeroPending)
                text += u'零';
            zeroPending = false;
            text += kDigits[digit] + kPlaces[place];
        }
        text += kGroups[g];
    }
    return QStringLiteral("新臺幣") + (amount < 0 ? QStringLiteral("負") : QString()) + text + QStringLiteral("元整");
}

}  // namespace calendar
