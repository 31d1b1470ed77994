#pragma once
// How a field's kind turns an operator's text into the value it keeps, and that value into
// what storage binds. Views and bulk writers both go through here.

#include "tabledef.h"

#include <QString>
#include <QVariant>

namespace engine {

// The text a field keeps for a typed value: text cut to the field's size in code page 950
// bytes (never half a character), an integer or decimal in its plain form; an empty text stays
// empty. An engine::Error names the field for a character outside code page 950, a non-number
// in a number field, or an integer outside 32 bits.
QString fieldText(const FieldDef& field, const QString& value);

// What storage binds for a kept value: NULL for empty, an integer for integer fields, text
// otherwise.
QVariant storageValue(const FieldDef& field, const QString& value);

// What storage binds for a whole number: storageValue(field, fieldText(field, the number as
// text)), without the way through text for an integer field (bulk writers of many rows).
QVariant storageNumber(const FieldDef& field, qint64 value);

}  // namespace engine
