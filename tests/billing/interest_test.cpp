// Interest on arrears: simple, from the due date, 365-day year, half up once per item. Each
// figure below was worked out by hand.

#include "billing/interest.h"

#include <gtest/gtest.h>

namespace {

TEST(Interest, TableOfDueDatesDaysAndRates) {
    struct {
        QDate due, to;
        qint64 amount;
        int rate;  // hundredths of a percent
        int days;
        qint64 interest;
    } cases[] = {
        {{2026, 1, 15}, {2027, 1, 15}, 10000, 1000, 365, 1000},  // a year at 10 %
        {{2026, 1, 31}, {2026, 3, 2}, 2850, 1000, 30, 23},        // 2850 x 0.1 x 30 / 365 = 23.42
        {{2026, 1, 1}, {2026, 1, 26}, 73, 1000, 25, 1},           // 0.50 exactly: half up
        {{2026, 1, 1}, {2026, 1, 25}, 73, 1000, 24, 0},           // 0.48
        {{2026, 1, 1}, {2026, 4, 11}, 12000, 550, 100, 181},      // 5.5 %: 180.82
        {{2028, 2, 1}, {2028, 3, 1}, 3650, 1000, 29, 29},         // a leap February: 29 days
        {{2026, 5, 10}, {2026, 5, 10}, 5000, 1000, 0, 0},         // on the due date: none
        {{2026, 5, 10}, {2026, 5, 1}, 5000, 1000, 0, 0},          // before it: none
        {{2026, 1, 15}, {2027, 1, 15}, 10000, 0, 365, 0},         // rate 0: none
        {{2026, 1, 15}, {2027, 1, 15}, 0, 1000, 365, 0},          // nothing owed
        {{2000, 1, 1}, {2009, 12, 29}, 2000000000, 10000, 3650, 20000000000},  // large, exact
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.due.toString(Qt::ISODate).toStdString() + " to " + c.to.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(billing::interestDays(c.due, c.to), c.days);
        EXPECT_EQ(billing::interest(c.amount, c.due, c.to, c.rate), c.interest);
    }
}

TEST(Interest, RatesAreReadAsPercentWithTwoDecimalsAtMost) {
    struct {
        const char* text;
        std::optional<int> rate;
    } cases[] = {
        {"0", 0}, {"10", 1000}, {"5.5", 550}, {"9.75", 975}, {" 16 ", 1600}, {"100", 10000},
        {"100.01", std::nullopt}, {"-1", std::nullopt}, {"5.125", std::nullopt}, {"abc", std::nullopt},
        {"", std::nullopt}, {"1e2", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(billing::parseInterestRate(QString::fromUtf8(c.text)), c.rate);
    }
}

}  // namespace
