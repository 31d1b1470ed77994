#pragma once
// Check digits of virtual accounts, as data: the weights laid over the digits, the modulus of
// their weighted sum, and the digit each remainder gives. A bank's sheet names these three,
// so an office can follow any bank without a change to the program.
//
// The forms a setting is written in:
//   none                           no check digit
//   mod11                          weights 1-9,0,1-5 from the left, modulus 11, remainder r
//                                  giving 11 - x where x is 11 for r = 1, 10 for r = 0, else r
//   weights=W,W,...;mod=M;digits=D,D,...[;from=right]
//                                  the general form: the weights (repeated when the number is
//                                  longer), the modulus (2 to 99), and for each remainder 0 to
//                                  M-1 its check digit; the weights start at the leftmost digit
//                                  unless from=right

#include <QString>
#include <optional>
#include <vector>

namespace billing {

struct CheckMethod {
    bool none = true;
    std::vector<int> weights;
    int modulus = 10;
    std::vector<int> digits;  // digits[r]: the check digit of remainder r
    bool fromRight = false;
    QString text;             // the setting as written (none, mod11 or the general form)

    // The check digit of a number given without it (digits only).
    int checkDigit(const QString& digitsWithoutCheck) const;
    // Whether the last digit of a whole number is its check digit (always, for none).
    bool passes(const QString& number) const;
};

// Reads a setting's text; on a fault, nothing and `why` says what is wrong.
std::optional<CheckMethod> parseCheckMethod(const QString& text, QString* why = nullptr);

}  // namespace billing
