#pragma once
// The change log's table: a table of the program's own beside the eleven (which keep their
// fields exactly). The engine writes it (engine/changelog.h names its fields).

#include "engine/tabledef.h"

namespace data {

engine::TableDef changeLogTable();

}  // namespace data
