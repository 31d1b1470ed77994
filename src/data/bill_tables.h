#pragma once
// What each billed item was billed from, and the bills voided (作廢). One schema step adds both.

#include "engine/tabledef.h"

namespace data {

// billing_billed: one row per billed item: the unit's key, the month, the kind of item (its
// name: 管理費, 車位管理費 ...), the source row (the unit's key for the kinds of its fee row;
// the parking row's own key E016 for a space's fee and rent), the bill and item it went into,
// and the amount billed. A month is "already billed" for an item exactly when its record is
// here, whatever the unit number, the space's number or the account codes say later.
engine::TableDef billedTable();

// billing_voids: one row per bill voided: when, at which desk, why, and the month it was
// voided with (a whole month at once) or empty.
engine::TableDef voidsTable();

// The step. A database billed before it gets a record for each billed item it can tell the
// source of (the account code as the settings give it, a space by its number on the unit's
// parking rows).
engine::SchemaStep billedStep();

}  // namespace data
