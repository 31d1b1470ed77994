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

// The amount owed followed day by day: a payment after the due date counts from its day on.
TEST(Interest, TheAmountOwedIsFollowedFromPaymentToPayment) {
    const QDate due(2026, 11, 15), to(2026, 12, 20);
    struct Span {
        int fromDay;  // day of the month the stretch starts on (11 or 12 from the month)
        int month;
        qint64 paid, amount;
        int days;
    };
    struct {
        const char* what;
        qint64 owedNow;
        std::vector<billing::ItemPayment> payments;
        std::vector<Span> spans;
        qint64 interest;
    } cases[] = {
        // 1,718 x 10 % x 13/365 + 718 x 10 % x 22/365 = 6.12 + 4.33 = 10.45
        {"paid in part late", 718, {{{2026, 11, 28}, 1000}}, {{15, 11, 0, 1718, 13}, {28, 11, 1000, 718, 22}}, 10},
        // 1,718 x 10 % x 13/365 = 6.12; nothing owed afterwards
        {"paid in full late", 0, {{{2026, 11, 28}, 1718}}, {{15, 11, 0, 1718, 13}, {28, 11, 1718, 0, 0}}, 6},
        // paid on or before the due date: never owed late
        {"paid on time", 718, {{{2026, 11, 15}, 1000}, {{2026, 11, 1}, 0}}, {{15, 11, 0, 718, 35}}, 7},
        // paid on the day reckoned to: nothing owed at its end, interest to that day
        {"paid on the day", 0, {{{2026, 12, 20}, 1718}}, {{15, 11, 0, 1718, 35}, {20, 12, 1718, 0, 0}}, 16},
        // a payment after the day reckoned to: owed all the way to it
        {"paid after the day", 0, {{{2026, 12, 24}, 1718}}, {{15, 11, 0, 1718, 35}}, 16},
        // two payments the same day, one later, given out of order:
        // (3,000 x 5 + 2,000 x 10 + 500 x 20) x 10 % / 365 = 12.33
        {"several",
         500,
         {{{2026, 11, 30}, 1500}, {{2026, 11, 20}, 600}, {{2026, 11, 20}, 400}},
         {{15, 11, 0, 3000, 5}, {20, 11, 1000, 2000, 10}, {30, 11, 1500, 500, 20}},
         12},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<billing::OwedSpan> got = billing::owedSpans(c.owedNow, c.payments, due, to);
        ASSERT_EQ(got.size(), c.spans.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].from, QDate(2026, c.spans[i].month, c.spans[i].fromDay)) << i;
            EXPECT_EQ(got[i].paid, c.spans[i].paid) << i;
            EXPECT_EQ(got[i].amount, c.spans[i].amount) << i;
            EXPECT_EQ(got[i].days, c.spans[i].days) << i;
        }
        EXPECT_EQ(billing::interest(got, 1000), c.interest);
    }
    // Not yet due: one stretch without days.
    const auto early = billing::owedSpans(1718, {}, due, due);
    ASSERT_EQ(early.size(), 1u);
    EXPECT_EQ(early[0].days, 0);
    EXPECT_EQ(billing::interest(early, 1000), 0);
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
