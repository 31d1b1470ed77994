/*
 * Reads start months out of stored date texts and reckons due days. Each start-month function
 * tries its fields in a fixed order and takes the first that gives a valid month, so an unreadable
 * or impossible date falls through to the next field instead of ending the search.
 */
#include "billing/month.h"

#include <QRegularExpression>

namespace billing {
namespace {

constexpr int kRocOffset = calendar::kRocOffset;

std::optional<Month> fromGregorian(int year, int month) {
    // ROC year 1 is 1912, so 1911 and earlier have no ROC month; 2026 gives 115.
    if (year <= kRocOffset || month < 1 || month > 12)
        return std::nullopt;
    return Month{year - kRocOffset, month};
}

// "yyyy/mm/dd" (also with one-digit month and day), a real day.
std::optional<Month> fromGregorianText(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{4})/(\\d{1,2})/(\\d{1,2})\\s*$"));
    const auto m = form.match(text);
    if (!m.hasMatch() || !QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid())
        return std::nullopt;
    return fromGregorian(m.captured(1).toInt(), m.captured(2).toInt());
}

// "93年3月15日": the ROC year, month and day.
const QRegularExpression& rocDayForm() {
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,3})年(\\d{1,2})月(\\d{1,2})日\\s*$"));
    return form;
}

// The month of a day written in that form, a real day.
std::optional<Month> fromRocText(const QString& text) {
    // parseRocDate also accepts slashed text such as 115/01/20; this check limits the field to the
    // 年月日 form.
    if (!rocDayForm().match(text).hasMatch())
        return std::nullopt;
    const std::optional<QDate> day = parseRocDate(text);
    if (!day)
        return std::nullopt;
    return Month{day->year() - kRocOffset, day->month()};
}

}  // namespace

QDate dueDate(Month month, int dueDay) {
    const QDate first = month.firstDay();
    // For February 2026, 0 adds 27 days and gives the 28th; 15 adds 14 and gives the 15th.
    return dueDay <= 0 ? first.addDays(first.daysInMonth() - 1) : first.addDays(dueDay - 1);
}

std::optional<Month> feeStartMonth(const QString& d006, const QString& d003, const QString& d004, const QString& d002) {
    if (auto m = fromGregorianText(d006))
        return m;
    static const QRegularExpression year(QStringLiteral("^\\s*\\d{4}\\s*$"));
    static const QRegularExpression month(QStringLiteral("^\\s*\\d{1,2}\\s*$"));
    // Both fields must look numeric, yet a month of 13 still fails in fromGregorian and leaves the
    // choice to D002.
    if (year.match(d003).hasMatch() && month.match(d004).hasMatch())
        if (auto m = fromGregorian(d003.trimmed().toInt(), d004.trimmed().toInt()))
            return m;
    return fromRocText(d002);
}

std::optional<Month> spaceStartMonth(const QString& e014, const QString& e002) {
    if (auto m = fromGregorianText(e014))
        return m;
    return fromRocText(e002);
}

}  // namespace billing
