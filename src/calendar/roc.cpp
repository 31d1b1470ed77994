/*
 * Reads typed and stored ROC dates and writes them back as text. Typed days and months pass
 * through split, which checks only the form, then yearTaken for the year, and last the calendar
 * itself through QDate or the month limits. dayFault repeats these steps to name the one that
 * failed, so a new rule in parseDay needs its own message there.
 */
#include "calendar/roc.h"

#include <QRegularExpression>

namespace calendar {
namespace {

// The parts of a typed text, "115/01/20" or "115年1月20日" (day false: "115/01" or "115年1月").
// Years have at most three digits: "2026/01/20" is a Gregorian date, never ROC year 2026.
bool split(const QString& text, bool day, int& year, int& month, int& dayOfMonth) {
    static const QRegularExpression slashDay(QStringLiteral("^\\s*(\\d{1,3})/(\\d{1,2})/(\\d{1,2})\\s*$"));
    static const QRegularExpression rocDay(QStringLiteral("^\\s*(\\d{1,3})年(\\d{1,2})月(\\d{1,2})日\\s*$"));
    static const QRegularExpression slashMonth(QStringLiteral("^\\s*(\\d{1,3})/(\\d{1,2})\\s*$"));
    static const QRegularExpression rocMonth(QStringLiteral("^\\s*(\\d{1,3})年(\\d{1,2})月\\s*$"));
    QRegularExpressionMatch m = (day ? slashDay : slashMonth).match(text);
    if (!m.hasMatch())
        m = (day ? rocDay : rocMonth).match(text);
    if (!m.hasMatch())
        return false;
    year = m.captured(1).toInt();
    month = m.captured(2).toInt();
    dayOfMonth = day ? m.captured(3).toInt() : 1;
    return true;
}

// Stored lifts only the upper limit; year 0 is refused for every range.
bool yearTaken(int year, Range range) { return year >= 1 && (range == Range::Stored || year <= latestYear()); }

}  // namespace

// In 2026 this is 2026 - 1911 + 1 = 116.
int latestYear() { return QDate::currentDate().year() - kRocOffset + 1; }

QString Month::text() const { return QStringLiteral("%1年%2月").arg(year).arg(month); }

QString Month::slashText() const { return QStringLiteral("%1/%2").arg(year).arg(month, 2, 10, QLatin1Char('0')); }

QDate Month::firstDay() const { return QDate(year + kRocOffset, month, 1); }

std::optional<QDate> parseDay(const QString& text, Range range) {
    int year = 0, month = 0, dayOfMonth = 0;
    if (!split(text, true, year, month, dayOfMonth) || !yearTaken(year, range))
        return std::nullopt;
    const QDate day(year + kRocOffset, month, dayOfMonth);
    // QDate is invalid for a month 13 or a 30 February, so no separate check is needed. Today
    // itself still counts as past.
    if (!day.isValid() || (range == Range::Past && day > QDate::currentDate()))
        return std::nullopt;
    return day;
}

// The order of the checks matters: each message relies on the earlier ones having passed. The
// month must be known to be 1 to 12 before daysInMonth can give a count for the day message.
QString dayFault(const QString& text, const QString& label, Range range) {
    int year = 0, month = 0, dayOfMonth = 0;
    if (!split(text, true, year, month, dayOfMonth))
        return QStringLiteral("%1請寫成 115/01/20").arg(label);
    const QString typed = text.trimmed();
    if (!yearTaken(year, range))
        return QStringLiteral("%1 %2 的年份要在 1 到 %3 之間").arg(label, typed).arg(latestYear());
    if (month < 1 || month > 12)
        return QStringLiteral("%1 %2 不存在（月份是 1 到 12）").arg(label, typed);
    if (!QDate(year + kRocOffset, month, dayOfMonth).isValid())
        return QStringLiteral("%1 %2 不存在（%3只有 %4 天）")
            .arg(label, typed, Month{year, month}.text())
            .arg(Month{year, month}.firstDay().daysInMonth());
    // Form, year, month and day have passed by now, so parseDay can fail only for a Range::Past
    // day after today.
    if (!parseDay(text, range))
        return QStringLiteral("%1 %2 晚於今天").arg(label, typed);
    return QString();
}

std::optional<Month> parseMonth(const QString& text, Range range) {
    int year = 0, month = 0, dayOfMonth = 0;
    if (!split(text, false, year, month, dayOfMonth) || !yearTaken(year, range) || month < 1 || month > 12)
        return std::nullopt;
    const Month out{year, month};
    // Months compare by year, then month; the current month is still taken.
    if (range == Range::Past && out > thisMonth())
        return std::nullopt;
    return out;
}

QString dayText(const QDate& day) {
    return QStringLiteral("%1年%2月%3日").arg(day.year() - kRocOffset).arg(day.month()).arg(day.day());
}

// The year is filled to three digits, so year 99 gives 099/01/05, whereas Month::slashText leaves
// it as 99/01.
QString daySlashText(const QDate& day) {
    return QStringLiteral("%1/%2/%3")
        .arg(day.year() - kRocOffset, 3, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

Month monthOf(const QDate& day) { return {day.year() - kRocOffset, day.month()}; }

Month thisMonth() { return monthOf(QDate::currentDate()); }

std::optional<QDateTime> parseStoredTime(const QString& text) {
    // The whole text must fit the pattern; a date without a time does not read.
    const QDateTime t = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!t.isValid())
        return std::nullopt;
    return t;
}

// For example, 2026-11-14 10:00:00 becomes 115/11/14 10:00:00.
QString storedTimeText(const QString& text) {
    const auto t = parseStoredTime(text);
    if (!t)
        return text;
    return daySlashText(t->date()) + u' ' + t->time().toString(QStringLiteral("hh:mm:ss"));
}

}  // namespace calendar
