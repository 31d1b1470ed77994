#pragma once
// Unit keys shared by two units. The older program made a unit's key from the second it was
// first stored, so two units stored within one second share a key; the program keeps keys
// unique. The first unit in the file keeps the key; each later one gets the next free key,
// and the owner, resident, fee and parking rows linked to the key are listed, since which of
// the units they belong to cannot be known.

#include "legacy_source.h"

#include <QSet>

namespace import {

// Finds shared keys in house1 of the source, gives each later unit a new key in its row and
// lists them with the detail rows to re-link.
void resolveSharedKeys(Source& source);

// The next key after `key` that is not in `used`: one second later for a time-stamp key
// (yyyymmddhhmmss), otherwise the key with "-2", "-3", ... added, kept within 20 bytes.
QString nextFreeKey(const QString& key, const QSet<QString>& used);

}  // namespace import
