#pragma once
// Field descriptors of a table file: the kind codes the format uses and the bytes each takes in
// a record.

#include <QString>

namespace legacy {

enum class FieldType : quint8 {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Number = 0x06,
    Logical = 0x09,
    Memo = 0x0C,
    Blob = 0x0D,
    FormattedMemo = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoInc = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};

struct Field {
    QString name;
    FieldType type = FieldType::Alpha;
    int size = 0;      // bytes in a record
    int decimals = 0;  // digits after the point, for BCD
    int offset = 0;    // from the start of a record
};

// A short English name of a kind ("alpha", "long integer", ...), for messages.
QString typeName(FieldType type);

// The bytes a field of this kind takes in a record, from the size byte of its descriptor;
// -1 when the kind is unknown or the size is impossible for it. A BCD descriptor gives its
// decimal count and always takes 17 bytes.
int recordBytes(quint8 type, int descriptorSize);

inline constexpr int kBcdBytes = 17;

}  // namespace legacy
