// The calendar-and-text unit: ROC days and months read in every form and refused outside their
// years, their texts, and money as text (separators, capital numerals).

#include "calendar/money.h"
#include "calendar/roc.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using calendar::Range;

// An ROC year plus 1911 is the Gregorian year, so 115 is 2026. Zeros before a month or day are
// optional, and blanks around the text are ignored.
TEST(RocDays, EveryFormReadsTheSameDayAndWhatIsNoDayIsNothing) {
    const QDate day(2026, 1, 20);
    for (const char* text : {"115/01/20", "115/1/20", "115年1月20日", " 115年01月20日 "})
        EXPECT_EQ(calendar::parseDay(QString::fromUtf8(text)), day) << text;
    // The refused texts are near misses: days or months out of range, a missing or extra part,
    // dashes, Chinese numerals, a missing 日, trailing letters, a year below 1. 2026/01/20 is
    // refused as well, because a Gregorian year is not quietly converted.
    for (const char* text : {"", "115/02/30", "115/13/01", "115/00/10", "115/1", "115-01-20", "115/01/20/1", "一一五/1/20",
                             "115年1月20", "2026/01/20x", "-1/01/01", "0/01/01", "1150/01/20", "2026/01/20"})
        EXPECT_FALSE(calendar::parseDay(QString::fromUtf8(text))) << text;
    // 113 is 2024, which has a 29 February; 114 is 2025, which has none.
    EXPECT_EQ(calendar::parseDay(QStringLiteral("113/02/29")), QDate(2024, 2, 29));  // a leap day
    EXPECT_FALSE(calendar::parseDay(QStringLiteral("114/02/29")));
}

