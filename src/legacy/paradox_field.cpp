/*
 * Interprets the one-byte kind code of a field descriptor, as words for a message and as the width
 * the field takes in a record. ParadoxTable::readFields lays out the record from those widths, so
 * a wrong width here would shift each field after it.
 */
#include "paradox_field.h"

namespace legacy {

QString typeName(FieldType type) {
    switch (type) {
    case FieldType::Alpha: return QStringLiteral("alpha");
    case FieldType::Date: return QStringLiteral("date");
    case FieldType::Short: return QStringLiteral("short integer");
    case FieldType::Long: return QStringLiteral("long integer");
    case FieldType::Currency: return QStringLiteral("money");
    case FieldType::Number: return QStringLiteral("number");
    case FieldType::Logical: return QStringLiteral("logical");
    case FieldType::Memo: return QStringLiteral("memo");
    case FieldType::Blob: return QStringLiteral("binary");
    case FieldType::FormattedMemo: return QStringLiteral("formatted memo");
    case FieldType::Ole: return QStringLiteral("OLE");
    case FieldType::Graphic: return QStringLiteral("graphic");
    case FieldType::Time: return QStringLiteral("time");
    case FieldType::Timestamp: return QStringLiteral("timestamp");
    case FieldType::AutoInc: return QStringLiteral("autoincrement");
    case FieldType::Bcd: return QStringLiteral("BCD");
    case FieldType::Bytes: return QStringLiteral("bytes");
    }
    // Reached when a raw byte outside the enum was cast to FieldType; 0x07, for example, gives
    // "kind 0x07".
    return QStringLiteral("kind 0x%1").arg(int(type), 2, 16, QLatin1Char('0'));
}

// Takes the raw byte because it comes unchecked from the file. The enum's fixed underlying type
// makes the cast valid for any byte, and an unlisted code falls out of the switch to -1.
int recordBytes(quint8 type, int size) {
    switch (FieldType(type)) {
    case FieldType::Alpha:
    case FieldType::Bytes:
        return size >= 1 && size <= 255 ? size : -1;
    case FieldType::Short:
        return size == 2 ? 2 : -1;
    case FieldType::Logical:
        return size == 1 ? 1 : -1;
    case FieldType::Date:
    case FieldType::Long:
    case FieldType::Time:
    case FieldType::AutoInc:
        return size == 4 ? 4 : -1;
    case FieldType::Currency:
    case FieldType::Number:
    case FieldType::Timestamp:
        return size == 8 ? 8 : -1;
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
        // The record holds the start of the text and a 10-byte pointer into the .MB file.
        return size >= 10 && size <= 250 ? size : -1;
    case FieldType::Bcd:
        // Here size counts decimals: a size byte of 4 still gives 17 bytes, and readFields keeps
        // the 4 as the field's decimals.
        return size >= 0 && size <= 32 ? kBcdBytes : -1;
    }
    return -1;
}

}  // namespace legacy
