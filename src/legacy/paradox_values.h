#pragma once
// Turns the raw bytes of a field into the value it holds. Nothing is changed silently: a value
// that cannot be taken as it stands says what is wrong and what a lenient reading makes of it.

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace legacy {

// A long integer: four bytes, most significant first, with the sign bit flipped. Four zero
// bytes mean the field is empty (not -2147483648).
std::optional<qint32> longValue(QByteArrayView bytes);

struct Value {
    QString text;     // the value as taken (exactly, or as repaired when `problem` is set)
    QString problem;  // empty when the bytes were taken exactly; otherwise what is wrong
    QString repair;   // what a lenient reading did about it
    bool ok() const { return problem.isEmpty(); }
};

// A BCD field of 17 bytes: a sign and decimal-count byte (0x80 set for a positive number),
// then 32 digits, one per half byte, the last `decimals` of them after the point; a negative
// number has its digits complemented. All zero bytes mean empty. The text is the plain decimal
// form ("35.25", "-3", "0.5"), exact to the last digit; a damaged value is empty when repaired.
Value bcdValue(QByteArrayView bytes, int decimals);

// An alpha field: code page 950 bytes up to the first zero byte. A text whose bytes are not
// code page 950 (half a character at the end, a pair with no character, a stray byte), or with
// bytes after the zero that ends it, is repaired by cutting the half character and putting "?"
// for what cannot be read.
Value alphaValue(QByteArrayView bytes);

// The bytes in hex, "A4 A4 A8", for reports.
QString hex(QByteArrayView bytes);

}  // namespace legacy
