#pragma once
// Money as people read it: whole New Taiwan dollars with thousands separators (1,234,567),
// and the amount in Chinese capital numerals that receipts carry (新臺幣貳仟伍佰伍拾元整),
// which cannot be altered by adding a stroke.

#include <QString>

namespace calendar {

// 1234567 -> "1,234,567", -1200 -> "-1,200"; every qint64, the most negative too.
QString moneyText(qint64 amount);

// A count people read beside amounts (days, items): four digits as they stand (8214 days), as
// a year is written; from five digits on, with separators as money (12,345).
QString countText(qint64 count);

// 2550 -> "新臺幣貳仟伍佰伍拾元整", 10010 -> "新臺幣壹萬零壹拾元整", 0 -> "新臺幣零元整"; a
// negative amount reads "新臺幣負…元整".
QString capitalAmount(qint64 amount);

}  // namespace calendar
