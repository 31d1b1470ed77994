#pragma once
// Days and months of the ROC calendar, read and written the one way the whole program does:
// the year is the Gregorian year less 1911 (115 is 2026).
//
// Read: 115/01/20, 115/1/20 and 115年1月20日 for a day; 115/01, 115/1 and 115年1月 for a month
// (blanks around are allowed). A day that does not exist is nothing. A year outside 1 to
// this year + 1 is refused where a person typed it: nobody bills or pays in year 999 or 1000,
// and such a year is nearly always a typing slip (1150/01 for 115/01). Rows read from a table
// take any year from 1 on (Range::Stored), so old data is never refused for its year.
//
// Written: 115年1月20日 (no leading zeros), 115/01/20 (zero-filled), 115年1月, 115/01.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <compare>
#include <optional>

namespace calendar {

inline constexpr int kRocOffset = 1911;

// A month of the ROC calendar.
struct Month {
    int year = 0;   // ROC year
    int month = 0;  // 1 to 12
    // Months counted from ROC year 0: comparisons and ranges.
    int index() const { return year * 12 + month - 1; }
    friend auto operator<=>(const Month&, const Month&) = default;  // year, then month
    QString text() const;       // 115年1月
    QString slashText() const;  // 115/01
    QDate firstDay() const;     // the Gregorian date of its first day
};

// Which years (and days) a reading takes.
enum class Range {
    Typed,  // typed by a person: year 1 to this year + 1
    Past,   // typed, and only the past makes sense (a day to prune before, to list from): up to today
    Stored, // read from stored rows: any year from 1 on
};

std::optional<QDate> parseDay(const QString& text, Range range = Range::Typed);
std::optional<Month> parseMonth(const QString& text, Range range = Range::Typed);

// Why `text` is not a day of the range, in words for the operator that begin with `label`
// (the field's name): "日期請寫成 115/01/20" for a text of no day's form, "日期 115/02/30 不存在
// （115年2月只有 28 天）" for a day the calendar lacks, the years allowed, or "晚於今天" for
// Range::Past. Empty when parseDay reads it.
QString dayFault(const QString& text, const QString& label, Range range = Range::Typed);

// The last ROC year a typed day or month may have: this year + 1.
int latestYear();

QString dayText(const QDate& day);       // 115年1月20日
QString daySlashText(const QDate& day);  // 115/01/20
Month monthOf(const QDate& day);
Month thisMonth();

// A time as the money tables keep it (yyyy-MM-dd hh:mm:ss, local) read back; nothing for any
// other text.
std::optional<QDateTime> parseStoredTime(const QString& text);
// A kept time as the office reads it: 115/11/14 10:00:00. A text that does not read is given
// back as it is, so that nothing kept is hidden.
QString storedTimeText(const QString& text);

}  // namespace calendar