TEST(RocDays, TypedYearsRunFromOneToNextYearStoredOnesFromOneAndPastDaysEndToday) {
    const int next = calendar::latestYear();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(next, today.year() - 1911 + 1);
    // The three flags say whether the text is a day under the default range, under Range::Stored
    // and under Range::Past. Rows near the limits are built from today's date, so the table stays
    // right whenever the test runs.
    const struct {
        QString text;
        bool typed, stored, past;
    } cases[] = {
        {QStringLiteral("1/01/01"), true, true, true},
        {QStringLiteral("999/12/31"), false, true, false},
        {QStringLiteral("1000/01/01"), false, false, false},  // four digits: a typing slip or a Gregorian year
        {QStringLiteral("%1/12/31").arg(next), true, true, false},
        {QStringLiteral("%1/01/01").arg(next + 1), false, true, false},
        {calendar::daySlashText(today), true, true, true},
        {calendar::daySlashText(today.addDays(1)), true, true, false},
        {calendar::daySlashText(today.addDays(-1)), true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(calendar::parseDay(c.text).has_value(), c.typed);
        EXPECT_EQ(calendar::parseDay(c.text, Range::Stored).has_value(), c.stored);
        EXPECT_EQ(calendar::parseDay(c.text, Range::Past).has_value(), c.past);
    }
}

// What the operator is told about a typed day that is none: the form, a day the calendar
// lacks, the years, a day ahead of today where only the past counts.
TEST(RocDays, TheFaultOfATextThatIsNoDaySaysWhy) {
    // Tomorrow passes as a typed day even on 31 December, since typed years run to the next one.
    // The same text under Range::Past is refused, so the range alone makes the difference.
    const QString tomorrow = calendar::daySlashText(QDate::currentDate().addDays(1));
    // An empty fault means the text is a good day. The message quotes the text without its outer
    // blanks, and a day of 0 gets the same month-length message as a day too high.
    const struct {
        QString text;
        Range range;
        QString fault;
    } cases[] = {
        {QStringLiteral("115/01/20"), Range::Typed, QString()},
        {QStringLiteral("115-01-20"), Range::Typed, QStringLiteral("日期請寫成 115/01/20")},
        {QStringLiteral(" 115/02/30 "), Range::Typed, QStringLiteral("日期 115/02/30 不存在（115年2月只有 28 天）")},
        {QStringLiteral("113年2月30日"), Range::Typed, QStringLiteral("日期 113年2月30日 不存在（113年2月只有 29 天）")},
        {QStringLiteral("115/13/01"), Range::Typed, QStringLiteral("日期 115/13/01 不存在（月份是 1 到 12）")},
        {QStringLiteral("115/04/00"), Range::Typed, QStringLiteral("日期 115/04/00 不存在（115年4月只有 30 天）")},
        {QStringLiteral("999/01/01"), Range::Typed,
         QStringLiteral("日期 999/01/01 的年份要在 1 到 %1 之間").arg(calendar::latestYear())},
        {tomorrow, Range::Typed, QString()},
        {tomorrow, Range::Past, QStringLiteral("日期 %1 晚於今天").arg(tomorrow)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(calendar::dayFault(c.text, QStringLiteral("日期"), c.range), c.fault);
        // The two functions must agree: a text has a fault exactly when it does not parse under
        // the same range.
        EXPECT_EQ(calendar::parseDay(c.text, c.range).has_value(), c.fault.isEmpty());
    }
}

TEST(RocMonths, FormsBoundsAndTexts) {
    for (const char* text : {"115/01", "115/1", "115年1月", " 115年01月 "})
        EXPECT_EQ(calendar::parseMonth(QString::fromUtf8(text)), (calendar::Month{115, 1})) << text;
    // 999/12 is refused here only for its year; the stored range below takes it.
    for (const char* text : {"115/13", "115/0", "0/01", "999/12", "115/01/01", "115", "115年", "1150/01", "2026/01"})
        EXPECT_FALSE(calendar::parseMonth(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(calendar::parseMonth(QStringLiteral("999/12"), Range::Stored));
    const calendar::Month now = calendar::thisMonth();
    EXPECT_EQ(now, calendar::monthOf(QDate::currentDate()));
    // The current month counts as past although it is not over, while January of next year does
    // not.
    EXPECT_TRUE(calendar::parseMonth(now.slashText(), Range::Past));
    EXPECT_FALSE(calendar::parseMonth(QStringLiteral("%1/01").arg(calendar::latestYear()), Range::Past));
    EXPECT_TRUE(calendar::parseMonth(QStringLiteral("%1/12").arg(calendar::latestYear())));

    // 93 is 2004. The month's slash text leaves the year unpadded (93/03), while a day's pads it
    // to three digits (093/03/05).
    const calendar::Month m{93, 3};
    EXPECT_EQ(m.text(), QStringLiteral("93年3月"));
    EXPECT_EQ(m.slashText(), QStringLiteral("93/03"));
    EXPECT_EQ(m.firstDay(), QDate(2004, 3, 1));
    EXPECT_EQ(calendar::dayText(QDate(2004, 3, 5)), QStringLiteral("93年3月5日"));
    EXPECT_EQ(calendar::daySlashText(QDate(2004, 3, 5)), QStringLiteral("093/03/05"));
    // What is written reads back as the same day.
    for (const QDate& d : {QDate(1912, 1, 1), QDate(2004, 2, 29), QDate(2026, 12, 31)}) {
        // 1 January 1912 is the first day of year 1, the lowest year the parser accepts.
        EXPECT_EQ(calendar::parseDay(calendar::dayText(d)), d);
        EXPECT_EQ(calendar::parseDay(calendar::daySlashText(d)), d);
    }
}

// Separators start at 1,000, unlike the counts below. The lowest qint64 has no positive
// counterpart, so negating it before formatting would overflow.
TEST(Money, ThousandsSeparatorsForEveryAmountTheSmallestToo) {
    const struct {
        qint64 amount;
        const char* text;
    } cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {-1200, "-1,200"}, {1234567, "1,234,567"}, {-100000, "-100,000"},
        {std::numeric_limits<qint64>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<qint64>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(calendar::moneyText(c.amount), QString::fromUtf8(c.text)) << c.amount;
}

// The sign is not counted as a digit: -9999 stays plain and -10000 becomes -10,000.
TEST(Money, CountsKeepFourDigitsPlainAndSeparateFromFive) {
    for (const auto& [count, text] : {std::pair{0LL, "0"}, {8214LL, "8214"}, {9999LL, "9999"}, {10000LL, "10,000"},
                                      {1234567LL, "1,234,567"}, {-9999LL, "-9999"}, {-10000LL, "-10,000"}})
        EXPECT_EQ(calendar::countText(count), QString::fromUtf8(text)) << count;
}

// Digits are read in groups of four, with 萬, 億, 兆 and 京 after the higher groups. Zeros between
// nonzero digits give a single 零, even across groups, and zeros at the end give none: 100010000
// splits into 1, 0001 and 0000 and reads 壹億零壹萬.
TEST(Money, AmountsInCapitalNumerals) {
    const struct {
        qint64 amount;
        const char* text;
    } cases[] = {
        {0, "新臺幣零元整"},
        {10, "新臺幣壹拾元整"},
        {101, "新臺幣壹佰零壹元整"},
        {1000, "新臺幣壹仟元整"},
        {2550, "新臺幣貳仟伍佰伍拾元整"},
        {10010, "新臺幣壹萬零壹拾元整"},
        {20000, "新臺幣貳萬元整"},
        {1234567, "新臺幣壹佰貳拾參萬肆仟伍佰陸拾柒元整"},
        {100500, "新臺幣壹拾萬零伍佰元整"},
        {1000001, "新臺幣壹佰萬零壹元整"},
        {100010000, "新臺幣壹億零壹萬元整"},
        {300000000, "新臺幣參億元整"},
        {-35, "新臺幣負參拾伍元整"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(calendar::capitalAmount(c.amount), QString::fromUtf8(c.text)) << c.amount;
    // The smallest amount has its numerals too (no overflow).
    EXPECT_EQ(calendar::capitalAmount(std::numeric_limits<qint64>::min()),
              QStringLiteral("新臺幣負玖佰貳拾貳京參仟參佰柒拾貳兆零參佰陸拾捌億伍仟肆佰柒拾柒萬伍仟捌佰零捌元整"));
}

}  // namespace
