#pragma once
// Exact fixed-point decimals (up to 32 digits, 10 after the point), kept as canonical text:
// no binary floating point ever touches the value, so 35.1 stays 35.1.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace engine::decimal {

constexpr int kMaxDigits = 32;
constexpr int kScale = 10;

// Canonical form of an operator's number: optional minus sign, digits, optional point and
// digits; leading zeros and trailing fractional zeros dropped ("035.10" -> "35.1", "-0" -> "0").
// Blanks around the text are ignored; an empty text stays empty. Nothing when the text is not
// a number or does not fit 32 digits with at most 10 after the point (never rounded; zeros
// after the tenth decimal are dropped).
std::optional<QString> canonical(const QString& text);

// Numeric comparison of two canonical texts (empty sorts first).
int compare(QStringView a, QStringView b);

// The exact product of two canonical texts, rounded half up (away from zero) to a whole number
// once, at the end: 47.45 x 10 = 474.5 -> 475. Nothing when a text is empty or the result does
// not fit 64 bits.
std::optional<qint64> roundedProduct(QStringView a, QStringView b);

}  // namespace engine::decimal
