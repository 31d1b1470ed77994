// Table files written by pxlib, an independent implementation of the format, read by our reader;
// and files of our test writer read by pxlib. Our writer agreeing with our reader proves little.
#include "legacy/format_error.h"
#include "legacy/paradox_table.h"
#include "legacy/paradox_values.h"
#include "paradox_writer.h"
#include "pxlib_writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace legacy_test;
using legacy::FieldType;
using legacy::ParadoxTable;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// A file that cannot be opened gives an empty array, not a failure.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads back what put32 stores. Each byte passes through quint8 because a signed char of 0xFF
// would otherwise extend over the higher bytes.
quint32 word(const QByteArray& b, int at) {
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
           quint32(quint8(b[at + 3])) << 24;
}

// pxlib prints every decimal of the field ("35.2500000000"); ours drops trailing zeros.
QString trimmed(QString n) {
    // Only zeros after a decimal point may go: "1500" stays whole, while "12.0" loses its zero and
    // then its bare point.
    if (n.contains(u'.')) {
        while (n.endsWith(u'0'))
            n.chop(1);
        if (n.endsWith(u'.'))
            n.chop(1);
    }
    // A negative number whose digits are all zero would otherwise keep its sign.
    return n == QLatin1String("-0") ? QStringLiteral("0") : n;
}

}  // namespace

// Each case is checked three ways: our reader on pxlib's file, our reader on the same bytes with
// the flag bit cleared, and pxlib on our writer's file. Comparisons are on exact text, so a new
// case must be written without trailing zeros after the point.
TEST(PxlibFiles, NumbersAtEveryDecimalCountReadExactlyBothWays) {
    struct Case {
        int decimals;
        const char* value;  // as written, and as our reader must give it back
    };
    // The cases lean on the edges of the 32 digits: 22 whole digits with 10 decimals fill every
    // place, "-0.0000000001" uses only the last one, and 2147483648 is one more than a long field
    // could hold.
    const Case cases[] = {
        {0, "0"}, {0, "12"}, {0, "-7"}, {0, "2147483648"}, {0, "-99999999999999999999999999999999"},
        {1, "12.5"}, {1, "-0.1"}, {2, "35.25"}, {2, "-35.25"}, {2, "1500"},
        {3, "0.5"}, {4, "-1234.5678"}, {5, "0.00001"}, {6, "3.141593"}, {7, "-7.1234567"},
        {8, "0.12345678"}, {9, "-123456789.123456789"},
        {10, "35.25"}, {10, "0.0000000001"}, {10, "-0.0000000001"}, {10, "1234567890123456789012.0123456789"},
        {10, "-99.9999999999"}, {10, ""},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decimals << " decimals, " << c.value);
        const std::vector<FieldSpec> fields = {{"A001", 0x01, 20}, {"A009", 0x17, c.decimals}, {"J001", 0x04, 4}};
        const QString theirs = dir.filePath(QStringLiteral("theirs.db")), ours = dir.filePath(QStringLiteral("ours.db"));
        // All cases share the same two paths. A failed assertion inside pxlibSave leaves only that
        // function, so without the removal the test could go on to read the previous case's table.
        QFile::remove(theirs);
        pxlibSave(theirs, fields, {{u("陳大明"), u(c.value), QStringLiteral("42")}});

        const ParadoxTable t = ParadoxTable::read(theirs);
        ASSERT_EQ(t.rowCount(), 1);
        EXPECT_EQ(t.fields()[1].decimals, c.decimals);
        // This is a view, not a copy, so t has to outlive it.
        const QByteArrayView stored = t.value(0, 1);
        const legacy::Value v = legacy::bcdValue(stored, c.decimals);
        EXPECT_TRUE(v.ok()) << v.problem.toStdString();
        EXPECT_EQ(v.text, u(c.value));
        // The empty field is left as zero bytes and carries no flag, so it is skipped here.
        if (*c.value) {  // the flag bit pxlib sets beside the sign and the decimal count; without it, the same
            EXPECT_TRUE(quint8(stored[0]) & 0x40);
            // The flag is cleared in a copy of the stored bytes, and the reader must still give
            // the same number, since it may not depend on that bit.
            QByteArray unflagged = stored.toByteArray();
            unflagged[0] = char(quint8(unflagged[0]) & ~0x40);
            EXPECT_EQ(legacy::bcdValue(unflagged, c.decimals).text, u(c.value));
        }
        EXPECT_EQ(legacy::alphaValue(t.value(0, 0)).text, u("陳大明"));
        EXPECT_EQ(legacy::longValue(t.value(0, 2)), 42);

        // The other way round: pxlib reads the same number from our writer's file.
        ParadoxWriter w(fields);
        w.addRow({alpha(u("陳大明"), 20), bcd(u(c.value), c.decimals), longInt(42)});
        w.save(ours);
        const auto back = pxlibRead(ours);
        ASSERT_EQ(back.size(), 1u);
        // The empty value passes through trimmed unchanged, so the same comparison serves for it
        // too.
        EXPECT_EQ(trimmed(back[0][1]), u(c.value));
        EXPECT_EQ(back[0][0], u("陳大明"));
    }
}

