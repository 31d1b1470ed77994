// The date picker window: how the year and month fields, the arrow buttons and every way of
// closing act on the grid's date and on the five picked-date strings.
#include "data/handoff.h"
#include "pickers/monthgrid.h"
#include "pickers/pickdate.h"
#include "pickers/ucalendar.h"
#include "support/scripted_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using pickers::MonthGrid;
using pickers::Thcalendar;

namespace {

// One picker, shown, starting on a given date, with scripted message boxes.
class OpenPicker {
public:
    // The start date is set after show(), so it replaces whatever date the window opened with. The
    // children are found by object name, which makes those names part of what these tests depend
    // on.
    explicit OpenPicker(QDate start) {
        window.show();
        grid = window.findChild<MonthGrid*>(QStringLiteral("Calendar1"));
        year = window.findChild<QComboBox*>(QStringLiteral("ComboBoxyear"));
        month = window.findChild<QComboBox*>(QStringLiteral("ComboBoxmonth"));
        day = window.findChild<QLineEdit*>(QStringLiteral("Editday"));
        grid->setDate(start);
    }

    // Keystrokes over the selected field text, one character at a time.
    static void type(QComboBox* box, const QString& text) {
        // With the old text selected, the first key replaces it. Every key is a change of its own:
        // typing 93 passes through 9.
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), text);
    }
    // The whole text replaced at once, as when a value is chosen from the list or pasted.
    static void choose(QComboBox* box, const QString& text) {
        // insert() replaces the selection in a single edit, so 100 arrives without passing through
        // 1 and 10. An empty text empties the field.
        box->lineEdit()->selectAll();
        box->lineEdit()->insert(text);
    }
    void click(const char* name) {
        // Searching for the common base class finds push buttons and tool buttons alike.
        QTest::mouseClick(window.findChild<QAbstractButton*>(QString::fromLatin1(name)), Qt::LeftButton);
    }
    // The text in the fields, not the grid's date: after a refused entry the two differ, and the
    // tests check both.
    QStringList fields() const { return {year->currentText(), month->currentText(), day->text()}; }
    // Counts error boxes only; a box of another kind does not add to it.
    int errors() const {
        int n = 0;
        for (const auto& b : boxes.shown) n += b.kind == testing_support::ShownBox::Error;
        return n;
    }
    // The picked strings are written on closing, so the window is closed before they are read. The
    // result refers to the one shared object, which the next picker changes.
    const data::HandOff& closeAndRead() {
        window.close();
        return data::handOff();
    }

    // Declared before the window, so it is there to catch boxes from the window's construction
    // until its destruction.
    testing_support::ScriptedDialogs boxes;
    Thcalendar window;
    MonthGrid* grid = nullptr;
    QComboBox* year = nullptr;
    QComboBox* month = nullptr;
    QLineEdit* day = nullptr;
};

