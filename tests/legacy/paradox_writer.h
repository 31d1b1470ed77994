#pragma once
// Writes small table files in the older program's format for tests and benchmarks: keyed or
// not, any block size, rows spread over a chosen number of blocks (chained in file order or
// backwards), every field kind the program's tables use. Damaged files are made by changing
// the bytes this writer returns.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace legacy_test {

struct FieldSpec {
    QByteArray name;
    quint8 type;  // 0x01 alpha, 0x04 long, 0x17 BCD, ...
    int size;     // the descriptor's size byte (the decimal count for BCD)
};

// The bytes a field of each kind takes, and the values in their stored form.
int storedSize(const FieldSpec& f);
QByteArray alpha(const QString& text, int size);          // code page 950, zero-filled
QByteArray alphaRaw(const QByteArray& bytes, int size);   // the given bytes, zero-filled
QByteArray longInt(std::optional<qint32> value);          // nothing = the empty field
QByteArray bcd(const QString& number, int decimals);      // "" = the empty field; sets the 0x40 flag

class ParadoxWriter {
public:
    explicit ParadoxWriter(std::vector<FieldSpec> fields) : fields_(std::move(fields)) {}

    ParadoxWriter& keyFields(int n) { keyFields_ = n; return *this; }
    ParadoxWriter& blockSizeCode(int code) { blockCode_ = code; return *this; }
    ParadoxWriter& codePage(int cp) { codePage_ = cp; return *this; }
    // At most this many records in a block (0: as many as fit).
    ParadoxWriter& recordsPerBlock(int n) { perBlock_ = n; return *this; }
    // Chain the blocks from the last in the file to the first.
    ParadoxWriter& backwardChain(bool on = true) { backward_ = on; return *this; }

    // One row: the stored bytes of every field, in field order.
    void addRow(std::vector<QByteArray> values);
    QByteArray bytes() const;
    void save(const QString& path) const;

    // Where things are in the file that bytes() returns, for tests that damage it.
    static constexpr int kHeaderSize = 0x800;
    int blockSize() const { return blockCode_ * 1024; }
    int recordSize() const;

private:
    std::vector<FieldSpec> fields_;
    std::vector<QByteArray> rows_;
    int keyFields_ = 0;
    int blockCode_ = 2;
    int codePage_ = 950;
    int perBlock_ = 0;
    bool backward_ = false;
};

// Header offsets the damage tests patch.
namespace offset {
constexpr int recordSize = 0x00, headerSize = 0x02, fileType = 0x04, blockCode = 0x05,
              recordCount = 0x06, fileBlocks = 0x0C, firstBlock = 0x0E, fieldCount = 0x21,
              keyFields = 0x23, version = 0x39, codePage = 0x6A, fieldInfo = 0x78;
}

void put16(QByteArray& b, int at, int value);
void put32(QByteArray& b, int at, quint32 value);

}  // namespace legacy_test
