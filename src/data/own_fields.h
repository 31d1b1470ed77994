#pragma once
// The fields of the program's own tables (the schema steps' tables): a text of so many bytes or
// a 32-bit integer, with its label, an optional index and whether it names the unit or the row
// in the change log. One set of builders for every step's table file.

#include "engine/tabledef.h"

namespace data::own {

using Index = engine::FieldDef::Index;
using LogKey = engine::FieldDef::LogKey;

inline engine::FieldDef text(const char* name, int size, const char* label, Index index = Index::None,
                             LogKey key = LogKey::None) {
    engine::FieldDef f{QString::fromLatin1(name), engine::FieldKind::Text, size, QString::fromUtf8(label), 0, index};
    f.logKey = key;
    return f;
}
inline engine::FieldDef text(const char* name, int size, const char* label, LogKey key) {
    return text(name, size, label, Index::None, key);
}
inline engine::FieldDef integer(const char* name, const char* label, Index index = Index::None,
                                LogKey key = LogKey::None) {
    engine::FieldDef f{QString::fromLatin1(name), engine::FieldKind::Integer, 0, QString::fromUtf8(label), 0, index};
    f.logKey = key;
    return f;
}

}  // namespace data::own
