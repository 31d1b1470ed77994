/*
 * Builds a complete table file in memory. The free functions turn values into their stored bytes,
 * addRow joins one value per field into a fixed-length record, and bytes() writes the header and
 * then the records in linked blocks. Everything depends on the widths from storedSize: addRow
 * checks against them, and bytes() places records by their sum. The settings are read only when
 * bytes() runs, so they can change between calls, and save() writes what bytes() returns at that
 * moment.
 */
#include "paradox_writer.h"

#include <QFile>
#include <stdexcept>
#include <unicode/ucnv.h>

namespace legacy_test {

void put16(QByteArray& b, int at, int value) {
    b[at] = char(value & 0xFF);
    b[at + 1] = char((value >> 8) & 0xFF);
}
// Low half first, so all four bytes are little-endian: 0xFF00FF00 is stored as 00 FF 00 FF.
void put32(QByteArray& b, int at, quint32 value) {
    put16(b, at, int(value & 0xFFFF));
    put16(b, at + 2, int(value >> 16));
}

// A BCD field's size byte holds its decimal count, so its width is fixed here: one lead byte and
// 32 digits, two to a byte.
int storedSize(const FieldSpec& f) {
    return f.type == 0x17 ? 17 : f.size;
}

QByteArray alphaRaw(const QByteArray& bytes, int size) {
    if (bytes.size() > size)
        throw std::invalid_argument("alpha value longer than its field");
    return bytes + QByteArray(size - bytes.size(), '\0');
}

QByteArray alpha(const QString& text, int size) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open("windows-950-2000", &status);
    // ICU's default is to substitute a character it cannot map; stopping turns that into an error.
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    char out[1024];
    const int32_t n = ucnv_fromUChars(cnv, out, sizeof out, reinterpret_cast<const UChar*>(text.utf16()),
                                      int32_t(text.size()), &status);
    ucnv_close(cnv);
    // ICU calls do nothing once status holds a failure, so this one check covers opening, setting
    // up and converting.
    if (U_FAILURE(status))
        throw std::invalid_argument("text outside code page 950");
    return alphaRaw(QByteArray(out, n), size);
}

QByteArray longInt(std::optional<qint32> value) {
    QByteArray b(4, '\0');
    if (!value)
        return b;
    // Flipping the sign bit and storing the high byte first makes the bytes sort in numeric order:
    // 42 becomes 80 00 00 2A and -1 becomes 7F FF FF FF. Four zero bytes are kept for the empty
    // field.
    const quint32 raw = quint32(*value) ^ 0x80000000u;
    for (int i = 0; i < 4; ++i)
        b[i] = char(raw >> (24 - 8 * i));
    return b;
}

QByteArray bcd(const QString& number, int decimals) {
    QByteArray b(17, '\0');
    if (number.isEmpty())
        return b;
    QString t = number;
    const bool negative = t.startsWith(u'-');
    if (negative)
        t.remove(0, 1);
    QString whole = t.section(u'.', 0, 0), fraction = t.section(u'.', 1);
    // Padding never cuts, so "1.234" at 2 decimals gives 33 digits and is refused below, not
    // rounded.
    fraction = fraction.leftJustified(decimals, u'0');
    const QString digits = whole.rightJustified(32 - decimals, u'0') + fraction;
    if (digits.size() != 32)
        throw std::invalid_argument("number does not fit 32 digits");
    // 0x80 for a positive number, the decimal count, and the 0x40 flag other writers set (without
    // it a negative whole number starts with a zero byte, which some readers take as empty).
    b[0] = char((negative ? 0x40 : 0xC0) | decimals);
    for (int i = 0; i < 32; ++i) {
        int d = digits[i].digitValue();
        // Negative digits are stored as 15 - d, padding included: "-35.25" at 2 decimals starts
        // with 0x42, is filled with FF and ends in CA DA.
        if (negative)
            d = 15 - d;
        b[1 + i / 2] = char(quint8(b[1 + i / 2]) | (i % 2 ? d : d << 4));
    }
    return b;
}

int ParadoxWriter::recordSize() const {
    int n = 0;
    for (const FieldSpec& f : fields_)
        n += storedSize(f);
    return n;
}

void ParadoxWriter::addRow(std::vector<QByteArray> values) {
    if (values.size() != fields_.size())
        throw std::invalid_argument("row with a wrong number of values");
    QByteArray row;
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i].size() != storedSize(fields_[i]))
            throw std::invalid_argument("value of a wrong size");
        row += values[i];
    }
    rows_.push_back(row);
}

QByteArray ParadoxWriter::bytes() const {
    const int recSize = recordSize();
    // Each block starts with 6 bytes of links and size. At 2048 bytes and 41-byte records, 2042 /
    // 41 leaves room for 49.
    const int fit = (blockSize() - 6) / recSize;
    const int perBlock = perBlock_ > 0 ? std::min(perBlock_, fit) : fit;
    const int blocks = int((rows_.size() + size_t(perBlock) - 1) / size_t(perBlock));

    QByteArray out(kHeaderSize + blocks * blockSize(), '\0');
    put16(out, offset::recordSize, recSize);
    put16(out, offset::headerSize, kHeaderSize);
    out[offset::fileType] = char(keyFields_ > 0 ? 0 : 2);
    out[offset::blockCode] = char(blockCode_);
    put32(out, offset::recordCount, quint32(rows_.size()));
    put16(out, 0x0A, blocks);  // blocks in use
    put16(out, offset::fileBlocks, blocks);
    // Block i (from 0 in chain order) sits at file position pos(i), counted from 1.
    auto pos = [&](int i) { return backward_ ? blocks - i : i + 1; };
    put16(out, offset::firstBlock, blocks ? pos(0) : 0);
    put16(out, 0x10, blocks ? pos(blocks - 1) : 0);
    put16(out, offset::fieldCount, int(fields_.size()));
    put16(out, offset::keyFields, keyFields_);
    out[offset::version] = char(12);
    put16(out, offset::codePage, codePage_);

    int at = offset::fieldInfo;
    for (const FieldSpec& f : fields_) {
        out[at++] = char(f.type);
        out[at++] = char(f.size);
    }
    at += 4 + 4 * int(fields_.size());  // table-name and field-name pointers, left zero
    const QByteArray table = "house";
    out.replace(at, table.size(), table);
    // The table name has a fixed area of 261 bytes, whatever its length.
    at += 261;
    for (const FieldSpec& f : fields_) {
        out.replace(at, f.name.size(), f.name);
        at += f.name.size() + 1;
    }
    for (size_t i = 0; i < fields_.size(); ++i, at += 2)
        put16(out, at, int(i + 1));
    out.replace(at, 5, "ascii");

    for (int i = 0; i < blocks; ++i) {
        const int start = kHeaderSize + (pos(i) - 1) * blockSize();
        const int first = i * perBlock;
        const int count = std::min(perBlock, int(rows_.size()) - first);
        put16(out, start, i + 1 < blocks ? pos(i + 1) : 0);
        put16(out, start + 2, i > 0 ? pos(i - 1) : 0);
        // This is the offset of the last record from the first, not a count: three 41-byte records
        // give 82, one gives 0.
        put16(out, start + 4, (count - 1) * recSize);
        for (int r = 0; r < count; ++r)
            out.replace(start + 6 + r * recSize, recSize, rows_[size_t(first + r)]);
    }
    return out;
}

void ParadoxWriter::save(const QString& path) const {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes()) < 0)
        throw std::runtime_error("cannot write " + path.toStdString());
}

}  // namespace legacy_test
