#pragma once
// Code page 950 (Big5 as Windows writes it): the only text the tables can hold.
// One place owns byte lengths, cutting to a byte size and the "can this be stored" test.

#include <QByteArray>
#include <QString>
#include <optional>

namespace engine::cp950 {

// The bytes of the text in code page 950, or nothing when a character has no code there.
std::optional<QByteArray> encode(const QString& text);

// The text of bytes in code page 950, or nothing when they are not (a byte pair the code page
// lacks, a lead byte cut off at the end, a NUL).
std::optional<QString> decode(const QByteArray& bytes);

// The first character of the text that code page 950 cannot hold, or nothing when all fit.
std::optional<QString> firstUnfit(const QString& text);

// Length in code page 950 bytes: 2 for a Chinese character, 1 for ASCII.
// A character outside the code page counts as 2 (it cannot be stored anyway).
int byteLength(const QString& text);

// The longest start of the text that fits in maxBytes, never cutting a double-byte character.
QString truncate(const QString& text, int maxBytes);

// Orders two texts as their code page 950 bytes would order (Big5 is in stroke order).
// Characters outside the code page sort after all others, by code point.
int compare(QStringView a, QStringView b);

// Bytes whose plain byte order (shorter first where one starts the other) is compare()'s order:
// each character's code page 950 bytes, and a character the code page lacks as 0xFF and its
// code point's two bytes (0xFF is never a code page byte, so those come after all others).
// Kept beside a text, it lets storage sort without knowing the code page.
QByteArray orderKey(QStringView text);

}  // namespace engine::cp950
