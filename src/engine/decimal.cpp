/*
 * Handles decimal numbers as digit text. canonical() turns typed input into the one spelling each
 * value has, and compare() and roundedProduct() rely on that spelling without checking it again,
 * so raw input has to pass through canonical() first. Both cut their arguments into sign, whole
 * part and fraction with split() and then work on the digits, with no state kept between calls.
 */
#include "engine/decimal.h"

#include <limits>
#include <vector>

namespace engine::decimal {
namespace {

struct Parts {
    bool negative = false;
    QString whole;     // no leading zeros; "" for zero
    QString fraction;  // no trailing zeros
};

Parts split(QStringView canon) {
    Parts p;
    if (canon.startsWith(u'-')) {
        p.negative = true;
        canon = canon.mid(1);
    }
    qsizetype dot = canon.indexOf(u'.');
    p.whole = (dot < 0 ? canon : canon.left(dot)).toString();
    // Zero becomes an empty whole part, so 0.5 has fewer whole digits than 1.2 and
    // compareMagnitude() can go by length.
    if (p.whole == QLatin1String("0"))
        p.whole.clear();
    if (dot >= 0)
        p.fraction = canon.mid(dot + 1).toString();
    return p;
}

// Without leading zeros the longer whole part is the larger number: 10 beats 9, though plain text
// order would say otherwise. Text order decides only between equal lengths.
int compareMagnitude(const Parts& a, const Parts& b) {
    if (a.whole.size() != b.whole.size())
        return a.whole.size() < b.whole.size() ? -1 : 1;
    if (int c = a.whole.compare(b.whole))
        return c < 0 ? -1 : 1;
    if (int c = a.fraction.compare(b.fraction))  // no trailing zeros: plain text order works
        return c < 0 ? -1 : 1;
    return 0;
}

}  // namespace

// Three outcomes: no value for a refused text, an empty string for a blank one, otherwise the
// canonical number. Callers have to tell the first two apart.
std::optional<QString> canonical(const QString& input) {
    QString text = input.trimmed();
    if (text.isEmpty())
        return QString();
    bool negative = false;
    qsizetype i = 0;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        i = 1;
    }
    QString whole, fraction;
    bool seenDot = false, seenDigit = false;
    for (; i < text.size(); ++i) {
        QChar c = text[i];
        // Only the ASCII digits count; other scripts' digits, exponents and grouping commas end in
        // a refusal.
        if (c >= u'0' && c <= u'9') {
            (seenDot ? fraction : whole).append(c);
            seenDigit = true;
        } else if (c == u'.' && !seenDot) {
            seenDot = true;
        } else {
            return std::nullopt;
        }
    }
    // Refuses "-" and "." alone, while ".5" and "5." pass and become "0.5" and "5".
    if (!seenDigit)
        return std::nullopt;

    // The field keeps ten decimal places: zeros beyond them are dropped, any other digit there
    // would be lost, so the number is refused rather than rounded.
    if (fraction.size() > kScale) {
        for (qsizetype k = kScale; k < fraction.size(); ++k)
            if (fraction[k] != u'0')
                return std::nullopt;
        fraction.truncate(kScale);
    }
    while (whole.size() > 1 && whole[0] == u'0')
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    while (!fraction.isEmpty() && fraction.back() == u'0')
        fraction.chop(1);
    // Leaves 22 digits before the point. The check comes after leading zeros are gone, so they
    // don't use up the room.
    if (whole.size() > kMaxDigits - kScale)
        return std::nullopt;

    QString out = whole;
    if (!fraction.isEmpty())
        out += u'.' + fraction;
    if (negative && out != QLatin1String("0"))
        out.prepend(u'-');
    return out;
}

std::optional<qint64> roundedProduct(QStringView a, QStringView b) {
    if (a.isEmpty() || b.isEmpty())
        return std::nullopt;
    const Parts pa = split(a), pb = split(b);
    const QString da = pa.whole + pa.fraction, db = pb.whole + pb.fraction;
    // The product is worked out on whole numbers and the point put back by position: 47.45 x 10
    // multiplies 4745 by 10 to 47450 with scale 2, so 474 is kept and the first dropped digit, 5,
    // lifts it to 475.
    const qsizetype scale = pa.fraction.size() + pb.fraction.size();
    // Schoolbook multiplication, least significant digit first.
    std::vector<int> digits(size_t(da.size() + db.size() + 1), 0);
    for (qsizetype i = 0; i < da.size(); ++i)
        for (qsizetype j = 0; j < db.size(); ++j)
            digits[size_t((da.size() - 1 - i) + (db.size() - 1 - j))] +=
                (da[i].unicode() - u'0') * (db[j].unicode() - u'0');
    // Columns hold plain sums until here; the carries have to be settled before any digit is read.
    for (size_t k = 0; k + 1 < digits.size(); ++k) {
        digits[k + 1] += digits[k] / 10;
        digits[k] %= 10;
    }
    // The whole part, then one more when the first dropped digit is 5 or more.
    using Wide = unsigned __int128;
    Wide whole = 0;
    // Checking after each digit keeps the running value far below the 128-bit limit, however long
    // the product is.
    for (size_t k = digits.size(); k-- > size_t(scale);) {
        whole = whole * 10 + unsigned(digits[k]);
        if (whole > Wide(std::numeric_limits<qint64>::max()))
            return std::nullopt;
    }
    if (scale > 0 && digits[size_t(scale - 1)] >= 5)
        ++whole;
    // Rounding up can push the largest 64-bit value one too far, hence a second check. The sign
    // goes on last, and a magnitude within this limit can always be negated.
    if (whole > Wide(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    const qint64 out = qint64(whole);
    return pa.negative != pb.negative ? -out : out;
}

int compare(QStringView a, QStringView b) {
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() == b.isEmpty() ? 0 : (a.isEmpty() ? -1 : 1);
    Parts pa = split(a), pb = split(b);
    // Canonical text has no negative zero, so differing signs settle the order.
    if (pa.negative != pb.negative)
        return pa.negative ? -1 : 1;
    int c = compareMagnitude(pa, pb);
    // Among negatives the larger magnitude is the smaller number: -2 sorts before -1.
    return pa.negative ? -c : c;
}

}  // namespace engine::decimal
