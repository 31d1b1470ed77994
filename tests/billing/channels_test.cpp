// The payment channels: the collection settings, each unit's own number and virtual account
// with its check digit, and the three store barcodes of a bill.

#include "billing_fixture.h"

#include "billing/accounts.h"
#include "billing/channels.h"
#include "billing/storeslip.h"

using namespace billing_test;

namespace {

billing::ChannelSettings stores(const QString& item, bool xy = false) {
    billing::ChannelSettings s;
    s.storeItem = item;
    s.storeCustomer = QStringLiteral("12345");
    s.storeCheckXY = xy;
    return s;
}

// Each case's check characters were summed by hand: the odd places of the three barcodes
// (first + second + third with both check places as 0), mod 11, then the even places. Letters
// count A-I 1-9, J-R 1-9, S-Z 2-9. For the first case: 991231ABC gives 9+1+3+1+3 = 17 odd and
// 9+2+1+2 = 14 even; 1234500000000001 gives 9 and 7; 1231 00 000000001 gives 5 and 3; 31 mod 11
// = 9 and 24 mod 11 = 2.
TEST(StoreSlip, TheThreeBarcodesCarryTheDueDateTheNumberAndTheHandWorkedCheckCharacters) {
    struct Case {
        struct { int y, m, d; } due;
        const char* item;
        qint64 serial;
        qint64 amount;
        bool xy;
        const char* first;
        const char* second;
        const char* third;
    } cases[] = {
        {{2010, 12, 31}, "ABC", 1LL, 1, false, "991231ABC", "1234500000000001", "123192000000001"},  // odd 17+9+5=31→9, even 14+7+3=24→2
        {{2011, 1, 15}, "123", 42LL, 20000, false, "000115123", "1234500000000042", "0115BX000020000"},  // odd 5+13+3=21→10, even 8+8+6=22→0
        {{2027, 1, 15}, "Z9J", 99999999999LL, 12345, false, "160115Z9J", "1234599999999999", "0115B5000012345"},  // odd 12+54+10=76→10, even 21+60+12=93→5
        {{2027, 2, 28}, "S1R", 7LL, 999, false, "160228S1R", "1234500000000007", "0228B5000000999"},  // odd 14+9+20=43→10, even 17+13+19=49→5
        {{2010, 3, 1}, "K5S", 123456LL, 500, false, "990301K5S", "1234500000123456", "030137000000500"},  // odd 13+18+5=36→3, even 18+18+4=40→7
        {{2011, 4, 30}, "9ZZ", 88LL, 19001, true, "0004309ZZ", "1234500000000088", "0430Y7000019001"},  // odd 21+17+5=43→10, even 13+14+13=40→7
        {{2027, 5, 5}, "IJR", 1000LL, 2580, false, "160505IJR", "1234500000001000", "05051Y000002580"},  // odd 19+10+5=34→1, even 17+6+20=43→10
        {{2010, 6, 10}, "AAA", 5LL, 209, true, "990610AAA", "1234500000000005", "0610XX000000209"},  // odd 12+9+12=33→0, even 16+11+6=33→0
        {{2011, 7, 20}, "XY1", 31415926LL, 3000, false, "000720XY1", "1234500031415926", "072024000003000"},  // odd 10+23+2=35→2, even 15+23+10=48→4
        {{2027, 8, 31}, "M2T", 2718LL, 15000, false, "160831M2T", "1234500000002718", "083158000015000"},  // odd 11+12+4=27→5, even 17+21+14=52→8
        {{2010, 9, 9}, "QQQ", 10LL, 9, false, "990909QQQ", "1234500000000010", "0909A4000000009"},  // odd 25+10+9=44→0, even 35+6+18=59→4
        {{2011, 10, 10}, "B0S", 777LL, 7777, false, "001010B0S", "1234500000000777", "101051000007777"},  // odd 6+16+16=38→5, even 0+20+14=34→1
        {{2027, 11, 30}, "H4W", 55555LL, 1200, false, "161130H4W", "1234500000055555", "1130A1000001200"},  // odd 19+19+6=44→0, even 11+21+2=34→1
        {{2027, 12, 1}, "C3V", 314LL, 18888, true, "161201C3V", "1234500000000314", "12015X000018888"},  // odd 10+10+18=38→5, even 12+13+19=44→0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.third);
        billing::ChannelSettings s = stores(QString::fromLatin1(c.item), c.xy);
        const auto slip = billing::storeSlip(s, c.serial, QDate(c.due.y, c.due.m, c.due.d), c.amount);
        ASSERT_TRUE(slip);
        EXPECT_EQ(slip->first, QLatin1String(c.first));
        EXPECT_EQ(slip->second, QLatin1String(c.second));
        EXPECT_EQ(slip->third, QLatin1String(c.third));
        EXPECT_EQ(billing::serialOfStoreNumber(s, slip->second), c.serial);
    }
}

TEST(StoreSlip, NoBarcodesAboveTheLimitWithoutAnAmountOrWithTheStoresOff) {
    billing::ChannelSettings s = stores(QStringLiteral("ABC"));
    const QDate due(2027, 1, 15);
    QString why;
    EXPECT_TRUE(billing::storeSlip(s, 1, due, 20000));
    EXPECT_FALSE(billing::storeSlip(s, 1, due, 20001, &why));
    EXPECT_THAT(why.toStdString(), ::testing::HasSubstr("超過超商代收上限 20000 元"));
    s.storeLimit = 50000;
    EXPECT_TRUE(billing::storeSlip(s, 1, due, 20001));
    EXPECT_FALSE(billing::storeSlip(s, 1, due, 0));
    EXPECT_FALSE(billing::storeSlip(s, 1, due, -5));
    EXPECT_FALSE(billing::storeSlip(s, 100000000000LL, due, 100));  // a serial over 11 digits
    EXPECT_FALSE(billing::storeSlip(s, 1, QDate(), 100));
    s.storeItem.clear();
    EXPECT_FALSE(billing::storeSlip(s, 1, due, 100));
    // A 銷帳編號 of another customer code, or not all digits, names no bill.
    s = stores(QStringLiteral("ABC"));
    EXPECT_FALSE(billing::serialOfStoreNumber(s, QStringLiteral("5432100000000001")));
    EXPECT_FALSE(billing::serialOfStoreNumber(s, QStringLiteral("12345000000000A1")));
    EXPECT_FALSE(billing::serialOfStoreNumber(s, QStringLiteral("123450000000001")));
}

billing::ChannelSettings accounts(const QString& code, int length, const QString& check) {
    billing::ChannelSettings s;
    s.vaCode = code;
    s.vaLength = length;
    s.vaCheck = *billing::parseCheckMethod(check);
    return s;
}

// Each account's check digit worked out by hand in its comment.
TEST(VirtualAccount, EachMethodGivesTheCheckDigitWorkedOutByHand) {
    // mod11 in the general form: the same weights, modulus 11, remainders 0..10 giving 1,0,9..1.
    const QString mod11General = QStringLiteral("weights=1,2,3,4,5,6,7,8,9,0,1,2,3,4,5;mod=11;digits=1,0,9,8,7,6,5,4,3,2,1");
    struct {
        const char* code;
        int length;
        QString check;
        qint64 number;
        const char* account;
    } cases[] = {
        // 1·1+2·2+3·3+4·4+5·5 = 55, the number's 1 × weight 5 = 5: 60 mod 11 = 5, 11 - 5 = 6.
        {"12345", 16, QStringLiteral("mod11"), 1, "1234500000000016"},
        {"12345", 16, mod11General, 1, "1234500000000016"},
        // 55 + 9·5 = 100, mod 11 = 1: x = 11, check 0.
        {"12345", 16, QStringLiteral("mod11"), 9, "1234500000000090"},
        // 55, mod 11 = 0: x = 10, check 1.
        {"12345", 16, QStringLiteral("mod11"), 0, "1234500000000001"},
        // 14 digits: 9·1+8·2+7·3+6·4 = 70, then 1·1+2·2+3·3 = 14 (weights 1,2,3 after the 0): 84 mod 11 = 7, 11 - 7 = 4.
        {"9876", 14, QStringLiteral("mod11"), 123, "98760000001234"},
        // weights 3,7,1 repeated from the left: 8·3+8·7+8·1+8·3 = 112, 4·1 + 2·3 = 10: 122 mod 10 = 2, digit 8.
        {"8888", 14, QStringLiteral("weights=3,7,1;mod=10;digits=0,9,8,7,6,5,4,3,2,1"), 42, "88880000000428"},
        // weights 2,1 from the right: 2·2 + 4·1, then the code's 8s at places 10-13 from the right
        // (weights 1,2,1,2): 8+16+8+16; 56 mod 10 = 6, digit 4.
        {"8888", 14, QStringLiteral("weights=2,1;mod=10;digits=0,9,8,7,6,5,4,3,2,1;from=right"), 42, "88880000000424"},
        // No check digit: the code and 11 digits of the number.
        {"12345", 16, QStringLiteral("none"), 42, "1234500000000042"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        const billing::ChannelSettings s = accounts(QString::fromLatin1(c.code), c.length, c.check);
        EXPECT_EQ(billing::virtualAccount(s, c.number), QLatin1String(c.account));
        EXPECT_EQ(billing::numberOfAccount(s, QLatin1String(c.account)), c.number);
        EXPECT_TRUE(billing::checkAccount(s, QLatin1String(c.account)).passes);
    }
}

TEST(VirtualAccount, ABanksSheetNumberIsCheckedAgainstTheSetMethod) {
    // The sheet's example: 123456789012345 weighted 1-9,0,1-5 sums to 285 + 55 = 340; 340 mod 11
    // = 10, so x = 10 and the check digit is 1.
    const billing::ChannelSettings s = accounts(QStringLiteral("12345"), 16, QStringLiteral("mod11"));
    struct {
        const char* number;
        bool passes;
        const char* says;
    } cases[] = {
        {"1234567890123451", true, "檢查碼 1 正確"},
        {"1234567890123452", false, "檢查碼應為 1，號碼最後一位是 2"},
        {"123456789012345", false, "長度 15 位，設定是 16 位"},
        {"9234567890123457", false, "開頭不是企業代號 12345"},
        {"12345678901234x1", false, "不是全部數字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const billing::AccountCheck check = billing::checkAccount(s, QLatin1String(c.number));
        EXPECT_EQ(check.passes, c.passes);
        EXPECT_THAT(check.message.toStdString(), ::testing::HasSubstr(c.says));
    }
    // A number that fails its check digit names no unit.
    EXPECT_FALSE(billing::numberOfAccount(s, QStringLiteral("1234500000000017")));
    // A unit number too long for the digits left gets no account.
    EXPECT_EQ(billing::virtualAccount(s, 10000000000LL), QString());
}

TEST(ChannelSettings, EachChannelIsOffUntilSetAndBadValuesWriteNothing) {
    testing_support::TempDatabase t;
    billing::ChannelSettings s = billing::readChannels(t.db());
    EXPECT_FALSE(s.virtualAccountOn());
    EXPECT_FALSE(s.storeOn());
    EXPECT_EQ(s.storeLimit, 20000);
    struct {
        const char* key;
        const char* value;
        const char* message;
    } refused[] = {
        {"va-code", "12a", "企業代號必須是數字"},
        {"va-length", "15", "虛擬帳號長度必須是 14 或 16"},
        {"va-check", "mod12", "檢查碼方式要寫 none、mod11"},
        {"va-check", "weights=1,2;mod=10;digits=0,1,2", "要有模數那麼多個數字"},
        {"va-check", "weights=1,x;mod=10;digits=0,9,8,7,6,5,4,3,2,1", "權數"},
        {"store-item", "AB", "代收項目必須是 3 個"},
        {"store-customer", "1234", "必須是 5 位數字"},
        {"store-limit", "0", "超商代收上限必須是 1 到 999999999"},
        {"store-limit", "1000000000", "超商代收上限"},
        {"store-check", "AB", "必須是 AB-XY 或 XY"},
        {"va-code", "123456789012", "只剩 3 位"},  // 16 - 12 - 1: a unit needs at least 4 digits
    };
    billing::setSetting(t.db(), QStringLiteral("va-check"), QStringLiteral("mod11"));
    for (const auto& r : refused) {
        SCOPED_TRACE(r.key + std::string(" ") + r.value);
        const auto before = billing::channelsRow(t.db());
        EXPECT_THAT(testing_support::errorOf([&] { billing::setSetting(t.db(), r.key, QString::fromUtf8(r.value)); })
                        .toStdString(),
                    ::testing::HasSubstr(r.message));
        EXPECT_EQ(billing::channelsRow(t.db()), before);
    }
    setSettings(t.db(), {{"va-code", "1234567890"}, {"store-item", "a1b"}, {"store-customer", "12345"},
                         {"store-limit", "30000"}, {"store-check", "xy"}});
    s = billing::readChannels(t.db());
    EXPECT_TRUE(s.virtualAccountOn());
    EXPECT_EQ(s.unitDigits(), 5);
    EXPECT_EQ(s.storeItem, QStringLiteral("A1B"));
    EXPECT_TRUE(s.storeOn());
    EXPECT_EQ(s.storeLimit, 30000);
    EXPECT_TRUE(s.storeCheckXY);
    // An empty code turns its channel off again.
    billing::setSetting(t.db(), QStringLiteral("store-item"), QString());
    EXPECT_FALSE(billing::readChannels(t.db()).storeOn());
}

TEST(UnitNumbers, AreGivenOnceAndADeletedUnitsNumberIsNeverGivenAgain) {
    testing_support::TempDatabase t;
    addUnits(t.db(), {plainUnit("k1", "A-1"), plainUnit("k2", "A-2"), plainUnit("k3", "A-3")});
    setSettings(t.db(), {{"va-code", "12345"}, {"va-check", "mod11"}});
    auto list = billing::unitAccounts(t.db());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].number, 1);
    EXPECT_EQ(list[0].account, QStringLiteral("1234500000000016"));
    EXPECT_EQ(list[2].number, 3);
    EXPECT_EQ(billing::assignUnitNumbers(t.db()), 0);  // nothing new
    t.sql(QStringLiteral("DELETE FROM house1 WHERE A001 = 'k3'"));
    addUnits(t.db(), {plainUnit("k4", "A-4")});
    list = billing::unitAccounts(t.db());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].unitKey, QStringLiteral("k4"));
    EXPECT_EQ(list[2].number, 4);  // not 3
    EXPECT_EQ(billing::unitNumbers(t.db()).value(QStringLiteral("k3")), 3);
}

}  // namespace