// The arrows and the fields treat a day that does not exist differently. An arrow shortens it, so
// 31 January 2004 becomes 29 February. A field refuses it: month 4 on the 31st leaves the grid on
// 31 January, keeps the 4 in the field and shows one error.
TEST(DatePicker, FieldsAndArrowsMoveTheGridByTheRules) {
    struct Case {
        const char* what;
        // Chosen to make the rule visible: a 31st for short months, 29 February for a common year,
        // and the 5th where the day should not matter.
        QDate start;
        // Typing 100 passes through ROC 1 and 10, that is 1912 and 1921. The 5th of March exists
        // in both, so no error comes up on the way.
        std::function<void(OpenPicker&)> act;
        // The Gregorian year is the ROC year plus 1911: 93 gives 2004 and 0 gives 1911. 8089 would
        // give 10000 and is refused, leaving the date as it was.
        QDate expected;
        QStringList shown;  // year, month, day fields afterwards
        // Months 0 and 13 are ignored without an error, while text that is no number brings one.
        // The last case clears the boxes midway, so its 0 covers only the good month.
        int errors;
    } const cases[] = {
        {"next month from 31 Jan 2004", {2004, 1, 31}, [](OpenPicker& t) { t.click("sbnextmonth"); },
         {2004, 2, 29}, {"93", "2", "29"}, 0},
        {"next month from 31 Jan 2005", {2005, 1, 31}, [](OpenPicker& t) { t.click("sbnextmonth"); },
         {2005, 2, 28}, {"94", "2", "28"}, 0},
        {"previous month from 1 Jan 2004", {2004, 1, 1}, [](OpenPicker& t) { t.click("sbprevmonth"); },
         {2003, 12, 1}, {"92", "12", "1"}, 0},
        {"month 4 on the 31st", {2004, 1, 31}, [](OpenPicker& t) { t.choose(t.month, "4"); },
         {2004, 1, 31}, {"93", "4", "31"}, 1},
        {"year 100", {2004, 3, 5}, [](OpenPicker& t) { t.choose(t.year, "100"); },
         {2011, 3, 5}, {"100", "3", "5"}, 0},
        {"year 100 typed", {2004, 3, 5}, [](OpenPicker& t) { t.type(t.year, "100"); },
         {2011, 3, 5}, {"100", "3", "5"}, 0},
        {"month 0", {2004, 3, 5}, [](OpenPicker& t) { t.choose(t.month, "0"); },
         {2004, 3, 5}, {"93", "0", "5"}, 0},
        {"month 13", {2004, 3, 5}, [](OpenPicker& t) { t.choose(t.month, "13"); },
         {2004, 3, 5}, {"93", "13", "5"}, 0},
        {"year 0", {2004, 3, 5}, [](OpenPicker& t) { t.choose(t.year, "0"); },
         {1911, 3, 5}, {"0", "3", "5"}, 0},
        {"year with blanks", {2004, 3, 5}, [](OpenPicker& t) { t.choose(t.year, " 90 "); },
         {2001, 3, 5}, {"90", "3", "5"}, 0},
        {"letters in the year", {2004, 3, 5}, [](OpenPicker& t) { t.choose(t.year, "abc"); },
         {2004, 3, 5}, {"abc", "3", "5"}, 1},
        {"year emptied", {2004, 3, 5}, [](OpenPicker& t) { t.choose(t.year, ""); },
         {2004, 3, 5}, {"", "3", "5"}, 1},
        {"a sign alone in the month", {2004, 3, 5}, [](OpenPicker& t) { t.choose(t.month, "-"); },
         {2004, 3, 5}, {"93", "-", "5"}, 1},
        {"29 Feb 2004 to a common year", {2004, 2, 29}, [](OpenPicker& t) { t.choose(t.year, "94"); },
         {2004, 2, 29}, {"94", "2", "29"}, 1},
        {"year past the calendar", {2004, 3, 5}, [](OpenPicker& t) { t.choose(t.year, "8089"); },
         {2004, 3, 5}, {"8089", "3", "5"}, 1},
        {"year too long for a number", {2004, 3, 5},
         [](OpenPicker& t) { t.choose(t.year, "99999999999"); }, {2004, 3, 5}, {"99999999999", "3", "5"}, 1},
        {"a good month after a bad one", {2004, 3, 5},
         [](OpenPicker& t) { t.choose(t.month, "x"); t.boxes.clear(); t.choose(t.month, "4"); },
         {2004, 4, 5}, {"93", "4", "5"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new picker for each case, so no text or date carries over from the one before.
        OpenPicker t(c.start);
        c.act(t);
        EXPECT_EQ(t.grid->date(), c.expected);
        EXPECT_EQ(t.fields(), c.shown);
        EXPECT_EQ(t.errors(), c.errors) << t.boxes.texts().join(QLatin1Char('|')).toStdString();
    }
}

TEST(DatePicker, ABadYearEndsTheHandlerBeforeTheMonthStep) {
    OpenPicker t({2004, 3, 5});
    t.choose(t.year, QStringLiteral("abc"));
    // Drops the error for the year itself; the one counted at the end then belongs to the month
    // change, which reads the year field again and still finds abc.
    t.boxes.clear();
    t.choose(t.month, QStringLiteral("7"));  // the year step fails first: the month is not applied
    EXPECT_EQ(t.grid->date(), QDate(2004, 3, 5));
    EXPECT_EQ(t.errors(), 1);
}

TEST(DatePicker, TypingAYearAppliesEachIntermediateValue) {
    OpenPicker t({2011, 6, 15});
    QList<int> years;
    // Connected after the constructor has set the start date, so only the changes made by typing
    // are recorded.
    QObject::connect(t.grid, &MonthGrid::changed, [&] { years << t.grid->year(); });
    t.type(t.year, QStringLiteral("93"));
    // 9 + 1911 = 1920 and 93 + 1911 = 2004; 15 June exists in both years, so neither step is
    // refused.
    EXPECT_EQ(years, (QList<int>{1920, 2004}));  // ROC 9, then ROC 93
    EXPECT_EQ(t.fields(), (QStringList{"93", "6", "15"}));
    EXPECT_TRUE(t.boxes.shown.empty());
}

TEST(DatePicker, HandsBackWhatTheGridShowsWhenClosed) {
    struct Case {
        const char* what;
        QDate start;
        std::function<void(OpenPicker&)> act;
        // Without leading zeros, unlike the Gregorian form: 5 March 2004 is 93年3月5日 but
        // 2004/03/05. The separate month and day have none either.
        const char* roc;
        const char* gregorian;
        const char* year;
        const char* month;
        const char* day;
    } const cases[] = {
        // The window shows the ROC year; PickedYear is Gregorian.
        {"ROC 93 chosen", {2011, 3, 5}, [](OpenPicker& t) { t.choose(t.year, "93"); },
         "93年3月5日", "2004/03/05", "2004", "3", "5"},
        {"ROC 100 chosen", {2004, 12, 31}, [](OpenPicker& t) { t.choose(t.year, "100"); },
         "100年12月31日", "2011/12/31", "2011", "12", "31"},
        // A refused change leaves the typed text in the field; the grid's date is handed back.
        {"month 4 refused", {2004, 1, 31}, [](OpenPicker& t) { t.choose(t.month, "4"); },
         "93年1月31日", "2004/01/31", "2004", "1", "31"},
        {"ROC 0", {2004, 3, 5}, [](OpenPicker& t) { t.choose(t.year, "0"); },
         "0年3月5日", "1911/03/05", "1911", "3", "5"},
        {"a click on a day", {2004, 5, 1}, [](OpenPicker& t) {
             // 1 May 2004 is a Saturday and stands in row 1, column 6. Row 2 therefore starts with
             // the 2nd and row 3 with the 9th.
             QTest::mouseClick(t.grid, Qt::LeftButton, {}, t.grid->cellRect(3, 0).center()); },
         "93年5月9日", "2004/05/09", "2004", "5", "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenPicker t(c.start);
        c.act(t);
        const data::HandOff& h = t.closeAndRead();
        EXPECT_EQ(h.PickedDateRoc, QString::fromUtf8(c.roc));
        EXPECT_EQ(h.PickedDateGregorian, QString::fromUtf8(c.gregorian));
        EXPECT_EQ(h.PickedYear, QString::fromUtf8(c.year));
        EXPECT_EQ(h.PickedMonth, QString::fromUtf8(c.month));
        EXPECT_EQ(h.PickedDay, QString::fromUtf8(c.day));
    }
}

TEST(DatePicker, ShowingTheWindowEmptiesTwoOfThePickedStrings) {
    data::HandOff& h = data::handOff();
    // PickedYear is filled as well, to show that opening leaves it alone. The checks come before
    // any closing, which would write all five strings.
    h.PickedDateRoc = h.PickedDateGregorian = h.PickedYear = QStringLiteral("old");
    OpenPicker t(QDate(2004, 3, 5));
    EXPECT_TRUE(h.PickedDateRoc.isEmpty());
    EXPECT_TRUE(h.PickedDateGregorian.isEmpty());
    EXPECT_EQ(h.PickedYear, QStringLiteral("old"));
}

// Opening the picker through the callers' helper and closing it at once, by each way of
// closing, hands back today in all five forms.
TEST(DatePickerClosing, EveryWayOfClosingHandsBackToday) {
    struct Way {
        const char* what;
        std::function<void(QWidget*)> close;
    } const ways[] = {
        {"確定", [](QWidget* w) {
             QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("sbyes")), Qt::LeftButton);
         }},
        {"double-click on the grid", [](QWidget* w) {
             auto* grid = w->findChild<MonthGrid*>(QStringLiteral("Calendar1"));
             // Six rows of seven cells, with the day rows counted from 1: cell 8 is row 2, column
             // 1.
             for (int cell = 0; cell < 42; ++cell) {  // today's own cell
                 if (grid->dayAtCell(1 + cell / 7, cell % 7) == grid->day()) {
                     QTest::mouseDClick(grid, Qt::LeftButton, {}, grid->cellRect(1 + cell / 7, cell % 7).center());
                     // One double-click is enough, as it closes the window.
                     return;
                 }
             }
         }},
        {"close box or system menu", [](QWidget* w) { w->close(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        testing_support::ScriptedDialogs boxes;
        data::HandOff& h = data::handOff();
        // Old text in all five, so each comparison at the end proves that its string was written
        // anew.
        h.PickedDateRoc = h.PickedDateGregorian = h.PickedYear = h.PickedMonth = h.PickedDay =
            QStringLiteral("old");
        bool closedByUs = false;
        bool emptiedOnShow = false;
        // pickDate() blocks until the window closes, so the closing has to be queued before the
        // call.
        QTimer::singleShot(0, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            // Must be read before closing, since closing fills the strings again.
            emptiedOnShow = h.PickedDateRoc.isEmpty() && h.PickedDateGregorian.isEmpty();
            way.close(w);
            closedByUs = true;
        });
        // Midnight may pass while the picker is open, so the date is taken before and after.
        const QDate before = QDate::currentDate();
        const pickers::PickedDate picked = pickers::pickDate(nullptr);
        const QDate after = QDate::currentDate();
        ASSERT_TRUE(closedByUs);
        EXPECT_TRUE(emptiedOnShow);
        EXPECT_TRUE(boxes.shown.empty());

        // Takes the earlier date if the picker returned it, otherwise the later one; a result
        // matching neither fails the next check.
        const QDate today = picked.gregorian == before.toString(QStringLiteral("yyyy/MM/dd")) ? before : after;
        EXPECT_EQ(picked.gregorian, today.toString(QStringLiteral("yyyy/MM/dd")));
        EXPECT_EQ(picked.roc, QStringLiteral("%1年%2月%3日").arg(today.year() - 1911).arg(today.month()).arg(today.day()));
        EXPECT_EQ(picked.year, QString::number(today.year()));
        EXPECT_EQ(picked.month, QString::number(today.month()));
        EXPECT_EQ(picked.day, QString::number(today.day()));
        // The returned values and the shared strings must agree, as callers can read either.
        EXPECT_EQ(h.PickedDateRoc, picked.roc);
        EXPECT_EQ(h.PickedDateGregorian, picked.gregorian);
        EXPECT_EQ(h.PickedYear, picked.year);
        EXPECT_EQ(h.PickedMonth, picked.month);
        EXPECT_EQ(h.PickedDay, picked.day);
    }
}

TEST(DatePickerClosing, EscapeDoesNothing) {
    testing_support::ScriptedDialogs boxes;
    data::HandOff& h = data::handOff();
    bool stayedOpen = false;
    // A value the picker would not write: if the queued step never ran, the check for an empty
    // string at the end fails.
    QString writtenAtEscape = QStringLiteral("unset");
    QTimer::singleShot(0, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        // Sent to the focused widget and then to the window itself, so neither path may close it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Escape);
        QTest::keyClick(w, Qt::Key_Escape);
        // Lets a close that was only queued take effect before visibility is read.
        QApplication::processEvents();
        stayedOpen = w->isVisible();
        writtenAtEscape = h.PickedDateRoc;  // emptied on showing; written only on closing
        // Without this pickDate() would never return.
        w->close();
    });
    pickers::pickDate(nullptr);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(writtenAtEscape, QString());
}

TEST(DatePickerClosing, ADoubleClickOnADayChoosesItAndCloses) {
    testing_support::ScriptedDialogs boxes;
    QTimer::singleShot(0, [] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        auto* grid = w->findChild<MonthGrid*>(QStringLiteral("Calendar1"));
        grid->setDate({2004, 5, 1});  // Saturday 1 May: the 23rd is in row 5, column 0
        // Column 0 holds the 2nd in row 2, then the 9th, the 16th and, in row 5, the 23rd.
        QTest::mouseDClick(grid, Qt::LeftButton, {}, grid->cellRect(5, 0).center());
    });
    const pickers::PickedDate picked = pickers::pickDate(nullptr);
    // The double-clicked day comes back, not the 1st that setDate() had put on the grid.
    EXPECT_EQ(picked.roc, QStringLiteral("93年5月23日"));
    EXPECT_EQ(picked.gregorian, QStringLiteral("2004/05/23"));
}

}  // namespace
