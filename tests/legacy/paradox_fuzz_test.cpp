// Feeds the reader many mutations of a small valid file: every one is either read (and each of
// its values decoded) or refused with a FormatError; nothing crashes or reads out of bounds
// (the sanitizer build of this test checks the latter). Bounded in time.
#include "legacy/format_error.h"
#include "legacy/paradox_table.h"
#include "legacy/paradox_values.h"
#include "paradox_writer.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <random>

using namespace legacy_test;

namespace {

QByteArray smallFile() {
    ParadoxWriter w({{"A001", 0x01, 20}, {"J001", 0x04, 4}, {"A009", 0x17, 10}, {"B004", 0x01, 2}});
    w.keyFields(1).blockSizeCode(1).recordsPerBlock(3).backwardChain();
    const char* texts[] = {"中文", "一二三四五六七八九十", "", "abc"};
    for (int i = 0; i < 8; ++i)
        w.addRow({alpha(QString::fromUtf8(texts[i % 4]), 20), longInt(i % 3 ? std::optional<qint32>(i * 1000 - 3000) : std::nullopt),
                  bcd(i % 2 ? QStringLiteral("35.25") : QString(), 10), alpha(QStringLiteral("男"), 2)});
    return w.bytes();
}

QByteArray mutate(const QByteArray& good, std::mt19937& rng) {
    QByteArray b = good;
    auto pick = [&](int n) { return int(rng() % unsigned(std::max(n, 1))); };
    const int edits = 1 + pick(4);
    for (int e = 0; e < edits; ++e) {
        switch (pick(6)) {
        case 0:  // a random byte anywhere
            if (!b.isEmpty())
                b[pick(int(b.size()))] = char(rng());
            break;
        case 1:  // a random byte in the header's fixed part, where counts and offsets live
            if (b.size() > 0x80)
                b[pick(0x80)] = char(rng());
            break;
        case 2:  // a random 16-bit count or pointer in the header
            if (b.size() > 0x80)
                put16(b, pick(0x7E), int(rng() & 0xFFFF));
            break;
        case 3:  // cut the file short
            b.truncate(pick(int(b.size()) + 1));
            break;
        case 4:  // a block header (next block, previous block, fill)
        {
            const int at = ParadoxWriter::kHeaderSize + 1024 * pick(3) + 2 * pick(3);
            if (b.size() > at + 1)
                put16(b, at, int(rng() & 0xFFFF));
            break;
        }
        default:  // a field descriptor or a name
            if (b.size() > 0x200)
                b[0x78 + pick(0x180)] = char(rng());
            break;
        }
    }
    return b;
}

void decodeAll(const legacy::ParadoxTable& t) {
    for (qsizetype r = 0; r < t.rowCount(); ++r) {
        for (int f = 0; f < int(t.fields().size()); ++f) {
            const QByteArrayView v = t.value(r, f);
            switch (t.fields()[size_t(f)].type) {
            case legacy::FieldType::Long: (void)legacy::longValue(v); break;
            case legacy::FieldType::Bcd: (void)legacy::bcdValue(v, t.fields()[size_t(f)].decimals); break;
            default: (void)legacy::alphaValue(v); break;
            }
        }
    }
}

}  // namespace

TEST(ParadoxFuzz, MutatedFilesAreReadOrRefusedNeverCrash) {
    const QByteArray good = smallFile();
    std::mt19937 rng(20260615);
    int read = 0, refused = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3000 && read + refused < 200000) {
        const QByteArray bytes = mutate(good, rng);
        try {
            decodeAll(legacy::ParadoxTable::parse(bytes, QStringLiteral("house1.DB")));
            ++read;
        } catch (const legacy::FormatError& e) {
            ASSERT_TRUE(e.message().startsWith(QLatin1String("house1.DB: ")));
            ++refused;
        }
    }
    // Both outcomes must have happened, or the mutations test nothing.
    EXPECT_GT(read, 100);
    EXPECT_GT(refused, 100);
    std::printf("fuzz: %d mutants read, %d refused\n", read, refused);
}
