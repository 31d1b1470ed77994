// The text forms of a picked date and the length of a month.
#include "pickers/pickdate.h"

#include <gtest/gtest.h>

namespace {

// The ROC year is the Gregorian year less 1911: 2004 gives 93, 1911 gives 0 and 800 gives -1111.
// Zero and negative years are printed as plain numbers, and month and day carry no leading zeros.
TEST(PickedDateText, RocAndGregorianForms) {
    struct Case {
        QDate date;
        const char* roc;
        const char* gregorian;
    } const cases[] = {
        {{2004, 3, 5}, "93年3月5日", "2004/03/05"},
        {{2011, 12, 31}, "100年12月31日", "2011/12/31"},
        {{2005, 6, 19}, "94年6月19日", "2005/06/19"},
        {{1912, 1, 1}, "1年1月1日", "1912/01/01"},
        {{1911, 10, 10}, "0年10月10日", "1911/10/10"},
        {{800, 7, 4}, "-1111年7月4日", "0800/07/04"},  // zero-filled even before year 1000
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gregorian);
        EXPECT_EQ(pickers::rocDateText(c.date), QString::fromUtf8(c.roc));
        const QString g = pickers::gregorianDateText(c.date);
        EXPECT_EQ(g, QString::fromUtf8(c.gregorian));
        // The Gregorian form is ten characters wide for each of these dates.
        EXPECT_EQ(g.size(), 10);
    }
    EXPECT_EQ(pickers::dateSeparator(), QLatin1Char('/'));  // the Taiwan settings use a slash
}

// Century years are leap years only when 400 divides them, so 2000 and 2400 have 29 February while
// 1900 and 2100 do not. A month outside 1 to 12 gives 0 days.
TEST(DaysInMonth, GregorianRule) {
    struct Case {
        int year, month, days;
    } const cases[] = {
        {2000, 2, 29}, {2100, 2, 28}, {2003, 2, 28}, {2004, 2, 29}, {1900, 2, 28}, {2400, 2, 29},
        {2004, 1, 31}, {2004, 3, 31}, {2004, 4, 30}, {2004, 6, 30}, {2004, 7, 31}, {2004, 8, 31},
        {2004, 9, 30}, {2004, 11, 30}, {2004, 12, 31},
        {2004, 0, 0}, {2004, 13, 0},  // no such month
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "/" << c.month);
        EXPECT_EQ(pickers::daysInMonth(c.year, c.month), c.days);
    }
}

}  // namespace
