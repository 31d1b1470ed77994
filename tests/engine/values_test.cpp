// Field kinds: code page 950 texts, integers and exact decimals, in and out of storage.
#include "engine/cp950.h"
#include "engine/dataset.h"
#include "engine/decimal.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using engine::Dataset;
using testing_support::TempDatabase;

// Checks how values are cut, ordered, refused and stored. The code page 950 and decimal helpers
// are called directly on strings; then a Dataset on a temporary database shows such rules at work
// in setText and post. The dataset tests open, insert, set fields and, where storage matters,
// post, close and open again so that the value comes from the table. A refused setText throws
// engine::Error and leaves the buffered value as it was.
TEST(Cp950, ByteLengthsCutsAndUnfitCharacters) {
    EXPECT_EQ(engine::cp950::byteLength("94年6月19日"), 11);
    EXPECT_EQ(engine::cp950::encode("男")->toHex(), "a86b");
    struct Cut { const char* text; int bytes; const char* want; };
    // The limit counts bytes, and a Chinese character takes two: ab陳 needs 4, so a limit of 3
    // gives ab, one byte short of the limit.
    const Cut cuts[] = {
        {"ab陳林", 3, "ab"},      // never half a character
        {"ab陳林", 4, "ab陳"},
        {"陳林黃", 5, "陳林"},
        {"abc", 3, "abc"},
        {"", 2, ""},
    };
    for (const Cut& c : cuts)
        EXPECT_EQ(engine::cp950::truncate(QString::fromUtf8(c.text), c.bytes), QString::fromUtf8(c.want)) << c.text;

    EXPECT_FALSE(engine::cp950::firstUnfit("陳大文 A-1 ，。"));
    EXPECT_EQ(engine::cp950::firstUnfit("簡這这"), QString("这"));  // simplified form
    // The emoji is a surrogate pair, two UTF-16 units in a QString, and has to come back whole.
    EXPECT_EQ(engine::cp950::firstUnfit("a😀"), QString("😀"));
    EXPECT_EQ(engine::cp950::firstUnfit("€"), std::nullopt);      // Windows code page has the euro
}

TEST(Cp950, OrderIsBig5ByteOrder) {
    // Big5 places characters by stroke count: 一 (1 stroke) before 丁 (2) before 大 (3);
    // ASCII before any Chinese character; a prefix before its extensions.
    EXPECT_LT(engine::cp950::compare(u"一", u"丁"), 0);
    EXPECT_LT(engine::cp950::compare(u"丁", u"大"), 0);
    EXPECT_LT(engine::cp950::compare(u"Z", u"一"), 0);
    EXPECT_LT(engine::cp950::compare(u"大", u"大樓"), 0);
    EXPECT_EQ(engine::cp950::compare(u"大樓", u"大樓"), 0);
}

TEST(Decimal, CanonicalFormsAndRefusals) {
    struct Case { const char* in; const char* out; };
    // 22 digits before the point pass and 23 are refused. Trailing zeros do not count as decimals,
    // so 1.50000000000000 becomes 1.5.
    const Case ok[] = {
        {"35.1", "35.1"}, {" 035.100 ", "35.1"}, {"-0.0", "0"}, {"+7", "7"}, {".5", "0.5"},
        {"5.", "5"}, {"1.2345678901", "1.2345678901"}, {"1.50000000000000", "1.5"}, {"", ""},
        {"1234567890123456789012.0123456789", "1234567890123456789012.0123456789"},
    };
    // An empty input yields an empty text, which differs from the empty result that marks a
    // refusal.
    for (const Case& c : ok)
        EXPECT_EQ(engine::decimal::canonical(c.in), QString(c.out)) << c.in;
    // Digits beyond the tenth decimal would be lost: refused, never rounded.
    for (const char* bad : {"abc", "1e5", "1,5", "1.2.3", "-", ".", "12345678901234567890123", "1.23456789015",
                            "0.99999999999", "0.00000000001"})
        EXPECT_FALSE(engine::decimal::canonical(bad)) << bad;

    // Order goes by value: compared as text, 9.5 would come after 10.
    EXPECT_LT(engine::decimal::compare(u"9.5", u"10"), 0);
    EXPECT_LT(engine::decimal::compare(u"-10", u"-9.5"), 0);
    EXPECT_LT(engine::decimal::compare(u"", u"-1"), 0);
    EXPECT_EQ(engine::decimal::compare(u"35.1", u"35.1"), 0);
}

