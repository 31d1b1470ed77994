// The month grid on its own: its setters' rules, month moves, the placing of day 1 under its
// weekday, and which cells a click can choose.
#include "pickers/monthgrid.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using pickers::MonthGrid;
using Result = MonthGrid::SetResult;

namespace {

// One row of the setter table. The date in start is set first, then one part of it is changed to
// value. Ignored covers a part outside its own range or equal to the present one, and Refused
// covers a part that would make a date outside the calendar together with the parts that stay.
struct SetCase {
    const char* what;
    QDate start;
    char part;  // 'y', 'm' or 'd'
    int value;
    Result result;
    QDate expected;
};

// Letters other than 'y' and 'm' go to setDay, so 'd' is handled by the default branch.
Result applySet(MonthGrid& grid, char part, int value) {
    switch (part) {
    case 'y': return grid.setYear(value);
    case 'm': return grid.setMonth(value);
    default: return grid.setDay(value);
    }
}

TEST(MonthGrid, SettersFollowTheirRules) {
    // The day setter measures against the current month, so 31 in April is Ignored. Reaching the
    // same 31 April by moving 31 January to month 4 is Refused instead. In both cases the old date
    // must survive whole, with no cut to the 30th.
    const SetCase cases[] = {
        {"year below 1", {2004, 3, 5}, 'y', 0, Result::Ignored, {2004, 3, 5}},
        {"month below 1", {2004, 3, 5}, 'm', 0, Result::Ignored, {2004, 3, 5}},
        {"month above 12", {2004, 3, 5}, 'm', 13, Result::Ignored, {2004, 3, 5}},
        {"day below 1", {2004, 3, 5}, 'd', -3, Result::Ignored, {2004, 3, 5}},
        {"day past the month's end", {2004, 4, 5}, 'd', 31, Result::Ignored, {2004, 4, 5}},
        {"same year", {2004, 3, 5}, 'y', 2004, Result::Ignored, {2004, 3, 5}},
        {"same month", {2004, 3, 5}, 'm', 3, Result::Ignored, {2004, 3, 5}},
        {"31st into a 30-day month", {2004, 1, 31}, 'm', 4, Result::Refused, {2004, 1, 31}},
        {"30th into February", {2004, 1, 30}, 'm', 2, Result::Refused, {2004, 1, 30}},
        {"29 Feb into a common year", {2004, 2, 29}, 'y', 2005, Result::Refused, {2004, 2, 29}},
        {"29 Feb into 1900", {2004, 2, 29}, 'y', 1900, Result::Refused, {2004, 2, 29}},
        {"past the calendar's end", {2004, 3, 5}, 'y', 10000, Result::Refused, {2004, 3, 5}},
        {"29 Feb into 2000", {2004, 2, 29}, 'y', 2000, Result::Changed, {2000, 2, 29}},
        {"year", {2004, 3, 5}, 'y', 2011, Result::Changed, {2011, 3, 5}},
        {"first year", {2004, 3, 5}, 'y', 1, Result::Changed, {1, 3, 5}},
        {"month keeps the day", {2004, 1, 29}, 'm', 2, Result::Changed, {2004, 2, 29}},
        {"day", {2004, 4, 5}, 'd', 30, Result::Changed, {2004, 4, 30}},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.what);
        MonthGrid grid;
        grid.setDate(c.start);
        // The spy is attached after setDate, so a signal from setting the start date is not
        // counted.
        QSignalSpy changed(&grid, &MonthGrid::changed);
        EXPECT_EQ(applySet(grid, c.part, c.value), c.result);
        EXPECT_EQ(grid.date(), c.expected);
        // Exactly one signal goes with Changed. Ignored and Refused must stay silent.
        EXPECT_EQ(changed.count(), c.result == Result::Changed ? 1 : 0);
    }
}

