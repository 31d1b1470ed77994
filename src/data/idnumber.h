#pragma once
// The national identification number check: one letter, then nine digits, the first of them
// 1 or 2 (the sex) and the last a check digit of a weighted sum.

#include <QString>

namespace data {

// True when the text, taken exactly as stored (no trimming, no change of case), is a
// well-formed number. Lengths are counted in code page 950 bytes. Never fails: every
// malformed text, the empty text included, gives false.
bool CheckIdNumber(const QString& text);

}  // namespace data
