#pragma once
// Reader of the table files the older program kept (Paradox data tables, levels 4 to 7,
// keyed or not). It reads the header, the field descriptors and the chain of data blocks,
// and checks every size, count and offset against the file before touching it, so a damaged
// file is a FormatError naming the file and the fault, never a wild read.
//
// Values are handed out as the raw bytes of each field; paradox_values.h turns them into text.

#include "paradox_field.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

namespace legacy {

class ParadoxTable {
public:
    // Reads a file. A missing or unreadable file is a FormatError too.
    static ParadoxTable read(const QString& path);
    // Reads the bytes of a file; `fileName` is used in messages only.
    static ParadoxTable parse(QByteArray bytes, const QString& fileName);

    const QString& fileName() const { return fileName_; }
    bool keyed() const { return keyFields_ > 0; }
    int keyFields() const { return keyFields_; }
    int version() const { return version_; }      // 40, 50 or 70
    int codePage() const { return codePage_; }    // as the header gives it (0 when absent)
    int blockSize() const { return blockSize_; }
    int recordSize() const { return recordSize_; }
    const std::vector<Field>& fields() const { return fields_; }

    // Rows in the order of the block chain (for a keyed table, key order).
    qsizetype rowCount() const { return qsizetype(rows_.size()); }
    // The bytes of one field of one row.
    QByteArrayView value(qsizetype row, int field) const;

private:
    ParadoxTable() = default;
    void readHeader();
    void readFields(qsizetype at);
    // Reads the field names from `at`; the fault, or an empty text when all are readable.
    QString readNames(qsizetype at, int count);
    void readBlocks();
    [[noreturn]] void fail(const QString& what) const;

    QByteArray bytes_;
    QString fileName_;
    int keyFields_ = 0;
    int version_ = 0;
    int codePage_ = 0;
    int blockSize_ = 0;
    int recordSize_ = 0;
    int headerSize_ = 0;
    std::vector<Field> fields_;
    std::vector<qsizetype> rows_;  // offset of each record in bytes_
};

}  // namespace legacy
