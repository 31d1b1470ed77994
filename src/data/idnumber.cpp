#include "data/idnumber.h"

#include "engine/cp950.h"

namespace data {
namespace {

// The letters in the order of their values 10 to 35 (not alphabetical: I and O come last).
constexpr char kCapitals[] = "ABCDEFGHJKLMNPQRSTUVXYWZIO";
constexpr char kSmall[] = "abcdefghjklmnpqrstuvxywzio";

// The letter's value 10 to 35, or -1 when the character is not one of the 26 letters.
int letterValue(QChar c) {
    if (c.unicode() > 0x7f)
        return -1;
    const char ch = char(c.unicode());
    for (int i = 0; i < 26; ++i) {
        if (kCapitals[i] == ch || kSmall[i] == ch)
            return i + 10;
    }
    return -1;
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

bool CheckIdNumber(const QString& text) {
    if (text.isEmpty())
        return false;
    const int letter = letterValue(text.at(0));
    if (letter < 0)
        return false;
    if (engine::cp950::byteLength(text) != 10)
        return false;
    // Ten bytes but fewer than ten characters means a double-byte character among the digits.
    if (text.size() != 10 || text.contains(QLatin1Char(' ')))
        return false;
    if (text.at(1) != QLatin1Char('1') && text.at(1) != QLatin1Char('2'))
        return false;
    for (int i = 2; i < 10; ++i) {
        if (!isAsciiDigit(text.at(i)))
            return false;
    }

    // Weights: the letter's tens digit 1 and units digit 9, then 8 down to 1 for the second to
    // ninth characters, and 1 for the check digit.
    int sum = letter / 10 + (letter % 10) * 9;
    for (int i = 1; i < 9; ++i)
        sum += (9 - i) * (text.at(i).unicode() - '0');
    sum += text.at(9).unicode() - '0';
    return sum % 10 == 0;
}

}  // namespace data
