/*
 * Works out and tests check digits by a weighted sum: each digit times its weight, the sum's
 * remainder by the modulus, and a table that turns the remainder into the check digit.
 * parseCheckMethod builds the method from its text and refuses incomplete ones; checkDigit relies
 * on that, as it looks up weights and table without testing their sizes against the modulus.
 * passes splits off the last digit and compares it with what checkDigit gives for the rest.
 */
#include "billing/checkdigit.h"

#include <QStringList>

namespace billing {
namespace {

// Both bounds are allowed. One bad part fails the whole list, and so does an empty text, which
// splits into one empty part.
std::optional<std::vector<int>> numbers(const QString& list, int low, int high) {
    std::vector<int> out;
    for (const QString& part : list.split(u',')) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n < low || n > high)
            return std::nullopt;
        out.push_back(n);
    }
    return out;
}

std::optional<CheckMethod> fail(QString* why, const QString& text) {
    if (why)
        *why = text;
    return std::nullopt;
}

}  // namespace

// The number must hold digits only; passes makes sure of that before calling. -1 means there is no
// check digit.
int CheckMethod::checkDigit(const QString& number) const {
    if (none || weights.empty())
        return -1;
    long long sum = 0;
    const qsizetype n = number.size();
    for (qsizetype i = 0; i < n; ++i) {
        // The weights run from the chosen end and start over when used up. With weights 1,2 and
        // modulus 10, 1234 sums to 1+4+3+8 = 16 from the left, remainder 6, and to 4+6+2+2 = 14
        // from the right, remainder 4.
        const qsizetype place = fromRight ? n - 1 - i : i;
        sum += (long long)weights[size_t(i) % weights.size()] * number[place].digitValue();
    }
    return digits[size_t(sum % modulus)];
}

bool CheckMethod::passes(const QString& number) const {
    // isDigit also accepts the digits of other scripts, such as full-width ones; the bound keeps
    // to ASCII.
    for (QChar c : number)
        if (!c.isDigit() || c.unicode() > 0x7f)
            return false;
    if (none)
        return !number.isEmpty();
    // One digit for the number and one for its check digit are the least that can be tested.
    if (number.size() < 2)
        return false;
    // With mod11, 10 passes: the 1 gives a sum of 1, and remainder 1 stands for 0.
    return checkDigit(number.left(number.size() - 1)) == number.back().digitValue();
}

std::optional<CheckMethod> parseCheckMethod(const QString& given, QString* why) {
    const QString text = given.trimmed();
    CheckMethod m;
    m.text = text;
    if (text.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
        m.text = QStringLiteral("none");
        return m;
    }
    m.none = false;
    if (text.compare(QLatin1String("mod11"), Qt::CaseInsensitive) == 0) {
        m.text = QStringLiteral("mod11");
        // Fifteen weights cover a 16-digit account without its check digit; a 14-digit one uses
        // the first 13.
        m.weights = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5};
        m.modulus = 11;
        // r = 1 -> x = 11 -> 0; r = 0 -> x = 10 -> 1; else 11 - r.
        m.digits = {1, 0, 9, 8, 7, 6, 5, 4, 3, 2, 1};
        return m;
    }
    bool haveWeights = false, haveMod = false, haveDigits = false;
    // The parts may come in any order, and an empty one, as after a closing semicolon, is skipped.
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        // Without an equals sign the whole part is taken as the key with an empty value, so a bare
        // weights is refused for its value.
        const QString key = part.left(eq).trimmed().toLower(), value = eq < 0 ? QString() : part.mid(eq + 1).trimmed();
        if (key == QLatin1String("weights")) {
            const auto w = numbers(value, 0, 99);
            if (!w || w->empty())
                return fail(why, QStringLiteral("檢查碼的權數要寫成以逗號分開的 0 到 99 的整數：「%1」").arg(value));
            m.weights = *w;
            haveWeights = true;
        } else if (key == QLatin1String("mod")) {
            bool ok = false;
            m.modulus = value.toInt(&ok);
            if (!ok || m.modulus < 2 || m.modulus > 99)
                return fail(why, QStringLiteral("檢查碼的模數要是 2 到 99 的整數：「%1」").arg(value));
            haveMod = true;
        } else if (key == QLatin1String("digits")) {
            const auto d = numbers(value, 0, 9);
            if (!d)
                return fail(why, QStringLiteral("檢查碼的對照要寫成以逗號分開的 0 到 9 的數字：「%1」").arg(value));
            m.digits = *d;
            haveDigits = true;
        } else if (key == QLatin1String("from")) {
            if (value.compare(QLatin1String("right"), Qt::CaseInsensitive) == 0)
                m.fromRight = true;
            else if (value.compare(QLatin1String("left"), Qt::CaseInsensitive) != 0)
                return fail(why, QStringLiteral("檢查碼的方向要寫 left 或 right：「%1」").arg(value));
        } else {
            return fail(why, QStringLiteral("檢查碼方式要寫 none、mod11 或 weights=…;mod=…;digits=…：「%1」").arg(text));
        }
    }
    // from may be left out and then means left; the other three are required.
    if (!haveWeights || !haveMod || !haveDigits)
        return fail(why, QStringLiteral("檢查碼方式要寫 none、mod11 或 weights=…;mod=…;digits=…：「%1」").arg(text));
    // Can only be tested after the loop, since digits may come before mod. Modulus 10 needs ten
    // digits, for remainders 0 to 9; with fewer, checkDigit would read past the table.
    if (int(m.digits.size()) != m.modulus)
        return fail(why, QStringLiteral("檢查碼的對照要有模數那麼多個數字（每個餘數 0 到 %1 一個），寫了 %2 個")
                             .arg(m.modulus - 1).arg(m.digits.size()));
    return m;
}

}  // namespace billing
