// What the papers say about paying, and the receipts' own numbers.

#include "billing_fixture.h"

#include "billing/papersettings.h"
#include "billing/receiptnumbers.h"

using namespace billing_test;

namespace {

// Checks two kinds of stored data behind the printed papers, each test on a temporary database of
// its own. The first passes one value at a time to setSetting, which must either store it or leave
// the settings row as it was, and then reads the accepted values back together. The second asks
// for receipt numbers and expects a repeated request to give the earlier number. The order of the
// cases and calls matters, because later expectations rest on what earlier ones stored.
TEST(PaperSettings, AreSetThroughTheBillingKeysAndBadValuesWriteNothing) {
    testing_support::TempDatabase t;
    struct {
        const char* key;
        const char* value;
        const char* message;  // empty: taken
    } cases[] = {
        {"notice-days", "0", "催繳期限天數必須是 1 到 90"}, {"notice-days", "91", "催繳期限天數"},
        {"notice-days", "兩週", "催繳期限天數"},           {"receipt-printing", "列印", "收據列印必須是"},
        {"bank", "😀銀行", "Big5 沒有這個字"},
        {"telephone", "02-1234\n5678", "聯絡電話不可含有控制字元"},
        {"account-name", "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一", "戶名最多 80 個位元組"},
        {"bank", "台灣銀行 松山分行", ""}, {"account-name", "松山花園社區管理委員會", ""},
        {"account-number", "012-345-678901", ""}, {"office-hours", "週一至週五 9:00-18:00", ""},
        {"telephone", "02-2345-6789", ""}, {"notice-days", "10", ""}, {"receipt-printing", "直接列印", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + std::string(" ") + c.value);
        // Read afresh for each case, because accepted values change the row as the loop goes on.
        const auto before = billing::paperSettingsRow(t.db());
        const QString err = testing_support::errorOf([&] { billing::setSetting(t.db(), c.key, QString::fromUtf8(c.value)); });
        if (*c.message) {
            EXPECT_THAT(err.toStdString(), ::testing::HasSubstr(c.message));
            EXPECT_EQ(billing::paperSettingsRow(t.db()), before);
        } else {
            // errorOf returns this text when the call throws nothing.
            EXPECT_EQ(err, QStringLiteral("(no error)"));
        }
    }
    const billing::PaperSettings s = billing::readPaperSettings(t.db());
    EXPECT_EQ(s.howToPay.bank, "台灣銀行 松山分行");
    EXPECT_EQ(s.howToPay.accountNumber, "012-345-678901");
    EXPECT_EQ(s.howToPay.telephone, "02-2345-6789");
    EXPECT_EQ(s.noticeDays, 10);
    // 直接列印, set in the last case, reads back as no preview.
    EXPECT_FALSE(s.receiptPreview);
    EXPECT_FALSE(s.howToPay.empty());
}

// Numbered the first time, the same number when printed again, the next one for another
// receipt; a number once given is never given again.
TEST(ReceiptNumbers, OncePerReceiptAndNeverTwice) {
    testing_support::TempDatabase t;
    EXPECT_EQ(billing::receiptNumber(t.db(), 7, 1, 1), 1);
    EXPECT_EQ(billing::receiptNumber(t.db(), 7, 2, 2), 2);
    // Same bill and same first number as the first call but another last one, so this is a
    // different receipt and gets 3, not 1.
    EXPECT_EQ(billing::receiptNumber(t.db(), 7, 1, 2), 3);  // the whole bill's
    EXPECT_EQ(billing::receiptNumber(t.db(), 7, 1, 1), 1);  // printed again
    EXPECT_EQ(billing::receiptNumber(t.db(), 8, 1, 1), 4);
    // Five calls but four different receipts: the repeated request added no row.
    EXPECT_EQ(t.scalar("SELECT count(*) FROM billing_receipt_numbers"), "4");
}

}  // namespace
