#pragma once
// The change log's table: a table of the program's own beside the eleven (which keep their
// fields exactly). The engine writes it (engine/changelog.h names its fields).

#include "engine/tabledef.h"

namespace data {

engine::TableDef changeLogTable();

// The schema step that keeps the log's entries in a table whose row ids are not AUTOINCREMENT
// (on a file): a store then writes the entry's page and its unit-key index page, not also
// SQLite's sequence table. Existing entries keep their ids. On a server the ids come from an
// identity sequence already and nothing changes.
engine::SchemaStep changeLogRowIdStep();

}  // namespace data
