#include "pickers/monthgrid.h"

#include "ui/look.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

namespace pickers {

MonthGrid::MonthGrid(QWidget* parent) : QWidget(parent), date_(QDate::currentDate()) {
    // Tab passes the grid by; the date changes only by clicks and the picker's controls.
    setFocusPolicy(Qt::NoFocus);
    setFont(ui::mingFont(11, true));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    // Short weekday names of the Traditional Chinese (Taiwan) settings, Sunday first.
    const QLocale taiwan(QLocale::Chinese, QLocale::Taiwan);
    weekdayNames_ << taiwan.dayName(7, QLocale::ShortFormat);
    for (int d = 1; d <= 6; ++d)
        weekdayNames_ << taiwan.dayName(d, QLocale::ShortFormat);
}

void MonthGrid::setDate(const QDate& date) {
    if (!date.isValid() || date.year() < kFirstYear || date.year() > kLastYear || date == date_)
        return;
    moveTo(date);
}

MonthGrid::SetResult MonthGrid::setYear(int year) {
    if (year < 1 || year == date_.year())
        return SetResult::Ignored;
    return rebuild(year, date_.month(), date_.day());
}

MonthGrid::SetResult MonthGrid::setMonth(int month) {
    if (month < 1 || month > 12 || month == date_.month())
        return SetResult::Ignored;
    return rebuild(date_.year(), month, date_.day());
}

MonthGrid::SetResult MonthGrid::setDay(int day) {
    if (day < 1 || day > date_.daysInMonth() || day == date_.day())
        return SetResult::Ignored;
    return rebuild(date_.year(), date_.month(), day);
}

MonthGrid::SetResult MonthGrid::rebuild(int year, int month, int day) {
    // A year past the calendar's end, the 31st of a 30-day month, 29 February of a common year.
    if (year > kLastYear || !QDate::isValid(year, month, day))
        return SetResult::Refused;
    moveTo(QDate(year, month, day));
    return SetResult::Changed;
}

void MonthGrid::prevMonth() {
    if (date_.year() == kFirstYear && date_.month() == 1)
        return;
    moveTo(date_.addMonths(-1));  // addMonths cuts the day to the target month's length
}

void MonthGrid::nextMonth() {
    if (date_.year() == kLastYear && date_.month() == 12)
        return;
    moveTo(date_.addMonths(1));
}

void MonthGrid::moveTo(const QDate& date) {
    date_ = date;
    update();
    emit changed();
}

int MonthGrid::firstColumn() const {
    // dayOfWeek: Monday = 1 ... Sunday = 7; Sunday is column 0.
    return QDate(date_.year(), date_.month(), 1).dayOfWeek() % 7;
}

int MonthGrid::dayAtCell(int row, int column) const {
    if (row < 1 || row >= kRows || column < 0 || column >= kColumns)
        return 0;
    const int day = (row - 1) * kColumns + column - firstColumn() + 1;
    return (day >= 1 && day <= date_.daysInMonth()) ? day : 0;
}

QRect MonthGrid::cellRect(int row, int column) const {
    // Spread the pixels left over by the division evenly, so the grid fills the widget.
    const int x0 = column * width() / kColumns;
    const int x1 = (column + 1) * width() / kColumns;
    const int y0 = row * height() / kRows;
    const int y1 = (row + 1) * height() / kRows;
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

QSize MonthGrid::sizeHint() const {
    const QFontMetrics fm(font());
    int cellWidth = fm.horizontalAdvance(QStringLiteral("30")) + 16;
    for (const QString& name : weekdayNames_)
        cellWidth = qMax(cellWidth, fm.horizontalAdvance(name) + 12);
    return QSize(cellWidth * kColumns, (fm.height() + 8) * kRows);
}

QSize MonthGrid::minimumSizeHint() const { return sizeHint(); }

void MonthGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor lines = palette().color(QPalette::Window).darker(125);
    const QColor text = palette().color(QPalette::WindowText);

    for (int column = 0; column < kColumns; ++column)
        p.drawText(cellRect(0, column), Qt::AlignCenter, weekdayNames_.value(column));

    for (int row = 1; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const QRect cell = cellRect(row, column);
            const int day = dayAtCell(row, column);
            if (day == date_.day()) {
                p.fillRect(cell, palette().color(QPalette::Highlight));
                p.setPen(palette().color(QPalette::HighlightedText));
            } else {
                p.setPen(text);
            }
            if (day > 0)
                p.drawText(cell, Qt::AlignCenter, QString::number(day));
        }
    }

    p.setPen(lines);
    for (int column = 1; column < kColumns; ++column) {
        const int x = cellRect(0, column).left();
        p.drawLine(x, 0, x, height() - 1);
    }
    for (int row = 1; row < kRows; ++row) {
        const int y = cellRect(row, 0).top();
        p.drawLine(0, y, width() - 1, y);
    }
}

void MonthGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    for (int row = 1; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            if (cellRect(row, column).contains(pos)) {
                if (const int day = dayAtCell(row, column))
                    setDay(day);  // blank cells are not selectable
                return;
            }
        }
    }
}

void MonthGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double-click arrives here instead of as a press: it chooses the
    // day under the pointer like any click (usually the day the first press already chose),
    // then the double-click is reported.
    if (event->button() != Qt::LeftButton)
        return;
    mousePressEvent(event);
    emit doubleClicked();
}

}  // namespace pickers
