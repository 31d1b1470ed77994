#pragma once
// The month grid of the date picker: one month as seven columns (Sunday first) under a row of
// short weekday names, six week rows, and one current date that only changes through the calls
// below or a click on a day. Cells outside the month stay blank and cannot be chosen.

#include <QDate>
#include <QStringList>
#include <QWidget>

namespace pickers {

class MonthGrid : public QWidget {
    Q_OBJECT

public:
    // What a setter did with the value it was given.
    enum class SetResult {
        Changed,  // the date changed; changed() has been emitted
        Ignored,  // below 1, out of range for its part, or equal to the current value
        Refused,  // the rebuilt date does not exist (or lies beyond the calendar): date kept
    };

    // The first and last Gregorian years the grid can show.
    static constexpr int kFirstYear = 1;
    static constexpr int kLastYear = 9999;

    explicit MonthGrid(QWidget* parent = nullptr);

    QDate date() const { return date_; }
    int year() const { return date_.year(); }
    int month() const { return date_.month(); }
    int day() const { return date_.day(); }

    // Moves to the given date outright (used to start on today). An invalid date is ignored.
    void setDate(const QDate& date);

    // Change one part of the date and rebuild it from the two others.
    SetResult setYear(int year);
    SetResult setMonth(int month);
    SetResult setDay(int day);

    // One month back or forward; the day is kept or cut to the target month's last day and the
    // year follows. At the ends of the calendar nothing happens.
    void prevMonth();
    void nextMonth();

    // The day shown in a cell (row 0 is the weekday header, rows 1..6 the weeks, column 0 is
    // Sunday), or 0 for a blank cell or the header.
    int dayAtCell(int row, int column) const;
    // The rectangle of a cell in widget coordinates.
    QRect cellRect(int row, int column) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The current date changed, by any means.
    void changed();
    // A double-click anywhere on the grid.
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    static constexpr int kColumns = 7;
    static constexpr int kRows = 7;  // header + six weeks

    SetResult rebuild(int year, int month, int day);
    void moveTo(const QDate& date);
    // Column (0 = Sunday) of day 1 of the shown month.
    int firstColumn() const;

    QDate date_;
    QStringList weekdayNames_;  // Sunday first
};

}  // namespace pickers
