#pragma once
// Months and dates as the bills write them: ROC months (115年1月 is January 2026), the ROC
// date text (115年1月5日), and the start month read from a fee row or a parking row.

#include "calendar/roc.h"

#include <QDate>
#include <QString>
#include <optional>

namespace billing {

// The month type and the day and month texts are the calendar unit's; the names here stay for
// the rules that use them.
using Month = calendar::Month;

// A month typed by a person: "115/01", "115/1" or "115年1月", year 1 to this year + 1.
inline std::optional<Month> parseMonth(const QString& text) { return calendar::parseMonth(text); }

// The ROC date text of a day: 115年1月5日.
inline QString rocDateText(const QDate& day) { return calendar::dayText(day); }
// A stored day written "115/01/20", "115/1/20" or "115年1月20日" (any year from 1 on); nothing
// for anything else or a day that does not exist. What a person types goes through
// calendar::parseDay, which also bounds the year.
inline std::optional<QDate> parseRocDate(const QString& text) { return calendar::parseDay(text, calendar::Range::Stored); }

// The due date of a month's bills: the due day of that month (0: its last day).
QDate dueDate(Month month, int dueDay);

// The start month of a fee row: from D006 ("yyyy/mm/dd"), else from D003/D004 (the Gregorian
// year and the month, as the date picker writes them), else from D002 (ROC text such as
// 93年3月15日). Nothing when none of them reads as a date.
std::optional<Month> feeStartMonth(const QString& d006, const QString& d003, const QString& d004, const QString& d002);
// The start month of a parking row: from E014 ("yyyy/mm/dd"), else from E002 (ROC text).
std::optional<Month> spaceStartMonth(const QString& e014, const QString& e002);

}  // namespace billing
