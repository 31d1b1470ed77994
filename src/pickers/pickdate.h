#pragma once
// Picking a date: the one call a window makes to let the operator choose a date in the ROC
// calendar, the text forms the chosen date is handed back in, and the length of a month.

#include <QDate>
#include <QString>

class QWidget;

namespace pickers {

// The five picked-date strings, as the date picker leaves them in data::handOff().
struct PickedDate {
    QString roc;        // PickedDateRoc, e.g. 93年3月5日
    QString gregorian;  // PickedDateGregorian, e.g. 2004/03/05
    QString year;       // PickedYear, Gregorian, e.g. 2004
    QString month;      // PickedMonth, 1 to 12
    QString day;        // PickedDay, 1 to 31
};

// Opens the date picker modally over `parent`, waits until the operator closes it, and returns
// the date it showed when it closed (also left in data::handOff()). There is no cancelling: every
// way of closing hands back a date.
PickedDate pickDate(QWidget* parent);

// Days of a month of the Gregorian calendar: 31, 30, or for February 29 when the year is
// divisible by 4 and either not by 100 or by 400, else 28. 0 for a month outside 1..12.
int daysInMonth(int year, int month);

// The ROC year of a Gregorian year (1911 years less).
inline constexpr int kRocYearOffset = 1911;

// ROC year + "年" + month + "月" + day + "日", no leading zeros: 93年3月5日.
QString rocDateText(const QDate& date);
// yyyy/mm/dd, zero-filled, with the date separator of the Taiwan settings: 2004/03/05.
QString gregorianDateText(const QDate& date);
// The date separator of the Taiwan (Traditional Chinese) settings; a slash if they give none.
QChar dateSeparator();

}  // namespace pickers
