#pragma once
// Copies of a database file through SQLite's online backup: consistent even while a program is
// storing rows in the original, written under a temporary owner-only name in the destination's
// folder and checked before they are given their name.

#include "engine/tabledef.h"

#include <QString>

namespace admin {

// Copies the database at `source` into a new temporary file in `folder` (mode 600), as one
// self-contained file (rollback journal, no side files), and checks the copy: SQLite's
// integrity check and every table of the schema present. Returns the temporary file's path;
// an engine::Error (and no temporary file left) when the copy or its check fails; a copy that
// cannot be written (a full disk) is named `target`, the name it is to take.
QString copyToTemporary(const QString& source, const QString& folder, const engine::Schema& schema, const QString& target);

// The missing tables or fields of the schema in an SQLite file, as one text; empty when the
// file holds them all.
QString missingFromSchema(const QString& path, const engine::Schema& schema);

}  // namespace admin
