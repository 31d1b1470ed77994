#pragma once
// Months and dates as the bills write them: ROC months (115年1月 is January 2026), the ROC
// date text (115年1月5日), and the start month read from a fee row or a parking row.

#include <QDate>
#include <QString>
#include <optional>

namespace billing {

struct Month {
    int year = 0;   // ROC year
    int month = 0;  // 1 to 12
    // Months counted from ROC year 0: comparisons and ranges.
    int index() const { return year * 12 + month - 1; }
    bool operator==(const Month&) const = default;
    QString text() const;           // 115年1月
    QString slashText() const;      // 115/01
    QDate firstDay() const;         // the Gregorian date of its first day
};

// "115/01", "115/1" or "115年1月"; nothing for anything else (or a month outside 1 to 12, a
// year before ROC 1).
std::optional<Month> parseMonth(const QString& text);

// The ROC date text of a day: 115年1月5日.
QString rocDateText(const QDate& day);

// The due date of a month's bills: the due day of that month (0: its last day).
QDate dueDate(Month month, int dueDay);

// The start month of a fee row: from D006 ("yyyy/mm/dd"), else from D003/D004 (the Gregorian
// year and the month, as the date picker writes them), else from D002 (ROC text such as
// 93年3月15日). Nothing when none of them reads as a date.
std::optional<Month> feeStartMonth(const QString& d006, const QString& d003, const QString& d004, const QString& d002);
// The start month of a parking row: from E014 ("yyyy/mm/dd"), else from E002 (ROC text).
std::optional<Month> spaceStartMonth(const QString& e014, const QString& e002);

}  // namespace billing