TEST(FieldValues, TextIsCutAndUnfitTextIsRefusedNamingTheField) {
    TempDatabase t;
    Dataset ds(t.db(), "house2.db");
    ds.open();
    ds.insert();
    ds.setText("B004", "男性");  // a field of 2 bytes holds one character
    EXPECT_EQ(ds.text("B004"), "男");
    ds.setText("B002", "陳大文");
    try {
        // The lower-case name reaches the same field, and the message still has to spell it B002.
        ds.setText("b002", "陈大文");
        FAIL() << "a simplified character must be refused";
    } catch (const engine::Error& e) {
        EXPECT_TRUE(e.message().contains("B002")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("陈"));
    }
    EXPECT_EQ(ds.text("B002"), "陳大文");  // the buffer keeps what it had
    ds.post();
    EXPECT_EQ(t.scalar("select B002 || B004 from house2"), "陳大文男");
}

TEST(FieldValues, NumbersAreCheckedAndTheBufferKeepsItsValue) {
    TempDatabase t;
    Dataset ds(t.db(), "house4.db");
    ds.open();
    ds.insert();
    ds.setText("D009", "300");
    // Two of these miss the 32-bit range by one, at either end; the last does not fit in 64 bits
    // either.
    for (const char* bad : {"abc", "3.5", "2147483648", "-2147483649", "99999999999999999999"}) {
        EXPECT_THROW(ds.setText("D009", bad), engine::Error) << bad;
        EXPECT_EQ(ds.text("D009"), "300");
    }
    // The lowest 32-bit value is accepted and the blanks around it are dropped.
    ds.setText("D010", " -2147483648 ");
    ds.setText("D011", "");
    ds.post();
    ds.close();
    ds.open();
    EXPECT_EQ(ds.text("D009"), "300");
    EXPECT_EQ(ds.text("D010"), "-2147483648");
    EXPECT_EQ(ds.text("D011"), "");  // never set reads as empty
    // An empty number is stored as SQL null, not as 0 or an empty text. The check is skipped on a
    // server because typeof is an SQLite function.
    if (!t.onServer())
        EXPECT_EQ(t.scalar("select typeof(D011) || typeof(D009) from house4"), "nullinteger");
}

TEST(FieldValues, DecimalAreaIsStoredExactly) {
    TempDatabase t;
    Dataset ds(t.db(), "house1.DB");
    ds.open();
    ds.insert();
    ds.setText("A001", "k");
    // 35.1 has no exact binary form, so the check compares texts, where a stray digit from a
    // double would show.
    ds.setText("A009", "35.1");
    EXPECT_THROW(ds.setText("A009", "三十"), engine::Error);
    ds.post();
    ds.close();
    ds.open();
    EXPECT_EQ(ds.text("A009"), "35.1");
    EXPECT_EQ(t.scalar("select A009 from house1"), "35.1");
}

TEST(FieldValues, RefusalsNameWhatTheOperatorCannotSee) {
    TempDatabase t;
    Dataset ds(t.db(), "house1.DB");
    ds.open();
    ds.insert();
    struct Case { const char* field; QString value; const char* mustSay; };
    const Case cases[] = {
        {"A008", QStringLiteral("木柵路\u00A0三段"), "U+00A0"},  // no-break space
        {"A008", QStringLiteral("木柵路\u200B三段"), "U+200B"},  // zero-width space
        {"A008", QString(QChar(0)) + QStringLiteral("號"), "U+0000"},
        {"A008", QStringLiteral("这"), "「这」（U+8FD9）"},
        {"A009", QStringLiteral("35.12345678901"), "10 位小數"},
    };
    // ADD_FAILURE does not leave the test, so one wrongly accepted value does not hide the cases
    // after it.
    for (const Case& c : cases) {
        try {
            ds.setText(c.field, c.value);
            ADD_FAILURE() << c.mustSay << " was accepted";
        } catch (const engine::Error& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.mustSay))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.field))) << e.message().toStdString();
        }
    }
    EXPECT_EQ(ds.text("A008"), "");
    EXPECT_EQ(ds.text("A009"), "");
}
