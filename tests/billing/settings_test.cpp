// The billing settings: what is refused, and that a refusal writes nothing.

#include "billing_fixture.h"

#include "billing/month.h"

using namespace billing_test;

namespace {

// Every row of the table goes to the same database in turn, so a value that is accepted stays in
// force for the rows after it.
TEST(Settings, BadValuesAreRefusedWithTheSettingNamedAndNothingWritten) {
    testing_support::TempDatabase t;
    // message is a part of the expected error text, and an empty one means the value must be
    // accepted. Some rows depend on first values: cable-code 4101 is refused because the fee
    // account already has that code.
    struct {
        const char* key;
        const char* value;
        const char* message;
    } refused[] = {
        {"rate-per-ping", "-1", "每坪月費不可為負數"},     {"rate-per-ping", "abc", "每坪月費必須是數字"},
        {"rate-per-ping", "12.345", "每坪月費最多兩位小數"}, {"per-unit", "1.5", "每戶月費必須是整數"},
        {"per-unit", "-100", "每戶月費不可為負數"},        {"due-day", "29", "繳費期限日必須是 1 到 28"},
        {"due-day", "0", "繳費期限日"},                    {"bill-rent", "maybe", "收承租車位租金必須是"},
        {"fee-code", "41.5", "管理費科目代號必須是整數"},  {"cable-code", "4101", "有線電視費的科目代號與管理費相同"},
        {"fee-name", "一二三四五六七八九十一二三四五六七八九十一", "管理費科目名稱太長"},
        {"other-name", "€€", ""},  // the euro sign is in code page 950: accepted
        {"internet-name", "😀", "Big5 字集沒有的字"},
        {"no-such-key", "1", "沒有這個收費設定"},
        {"interest-rate", "-1", "欠費年利率必須是 0 到 100"}, {"interest-rate", "100.01", "欠費年利率必須是 0 到 100"},
        {"interest-rate", "5.125", "欠費年利率"},            {"interest-rate", "", "欠費年利率"},
        {"demand-days", "0", "催告期限天數必須是 1 到 365"}, {"demand-days", "366", "催告期限天數"},
        {"demand-days", "7.5", "催告期限天數"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.key + std::string(" ") + r.value);
        // Read afresh for each row, since an accepted value changes what the next refusal must
        // leave untouched.
        const auto before = billing::settingsRow(t.db());
        const QString err = testing_support::errorOf([&] { billing::setSetting(t.db(), r.key, QString::fromUtf8(r.value)); });
        if (*r.message) {
            EXPECT_THAT(err.toStdString(), ::testing::HasSubstr(r.message));
            // The whole row is compared, so a refusal that altered some other field would also be
            // caught.
            EXPECT_EQ(billing::settingsRow(t.db()), before);
        } else {
            EXPECT_EQ(err, QStringLiteral("(no error)"));
        }
    }
}

TEST(Settings, AcceptedValuesAreReadBack) {
    testing_support::TempDatabase t;
    setSettings(t.db(), {{"rate-per-ping", "65.50"}, {"per-unit", "1800"}, {"due-day", "月底"}, {"bill-rent", "no"},
                         {"fee-name", "管理費收入"}, {"interest-rate", "9.75"}, {"demand-days", "30"}});
    const billing::Settings s = billing::readSettings(t.db());
    EXPECT_EQ(s.ratePerPing, QStringLiteral("65.5"));
    EXPECT_EQ(s.perUnit, 1800);
    // 月底, the end of the month, is kept as 0, although typing 0 is refused.
    EXPECT_EQ(s.dueDay, 0);
    EXPECT_FALSE(s.billRent);
    EXPECT_EQ(s.account(billing::Kind::Fee).name, QStringLiteral("管理費收入"));
    // Not set above, so this is still its first value.
    EXPECT_EQ(s.account(billing::Kind::SpaceRent).code, 4105);
    // Day 0 falls on the last day of the month: February of year 115 is February 2026, which ends
    // on the 28th.
    EXPECT_EQ(billing::dueDate({115, 2}, s.dueDay), QDate(2026, 2, 28));
    // Hundredths of a percent: 9.75 is kept as 975.
    EXPECT_EQ(s.interestRate, 975);
    EXPECT_EQ(s.demandDays, 30);
}

// The rate is kept in its plain form, however it was typed.
TEST(Settings, TheRatePerPingIsStoredPlain) {
    testing_support::TempDatabase t;
    // For example " 060.50 " loses its spaces, its leading zero and its trailing zero and is kept
    // as 60.5. Only the first pair needs its type written; the others take it from there.
    for (const auto& [typed, kept] : {std::pair{"+60", "60"}, {" 060.50 ", "60.5"}, {"62", "62"}, {"0.0", "0"}}) {
        billing::setSetting(t.db(), QStringLiteral("rate-per-ping"), QString::fromLatin1(typed));
        // Reads the column itself, because readSettings could hide a value that was stored
        // untidily.
        EXPECT_EQ(t.scalar("SELECT rate_per_ping FROM billing_settings"), QString::fromLatin1(kept)) << typed;
    }
}

TEST(Settings, FollowUpSettingsStartAtNoInterestAndFourteenDays) {
    testing_support::TempDatabase t;
    const billing::Settings s = billing::readSettings(t.db());
    EXPECT_EQ(s.interestRate, 0);
    EXPECT_EQ(s.demandDays, 14);
}

}  // namespace
