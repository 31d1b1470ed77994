// The reader of the older program's table files: layout, every value kind, and damaged files.
#include "legacy/format_error.h"
#include "legacy/paradox_table.h"
#include "legacy/paradox_values.h"
#include "paradox_writer.h"

#include <gtest/gtest.h>
#include <functional>

using namespace legacy_test;
using legacy::FieldType;
using legacy::ParadoxTable;

namespace {

// Builds table files in memory with ParadoxWriter and checks what ParadoxTable and the value
// decoders make of them. The fields here and the rows in kRows feed sampleWriter; the tests then
// vary the layout, patch single bytes, or call a decoder on its own. Parsing yields raw cell
// bytes, which alphaValue, longValue and bcdValue decode afterwards. Damage is told in two ways: a
// broken file throws FormatError, while a broken text or decimal value comes back with its problem
// described.
std::vector<FieldSpec> sample() {
    return {{"A001", 0x01, 20}, {"J001", 0x04, 4}, {"A009", 0x17, 10}, {"B004", 0x01, 2}};
}

struct Row {
    QString key;
    // No value means an empty cell, which must stay distinct from a stored 0; kRows has both.
    std::optional<qint32> number;
    QString area;
    QString sex;
};

// The tests compare by index, so this order is the expected reading order. The rows reach the
// limits of each kind: the smallest number is -2147483647, since the value below it stands for
// empty, and the longest decimal has 22 + 10 = 32 digits, two in each of the 16 bytes after the
// first.
const std::vector<Row> kRows = {
    {"20050619123000", 1, "35.25", "男"},
    {"一二三四五六七八九十", std::nullopt, "", ""},  // double-byte text filling its 20 bytes; empty values
    {"x", 0, "0", "女"},
    {"", -1, "-35.25", "男"},
    {"max", 2147483647, "1234567890123456789012.0123456789", ""},
    {"min", -2147483647, "-0.0000000001", ""},
    {"abc 123", 42, "12", "男"},
};

// Returns the writer and not its bytes, so a test can still set keys, block size or chain before
// the file is made.
ParadoxWriter sampleWriter() {
    ParadoxWriter w(sample());
    // The values must follow the order of sample(), with the same widths and the same ten
    // decimals.
    for (const Row& r : kRows)
        w.addRow({alpha(r.key, 20), longInt(r.number), bcd(r.area, 10), alpha(r.sex, 2)});
    return w;
}

std::optional<qint32> asLong(const ParadoxTable& t, qsizetype row) { return legacy::longValue(t.value(row, 1)); }

}  // namespace