// Unlike setMonth, which refuses a day the new month lacks, the month moves shorten it: 31 January
// 2004 goes to 29 February, and the same move in 2005 to the 28th. At either end of the calendar
// the move leaves the date as it was.
TEST(MonthGrid, MonthMovesCutTheDayAndCarryTheYear) {
    struct Case {
        QDate start;
        int step;
        QDate expected;
    } const cases[] = {
        {{2004, 1, 31}, +1, {2004, 2, 29}},
        {{2005, 1, 31}, +1, {2005, 2, 28}},
        {{2004, 1, 1}, -1, {2003, 12, 1}},
        {{2004, 12, 15}, +1, {2005, 1, 15}},
        {{2004, 3, 31}, -1, {2004, 2, 29}},
        {{2004, 5, 31}, +1, {2004, 6, 30}},
        {{1, 1, 10}, -1, {1, 1, 10}},          // the calendar's first month
        {{9999, 12, 10}, +1, {9999, 12, 10}},  // and its last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString());
        MonthGrid grid;
        grid.setDate(c.start);
        // Only the sign of step counts, and each case makes a single move.
        if (c.step < 0)
            grid.prevMonth();
        else
            grid.nextMonth();
        EXPECT_EQ(grid.date(), c.expected);
    }
}

TEST(MonthGrid, DayOneStandsUnderItsWeekdayInTheFirstRow) {
    // Known weekdays of the first day (column 0 is Sunday) and month lengths.
    struct Case {
        QDate date;
        // This is also the number of blank cells before day 1, because the columns count from 0.
        int firstColumn;
        int lastDay;
    } const cases[] = {
        {{2004, 2, 10}, 0, 29},  // Sunday 1 February 2004, leap year
        {{2004, 5, 10}, 6, 31},  // Saturday 1 May 2004: the month needs all six rows
        {{2011, 1, 10}, 6, 31},  // Saturday 1 January 2011
        {{2023, 9, 10}, 5, 30},  // Friday 1 September 2023
        {{2003, 12, 10}, 1, 31}, // Monday 1 December 2003
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        MonthGrid grid;
        grid.setDate(c.date);
        for (int column = 0; column < 7; ++column)
            EXPECT_EQ(grid.dayAtCell(0, column), 0);  // the weekday header holds no day
        // Cells before day 1 answer 0, the same as the header, and not a day of the month before.
        for (int column = 0; column < c.firstColumn; ++column)
            EXPECT_EQ(grid.dayAtCell(1, column), 0);
        EXPECT_EQ(grid.dayAtCell(1, c.firstColumn), 1);
        // Cells are numbered from 0 at row 1, column 0. For May 2004 the last one is 6 + 31 - 1 =
        // 36, which gives row 1 + 36 / 7 = 6 and column 36 % 7 = 1.
        const int lastCell = c.firstColumn + c.lastDay - 1;
        EXPECT_EQ(grid.dayAtCell(1 + lastCell / 7, lastCell % 7), c.lastDay);
        // Six rows of seven make 42 cells, and those after the last day must be blank too.
        for (int cell = lastCell + 1; cell < 42; ++cell)
            EXPECT_EQ(grid.dayAtCell(1 + cell / 7, cell % 7), 0);
    }
}

TEST(MonthGrid, ClicksChooseOnlyDaysOfTheMonthAndDoubleClicksAreReported) {
    MonthGrid grid;
    // The widget gets its preferred size before any cell rectangle is asked for a click position.
    grid.resize(grid.sizeHint());
    grid.setDate({2004, 5, 10});  // day 1 is in column 6: the first row's other cells are blank
    grid.show();
    QSignalSpy changed(&grid, &MonthGrid::changed);
    QSignalSpy doubled(&grid, &MonthGrid::doubleClicked);

    for (int column = 0; column < 6; ++column)
        QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(1, column).center());
    // Row 6, column 3 is cell 5 * 7 + 3 = 38, which would be day 38 - 6 + 1 = 33.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(6, 3).center());  // after the 31st
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(0, 2).center());  // the header
    EXPECT_EQ(grid.date(), QDate(2004, 5, 10));
    EXPECT_EQ(changed.count(), 0);

    // Cell 2 * 7 + 6 = 20, less the 6 blanks and plus 1, gives day 15.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(3, 6).center());  // Saturday 15th
    EXPECT_EQ(grid.date(), QDate(2004, 5, 15));
    EXPECT_EQ(changed.count(), 1);

    // A double click also chooses its day: cell 28 - 6 + 1 = 23.
    QTest::mouseDClick(&grid, Qt::LeftButton, {}, grid.cellRect(5, 0).center());  // Sunday 23rd
    EXPECT_EQ(grid.date(), QDate(2004, 5, 23));
    EXPECT_EQ(doubled.count(), 1);

    // Qt's StrongFocus and WheelFocus contain the TabFocus bit, so either of them would fail here
    // as well.
    EXPECT_FALSE(grid.focusPolicy() & Qt::TabFocus);
}

}  // namespace
