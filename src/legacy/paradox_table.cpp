/*
 * Loads a whole table file into memory and indexes it by record offset, so that a value is later
 * just a slice of the loaded bytes. The header is read first, because its sizes bound the field
 * descriptors and names, and the record size they confirm is what the block chain is then divided
 * by. Each step relies on the limits the previous one proved, so the checks cannot be reordered
 * freely. The first fault throws, and no half-read table reaches the caller.
 */
#include "paradox_table.h"

#include "format_error.h"

#include <QFile>
#include <QFileInfo>
#include <vector>

namespace legacy {
namespace {

// Offsets in the header of a data table.
constexpr int kRecordSize = 0x00;
constexpr int kHeaderSize = 0x02;
constexpr int kFileType = 0x04;
constexpr int kBlockSizeCode = 0x05;
constexpr int kRecordCount = 0x06;
constexpr int kFileBlocks = 0x0C;
constexpr int kFirstBlock = 0x0E;
constexpr int kFieldCount = 0x21;
constexpr int kKeyFields = 0x23;
constexpr int kEncryption = 0x25;  // the protection word of tables before level 4
constexpr int kVersionId = 0x39;
constexpr int kEncryption2 = 0x5C;  // the protection word of level 4 and later
// What level-4-and-later writers leave in the old protection word of an unprotected table.
constexpr quint32 kNoOldProtection = 0xFF00FF00u;
constexpr int kCodePage = 0x6A;     // level 4 and later
// Also the least file and header length accepted, which puts each fixed offset above inside the
// file.
constexpr int kFieldInfo = 0x78;    // level 4 and later
// Bytes before a block's first record; readBlocks takes the next block's number from offset 0 and
// the last record's position from offset 4.
constexpr int kBlockHeader = 6;

// Low byte first: 34 12 gives 0x1234. The quint8 casts keep a byte of 0x80 or more from being
// sign-extended over the other one. Neither reader checks bounds, so the caller must have done so.
quint16 u16(const QByteArray& b, qsizetype at) {
    return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}
quint32 u32(const QByteArray& b, qsizetype at) {
    return quint32(u16(b, at)) | (quint32(u16(b, at + 2)) << 16);
}

}  // namespace

ParadoxTable ParadoxTable::read(const QString& path) {
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    if (!file.open(QIODevice::ReadOnly))
        throw FormatError(QStringLiteral("%1: cannot be opened (%2)").arg(name, file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll reports a failure only through error(); without this test a partly read file would
    // be taken for a damaged one.
    if (file.error() != QFileDevice::NoError)
        throw FormatError(QStringLiteral("%1: cannot be read (%2)").arg(name, file.errorString()));
    return parse(std::move(bytes), name);
}

// The name is set before any reading because fail() puts it in each message.
ParadoxTable ParadoxTable::parse(QByteArray bytes, const QString& fileName) {
    ParadoxTable t;
    t.bytes_ = std::move(bytes);
    t.fileName_ = fileName;
    t.readHeader();
    t.readBlocks();
    return t;
}

// The view borrows from bytes_ and must not outlive the table. A row or field out of range makes
// at() throw std::out_of_range, a negative one included, since it turns into a huge size_t.
QByteArrayView ParadoxTable::value(qsizetype row, int field) const {
    const Field& f = fields_.at(size_t(field));
    return QByteArrayView(bytes_).sliced(rows_.at(size_t(row)) + f.offset, f.size);
}

void ParadoxTable::fail(const QString& what) const {
    throw FormatError(QStringLiteral("%1: %2").arg(fileName_, what));
}

void ParadoxTable::readHeader() {
    const qsizetype fileSize = bytes_.size();
    if (fileSize == 0)
        fail(QStringLiteral("the file is empty"));
    if (fileSize < kFieldInfo)
        fail(QStringLiteral("the file is %1 bytes, too short for a table header").arg(fileSize));

    const int fileType = quint8(bytes_[kFileType]);
    if (fileType != 0 && fileType != 2)
        fail(QStringLiteral("not a data table (file kind %1; an index or other file?)").arg(fileType));

    const int versionId = quint8(bytes_[kVersionId]);
    // The level decides how much room readFields first allows for the table name.
    if (versionId >= 5 && versionId <= 9)
        version_ = 40;
    else if (versionId == 10 || versionId == 11)
        version_ = 50;
    else if (versionId == 12)
        version_ = 70;
    else
        fail(QStringLiteral("unknown table level (version byte %1)").arg(versionId));

    // Every level read here keeps its protection word at 0x5C. The old word at 0x25 is either
    // zero or the FF00FF00 that later writers put there; anything else is a protected table too.
    const quint32 oldWord = u32(bytes_, kEncryption);
    if (u32(bytes_, kEncryption2) != 0 || (oldWord != 0 && oldWord != kNoOldProtection))
        fail(QStringLiteral("the table is protected by a password; remove it in the older program first"));

    const int code = quint8(bytes_[kBlockSizeCode]);
    if (code != 1 && code != 2 && code != 3 && code != 4 && code != 8 && code != 16 && code != 32)
        fail(QStringLiteral("the header gives an impossible block size (code %1)").arg(code));
    // Code 4 gives 4096 bytes. The largest, 32768, still lets any offset within a block fit the
    // signed 16-bit fill that readBlocks reads.
    blockSize_ = code * 1024;

    headerSize_ = u16(bytes_, kHeaderSize);
    // From here on headerSize_ is a limit within the file, which readFields and readNames rely on.
    if (headerSize_ < kFieldInfo || headerSize_ > fileSize)
        fail(QStringLiteral("the header says it is %1 bytes long, but the file is %2 bytes")
                 .arg(headerSize_).arg(fileSize));

    // Set before readFields, which checks the key count against the field count and the record
    // size against the sum of the widths.
    keyFields_ = u16(bytes_, kKeyFields);
    codePage_ = u16(bytes_, kCodePage);
    recordSize_ = u16(bytes_, kRecordSize);
    readFields(kFieldInfo);
}

void ParadoxTable::readFields(qsizetype at) {
    const int count = u16(bytes_, kFieldCount);
    if (count < 1 || count > 255)
        fail(QStringLiteral("the header gives %1 fields (a table has 1 to 255)").arg(count));
    if (keyFields_ > count)
        fail(QStringLiteral("the header gives %1 key fields but only %2 fields").arg(keyFields_).arg(count));
    // Descriptors, a table-name pointer and one pointer per field name, then the table name.
    const int tableNameSize = version_ >= 70 ? 261 : 79;
    // Three fields at level 4 put the names at 120 + 6 + 4 + 12 + 79 = 221; at level 7 it is 403.
    // Requiring this to lie within the header also covers the descriptor reads in the loop below.
    const qsizetype names = at + 2 * count + 4 + 4 * count + tableNameSize;
    if (names > headerSize_)
        fail(QStringLiteral("the header of %1 bytes is too short for %2 fields").arg(headerSize_).arg(count));
    int offset = 0;
    for (int i = 0; i < count; ++i) {
        const quint8 type = quint8(bytes_[at + 2 * i]);
        const int size = quint8(bytes_[at + 2 * i + 1]);
        const int bytes = recordBytes(type, size);
        Field f;
        f.type = FieldType(type);
        f.offset = offset;
        f.size = bytes;
        f.decimals = f.type == FieldType::Bcd ? size : 0;
        // Must come before the sum: a width of -1 would pull the next offset back.
        if (bytes < 0)
            fail(QStringLiteral("field %1 has an unknown kind or size (kind 0x%2, size %3)")
                     .arg(i + 1).arg(int(type), 2, 16, QLatin1Char('0')).arg(size));
        offset += bytes;
        fields_.push_back(f);
    }
    // Since there is at least one field and each takes at least one byte, passing this also proves
    // recordSize_ is not zero, and readBlocks divides by it.
    if (offset != recordSize_)
        fail(QStringLiteral("the header gives records of %1 bytes, but the fields take %2")
                 .arg(recordSize_).arg(offset));

    // The table name takes 261 bytes from level 7 on and 79 before; a file whose names do not
    // follow where its level says is tried with the other size before it is refused.
    const QString fault = readNames(names, count);
    // The second try moves the start by 182 bytes, 403 to 221 for example, and overwrites names
    // the first one had set. If both fail, the first fault is reported, as it fits the stated
    // level.
    if (!fault.isEmpty() && !readNames(names + (version_ >= 70 ? 79 - 261 : 261 - 79), count).isEmpty())
        fail(fault);
}

// Names are zero-terminated and follow one another; each must end inside the header and hold only
// bytes 0x20 to 0x7E.
QString ParadoxTable::readNames(qsizetype at, int count) {
    for (int i = 0; i < count; ++i) {
        const qsizetype end = bytes_.indexOf('\0', at);
        if (end < 0 || end >= headerSize_)
            return QStringLiteral("the name of field %1 runs past the end of the header").arg(i + 1);
        if (end == at)
            return QStringLiteral("field %1 has no name").arg(i + 1);
        for (qsizetype c = at; c < end; ++c) {
            if (quint8(bytes_[c]) < 0x20 || quint8(bytes_[c]) > 0x7E)
                return QStringLiteral("the name of field %1 is not readable text").arg(i + 1);
        }
        fields_[size_t(i)].name = QString::fromLatin1(bytes_.mid(at, end - at));
        at = end + 1;
    }
    return QString();
}

void ParadoxTable::readBlocks() {
    const qsizetype fileSize = bytes_.size();
    const int fileBlocks = u16(bytes_, kFileBlocks);
    // Computed in 64 bits because 65535 blocks of 32768 bytes plus a header can exceed an int. A
    // file longer than needed is accepted.
    const qint64 needed = qint64(headerSize_) + qint64(fileBlocks) * blockSize_;
    if (needed > fileSize)
        fail(QStringLiteral("the header says %1 blocks of %2 bytes after a %3-byte header (%4 bytes), "
                            "but the file is %5 bytes: it was cut short")
                 .arg(fileBlocks).arg(blockSize_).arg(headerSize_).arg(needed).arg(fileSize));
    const qint64 expected = u32(bytes_, kRecordCount);
    const int perBlock = (blockSize_ - kBlockHeader) / recordSize_;
    // With 2048-byte blocks and 100-byte records, (2048 - 6) / 100 = 20 fit, so 3 blocks hold at
    // most 60. This also keeps a damaged count from reserving more memory than the blocks could
    // justify.
    if (expected > qint64(fileBlocks) * perBlock)
        fail(QStringLiteral("the header says %1 records, more than %2 blocks can hold")
                 .arg(expected).arg(fileBlocks));
    rows_.reserve(size_t(expected));

    // Blocks are numbered from 1, and 0 ends the chain, hence the extra element.
    std::vector<bool> seen(size_t(fileBlocks) + 1, false);
    int block = u16(bytes_, kFirstBlock);
    // An empty table may have no chain, or a first block number with no blocks behind it, which
    // the loop would refuse.
    if (expected == 0 && (block == 0 || fileBlocks == 0))
        return;
    int visited = 0;
    while (block != 0) {
        if (block > fileBlocks)
            fail(QStringLiteral("the chain of data blocks points to block %1, but the file has %2")
                     .arg(block).arg(fileBlocks));
        if (seen[size_t(block)])
            fail(QStringLiteral("the chain of data blocks returns to block %1 (a loop)").arg(block));
        seen[size_t(block)] = true;
        ++visited;
        // Block 3 after a 2048-byte header, with 2048-byte blocks, starts at 6144. The block
        // number and file length checks above keep the whole block inside the file.
        const qsizetype start = headerSize_ + qsizetype(block - 1) * blockSize_;
        const int next = u16(bytes_, start);
        // The position of the last record, counted from the first: with 100-byte records, 300
        // means 4 records, 0 means one, and -100 means an empty block. It has to be read as signed
        // for that last case.
        const int lastOffset = qint16(u16(bytes_, start + 4));
        if (lastOffset < -recordSize_ || lastOffset % recordSize_ != 0)
            fail(QStringLiteral("data block %1 gives an impossible fill (%2)").arg(block).arg(lastOffset));
        const int records = lastOffset / recordSize_ + 1;
        if (records > perBlock)
            fail(QStringLiteral("data block %1 claims %2 records, but only %3 fit in a block")
                     .arg(block).arg(records).arg(perBlock));
        // Tested before the rows are added, so rows_ never outgrows its reservation.
        if (qint64(rows_.size()) + records > expected)
            fail(QStringLiteral("the data blocks hold more records than the %1 the header gives").arg(expected));
        for (int r = 0; r < records; ++r)
            rows_.push_back(start + kBlockHeader + qsizetype(r) * recordSize_);
        block = next;
    }
    // Too many records were refused in the loop, so this catches a chain that ends early,
    // including one that never starts although records are expected.
    if (qint64(rows_.size()) != expected)
        fail(QStringLiteral("the header says %1 records, but the chain of %2 data blocks holds %3")
                 .arg(expected).arg(visited).arg(rows_.size()));
}

}  // namespace legacy