TEST(ParadoxReader, ReadsEveryKindAndEmptyValuesFromKeyedAndPlainTablesInChainOrder) {
    struct Layout {
        int keyFields, blockCode, perBlock;
        bool backward;
    };
    // Between them the layouts cover keyed and plain tables, four block sizes and both chain
    // directions. With 2, 3 or 1 records per block the seven rows take 4, 3 or 7 blocks, so the
    // reader has to follow the links between blocks.
    for (const Layout l : {Layout{0, 1, 0, false}, Layout{1, 2, 2, true}, Layout{1, 4, 3, false}, Layout{0, 32, 1, true}}) {
        SCOPED_TRACE(testing::Message() << "keys " << l.keyFields << " block " << l.blockCode << " per block "
                                        << l.perBlock << " backward " << l.backward);
        ParadoxWriter w = sampleWriter();
        w.keyFields(l.keyFields).blockSizeCode(l.blockCode).recordsPerBlock(l.perBlock).backwardChain(l.backward);
        const ParadoxTable t = ParadoxTable::parse(w.bytes(), QStringLiteral("house1.DB"));
        EXPECT_EQ(t.keyed(), l.keyFields > 0);
        EXPECT_EQ(t.version(), 70);
        EXPECT_EQ(t.codePage(), 950);
        EXPECT_EQ(t.blockSize(), l.blockCode * 1024);
        // Fatal, because the checks below index the fields up to 3.
        ASSERT_EQ(t.fields().size(), 4u);
        EXPECT_EQ(t.fields()[0].name, QStringLiteral("A001"));
        EXPECT_EQ(t.fields()[1].type, FieldType::Long);
        EXPECT_EQ(t.fields()[2].type, FieldType::Bcd);
        EXPECT_EQ(t.fields()[2].decimals, 10);
        EXPECT_EQ(t.fields()[2].size, 17);
        // The 10 given for A009 in sample() is its number of decimals, not its width; the cell
        // takes 17 bytes, so the last field starts at 41.
        EXPECT_EQ(t.fields()[3].offset, 20 + 4 + 17);
        ASSERT_EQ(t.rowCount(), qsizetype(kRows.size()));
        for (size_t i = 0; i < kRows.size(); ++i) {
            SCOPED_TRACE(i);
            const auto key = legacy::alphaValue(t.value(qsizetype(i), 0));
            EXPECT_TRUE(key.ok()) << key.problem.toStdString();
            EXPECT_EQ(key.text, kRows[i].key);
            EXPECT_EQ(asLong(t, qsizetype(i)), kRows[i].number);
            const auto area = legacy::bcdValue(t.value(qsizetype(i), 2), 10);
            EXPECT_TRUE(area.ok()) << area.problem.toStdString();
            EXPECT_EQ(area.text, kRows[i].area);
            EXPECT_EQ(legacy::alphaValue(t.value(qsizetype(i), 3)).text, kRows[i].sex);
        }
    }
}

TEST(ParadoxReader, FieldNamesAreFoundAfterEitherSizeOfTableName) {
    QByteArray bytes = sampleWriter().bytes();  // names after a 261-byte table name
    // Only the version byte changes and the names stay where they were. The level now suggests the
    // shorter table name, so the reader must find the names by looking rather than trust the
    // level.
    bytes[offset::version] = char(10);        // a level 5 table, which has 79 bytes
    const ParadoxTable t = ParadoxTable::parse(bytes, QStringLiteral("house1.DB"));
    EXPECT_EQ(t.version(), 50);
    EXPECT_EQ(t.fields()[3].name, QStringLiteral("B004"));
    EXPECT_EQ(t.rowCount(), qsizetype(kRows.size()));
}

TEST(ParadoxReader, EmptyTableHasNoRows) {
    ParadoxWriter w(sample());
    // A header with fields and no rows is a valid table, unlike the file of zero bytes refused
    // further down.
    const ParadoxTable t = ParadoxTable::parse(w.bytes(), QStringLiteral("house6.db"));
    EXPECT_EQ(t.rowCount(), 0);
}