// Values are compared only for the alpha, long and BCD columns. The other kinds are there to check
// their type and width: a wrong width would shift the offsets of the fields after them.
TEST(PxlibFiles, EveryFieldKindAndCodePage950TextReadFromKeyedAndPlainTables) {
    const std::vector<FieldSpec> fields = {
        {"A001", 0x01, 20}, {"S", 0x03, 2}, {"J001", 0x04, 4}, {"D", 0x02, 4}, {"L", 0x09, 1},
        {"N", 0x06, 8}, {"C", 0x05, 8}, {"A009", 0x17, 10}, {"B004", 0x01, 2},
    };
    // Texts filling their field with double-byte characters, and characters that code page 950
    // variants disagree on (碁, €, ～, —).
    const std::vector<QStringList> rows = {
        {u("一二三四五六七八九十"), "7", "1", "730000", "1", "2.5", "10.25", "35.25", u("男")},
        {u("碁€～—台北市"), "-7", "-2147483647", "", "0", "", "", "-0.0000000001", u("女")},
        {"", "", "2147483647", "", "", "", "", "", ""},
        {u("abc 123"), "", "", "", "", "", "", "0", ""},
    };
    // Running sums of the stored widths. The BCD field starts at 47 and the next at 64, because it
    // takes 17 bytes although its size is given as 10. The first row's ten double-byte characters
    // fill all 20 bytes of A001, leaving no zero byte at the end.
    const std::vector<int> wantOffsets = {0, 20, 22, 26, 30, 31, 39, 47, 64};
    QTemporaryDir dir;
    for (int keys : {0, 1}) {
        SCOPED_TRACE(testing::Message() << keys << " key fields");
        const QString path = dir.filePath(QStringLiteral("t%1.db").arg(keys));
        pxlibSave(path, fields, rows, {keys, {}});
        const QByteArray bytes = fileBytes(path);
        // Makes sure the table really holds this non-zero word, so that reading it below shows
        // that the reader does not take it for a password.
        ASSERT_EQ(word(bytes, 0x25), 0xFF00FF00u);  // what pxlib leaves in the old protection word
        const ParadoxTable t = ParadoxTable::read(path);
        EXPECT_EQ(t.keyed(), keys > 0);
        EXPECT_EQ(t.codePage(), 950);
        ASSERT_EQ(t.fields().size(), fields.size());
        for (size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(t.fields()[i].name, QString::fromLatin1(fields[i].name));
            EXPECT_EQ(int(t.fields()[i].type), fields[i].type);
            EXPECT_EQ(t.fields()[i].offset, wantOffsets[i]);
        }
        ASSERT_EQ(t.rowCount(), qsizetype(rows.size()));
        for (size_t r = 0; r < rows.size(); ++r) {
            SCOPED_TRACE(r);
            const auto text = legacy::alphaValue(t.value(qsizetype(r), 0));
            EXPECT_TRUE(text.ok()) << text.problem.toStdString();
            EXPECT_EQ(text.text, rows[r][0]);
            const auto number = legacy::longValue(t.value(qsizetype(r), 2));
            // An empty long field gives no number, which becomes an empty string here, so it stays
            // distinct from a stored 0.
            EXPECT_EQ(number ? QString::number(*number) : QString(), rows[r][2]);
            const auto area = legacy::bcdValue(t.value(qsizetype(r), 7), 10);
            EXPECT_TRUE(area.ok()) << area.problem.toStdString();
            EXPECT_EQ(area.text, rows[r][7]);
            EXPECT_EQ(legacy::alphaValue(t.value(qsizetype(r), 8)).text, rows[r][8]);
        }
    }
}

// Two header words decide: the one at 0x25 may be zero or FF00FF00, and the one at 0x5C must be
// zero. Anything else has to be refused.
TEST(PxlibFiles, OnlyTablesThatReallyCarryAPasswordAreRefused) {
    QTemporaryDir dir;
    const std::vector<FieldSpec> fields = {{"A001", 0x01, 20}, {"A009", 0x17, 10}};
    const QString plain = dir.filePath(QStringLiteral("plain.db")), locked = dir.filePath(QStringLiteral("locked.db"));
    pxlibSave(plain, fields, {{u("陳"), "1.5"}});
    pxlibSave(locked, fields, {{u("陳"), "1.5"}}, {0, "secret"});
    // Confirms that pxlib applied the password; otherwise the locked case below would test a plain
    // table.
    EXPECT_NE(word(fileBytes(locked), 0x5C), 0u);

    ParadoxWriter w(fields);
    w.addRow({alpha(u("陳"), 20), bcd(QStringLiteral("1.5"), 10)});
    struct Case {
        const char* name;
        QByteArray bytes;
        bool refused;
    };
    // Each call patches a fresh copy from the writer, so the cases do not affect one another. The
    // records stay unencrypted, so only the header words can cause a refusal.
    auto ours = [&](quint32 oldWord, quint32 newWord) {
        QByteArray b = w.bytes();
        put32(b, 0x25, oldWord);
        put32(b, 0x5C, newWord);
        return b;
    };
    const Case cases[] = {
        {"pxlib, no password", fileBytes(plain), false},
        {"pxlib, with a password", fileBytes(locked), true},
        {"old word zero", ours(0, 0), false},
        {"old word FF00FF00", ours(0xFF00FF00u, 0), false},
        {"old word set otherwise", ours(0x1234, 0), true},
        {"level-4 word set", ours(0xFF00FF00u, 0x6E2544A9u), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // A table that should be refused must throw here. One that is accepted must also give
            // its number back correctly.
            const ParadoxTable t = ParadoxTable::parse(c.bytes, QStringLiteral("house1.DB"));
            EXPECT_FALSE(c.refused) << "read without complaint";
            EXPECT_EQ(legacy::bcdValue(t.value(0, 1), 10).text, QStringLiteral("1.5"));
        } catch (const legacy::FormatError& e) {
            EXPECT_TRUE(c.refused) << e.message().toStdString();
            // The message has to speak of the password, so a FormatError raised for some other
            // reason does not pass as a refusal.
            EXPECT_TRUE(e.message().contains(QLatin1String("password"))) << e.message().toStdString();
        }
    }
}
