#include "pickers/pickdate.h"

#include "calendar/roc.h"

#include "data/handoff.h"
#include "pickers/ucalendar.h"

#include <QLocale>

namespace pickers {

PickedDate pickDate(QWidget* parent) {
    {
        Thcalendar hcalendar(parent);
        hcalendar.exec();  // every way of closing writes the five strings
    }
    const data::HandOff& h = data::handOff();
    return {h.PickedDateRoc, h.PickedDateGregorian, h.PickedYear, h.PickedMonth, h.PickedDay};
}

int daysInMonth(int year, int month) {
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    case 2: {
        const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
        return leap ? 29 : 28;
    }
    default:
        return 0;
    }
}

QString rocDateText(const QDate& date) { return calendar::dayText(date); }

QString gregorianDateText(const QDate& date) {
    const QChar sep = dateSeparator();
    return QStringLiteral("%1%2%3%4%5")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(sep)
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(sep)
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QChar dateSeparator() {
    // The first character of the short date pattern that is neither a pattern letter, a
    // quote nor a blank ("yyyy/M/d" gives the slash).
    const QString pattern = QLocale(QLocale::Chinese, QLocale::Taiwan).dateFormat(QLocale::ShortFormat);
    for (const QChar c : pattern) {
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\''))
            return c;
    }
    return QLatin1Char('/');
}

}  // namespace pickers