TEST(ParadoxValues, TextThatIsNotCodePage950IsReportedWithItsRepair) {
    struct Case {
        QByteArray bytes;
        QString text;      // as taken, repaired when there is a problem
        const char* problem;  // part of the problem, or nullptr when taken exactly
        // Left null in a case with a problem, it stands for the common repair, "unreadable bytes
        // written as ?".
        const char* repair = nullptr;
    };
    // The lengths are explicit so that zero bytes inside the text count. Some literals are split
    // because a hex escape would otherwise swallow the letters or digits after it. A4 7F becomes a
    // single ?, whereas in A4 30 61 the ? replaces A4 alone and "0a" is kept.
    const Case cases[] = {
        {QByteArray("\xA4\xA4\xA4\xE5", 4), QStringLiteral("中文"), nullptr},
        {QByteArray("\xA4\xA4\xA4", 3), QStringLiteral("中"), "half a character at the end", "half character cut"},
        {QByteArray("\xA4\x7F" "a", 3), QStringLiteral("?a"), "bytes 1-2 are no character", "unreadable bytes written as ?"},
        {QByteArray("\xA4\x7F\xA4", 3), QStringLiteral("?"), "no character half a character",
         "half character cut, unreadable bytes written as ?"},
        {QByteArray("\xA4" "0a", 3), QStringLiteral("?0a"), "bytes 1-2 are no character"},
        {QByteArray("ab\0cd", 5), QStringLiteral("ab"), "bytes after the end of the text", "bytes after the end dropped"},
        {QByteArray("ab\0\0\0", 5), QStringLiteral("ab"), nullptr},
        {QByteArray(), QString(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(legacy::hex(c.bytes).toStdString());
        const legacy::Value v = legacy::alphaValue(c.bytes);
        EXPECT_EQ(v.text, c.text);
        if (c.problem) {
            EXPECT_TRUE(v.problem.contains(QLatin1String(c.problem))) << v.problem.toStdString();
            EXPECT_EQ(v.repair, QString::fromUtf8(c.repair ? c.repair : "unreadable bytes written as ?"));
        } else {
            EXPECT_TRUE(v.ok()) << v.problem.toStdString();
        }
    }
}

TEST(ParadoxValues, DamagedNumbersAreReportedNotGuessed) {
    QByteArray wrongDecimals = bcd(QStringLiteral("35.25"), 10);
    // The first byte no longer agrees with the ten decimals passed to bcdValue.
    wrongDecimals[0] = char(0x82);
    QByteArray badDigit = bcd(QStringLiteral("35.25"), 10);
    // The last byte now holds the half-bytes 0 and C, and C is no decimal digit.
    badDigit[16] = char(0x0C);
    for (const QByteArray& b : {wrongDecimals, badDigit}) {
        const legacy::Value v = legacy::bcdValue(b, 10);
        EXPECT_FALSE(v.ok());
        // No partly decoded number may come back along with the problem.
        EXPECT_TRUE(v.text.isEmpty());
    }
    EXPECT_EQ(legacy::longValue(QByteArray(4, '\0')), std::nullopt);  // empty, not -2147483648
    EXPECT_EQ(legacy::hex(QByteArray("\xA4\x0F", 2)), QStringLiteral("A4 0F"));
}

TEST(ParadoxReader, DamagedFilesAreRefusedWithTheFileAndTheFault) {
    // The first data block starts right after the header. A block opens with three 16-bit words:
    // next block, previous block and fill, which is why the cases below patch at +0 and +4.
    const int block = ParadoxWriter::kHeaderSize;
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> damage;
        const char* message;
    };
    ParadoxWriter w = sampleWriter();
    w.recordsPerBlock(2);  // 7 rows in 4 blocks
    const int rec = w.recordSize(), bs = w.blockSize();
    // Each case breaks one thing and names the message of the check that must catch it. A record
    // takes 20 + 4 + 17 + 2 = 43 bytes, or 41 without the last field, and a 2048-byte block has
    // room for (2048 - 6) / 43 = 47. The loop case points the second block back to block 1. Field
    // descriptors are two bytes, kind then size, so +2 and +3 belong to field 2.
    const Case cases[] = {
        {"empty file", [](QByteArray& b) { b.clear(); }, "the file is empty"},
        {"only a few bytes", [](QByteArray& b) { b.truncate(40); }, "too short for a table header"},
        {"cut in the last block", [&](QByteArray& b) { b.chop(100); }, "it was cut short"},
        {"cut in the header", [&](QByteArray& b) { b.truncate(300); }, "header says it is 2048 bytes long"},
        {"more blocks than the file", [](QByteArray& b) { put16(b, offset::fileBlocks, 9); }, "it was cut short"},
        {"fewer blocks than the chain", [](QByteArray& b) { put16(b, offset::fileBlocks, 2); }, "points to block 3"},
        {"more records than stored", [](QByteArray& b) { put32(b, offset::recordCount, 8); }, "holds 7"},
        {"fewer records than stored", [](QByteArray& b) { put32(b, offset::recordCount, 6); }, "more records than the 6"},
        {"records beyond any block", [](QByteArray& b) { put32(b, offset::recordCount, 0x7FFFFFFF); }, "more than 4 blocks can hold"},
        {"first block outside", [](QByteArray& b) { put16(b, offset::firstBlock, 60000); }, "points to block 60000"},
        {"chain loops", [&](QByteArray& b) { put16(b, block + bs, 1); }, "a loop"},
        {"fill not a whole record", [&](QByteArray& b) { put16(b, block + 4, rec + 3); }, "impossible fill"},
        {"fill beyond the block", [&](QByteArray& b) { put16(b, block + 4, 60 * rec); }, "only 47 fit"},
        {"record size lies", [](QByteArray& b) { put16(b, offset::recordSize, 40); }, "records of 40 bytes, but the fields take 43"},
        {"one field more", [](QByteArray& b) { put16(b, offset::fieldCount, 5); }, "field 5 has an unknown kind"},
        {"one field less", [](QByteArray& b) { put16(b, offset::fieldCount, 3); }, "records of 43 bytes, but the fields take 41"},
        {"no fields", [](QByteArray& b) { put16(b, offset::fieldCount, 0); }, "gives 0 fields"},
        {"unknown field kind", [](QByteArray& b) { b[offset::fieldInfo + 2] = char(0x33); }, "field 2 has an unknown kind"},
        {"long of 3 bytes", [](QByteArray& b) { b[offset::fieldInfo + 3] = char(3); }, "field 2 has an unknown kind"},
        {"key fields beyond fields", [](QByteArray& b) { put16(b, offset::keyFields, 9); }, "9 key fields"},
        {"an index file", [](QByteArray& b) { b[offset::fileType] = char(1); }, "not a data table"},
        {"unknown level", [](QByteArray& b) { b[offset::version] = char(40); }, "unknown table level"},
        {"password", [](QByteArray& b) { put32(b, 0x25, 0x1234); }, "password"},
        {"block size code", [](QByteArray& b) { b[offset::blockCode] = char(5); }, "impossible block size"},
        {"header size zero", [](QByteArray& b) { put16(b, offset::headerSize, 0); }, "header says it is 0 bytes"},
        {"header too small for names", [](QByteArray& b) { put16(b, offset::headerSize, 0x100); }, "too short for 4 fields"},
        {"name never ends", [&](QByteArray& b) {
             // The first field name comes after two descriptor bytes for each of the 4 fields, 4 +
             // 16 further bytes and the 261-byte table name.
             const int names = offset::fieldInfo + 2 * 4 + 4 + 16 + 261;
             // Overwrites everything up to the first block, leaving no zero byte to end a name.
             // The length stays the same, so the blocks do not move.
             b.replace(names, block - names, QByteArray(block - names, 'x'));
         }, "runs past the end of the header"},
        {"name not text", [&](QByteArray& b) { b[offset::fieldInfo + 2 * 4 + 4 + 16 + 261] = char(0x01); }, "not readable text"},
    };
    const QByteArray good = w.bytes();
    // If the undamaged file were refused, the cases below could pass for the wrong reason.
    ASSERT_EQ(ParadoxTable::parse(good, QStringLiteral("house1.DB")).rowCount(), 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps the damage from adding up.
        QByteArray bytes = good;
        c.damage(bytes);
        try {
            ParadoxTable::parse(bytes, QStringLiteral("house1.DB"));
            // Not fatal, so the remaining cases still run and one run lists every file that was
            // wrongly accepted.
            ADD_FAILURE() << "read without complaint";
        } catch (const legacy::FormatError& e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String("house1.DB: "))) << e.message().toStdString();
            // Several checks could refuse the same bytes; the fragment shows that the intended one
            // did.
            EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << e.message().toStdString();
        }
    }
    // A file that cannot be opened is reported with the same exception as a damaged one, not as an
    // empty table.
    EXPECT_THROW(ParadoxTable::read(QStringLiteral("/nonexistent/house1.DB")), legacy::FormatError);
}
