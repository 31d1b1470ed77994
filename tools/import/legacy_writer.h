#pragma once
// Stores the rows read from the older program's files into a database, inside the caller's
// transaction (the whole import is one).

#include "legacy_source.h"

namespace engine { class Database; }

namespace import {

// Whether every table of the database is empty; otherwise the name of the first that is not.
QString firstFilledTable(engine::Database& db);

// Deletes every row of every table.
void deleteAllRows(engine::Database& db);

// Inserts the rows of every table in file order. Returns, per table, the storage row id of
// each row written (so findings about stored rows can name the row of the file).
std::vector<std::vector<qint64>> writeRows(engine::Database& db, const Source& source, const Progress& progress = {});

}  // namespace import
