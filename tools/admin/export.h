#pragma once
// dalou-admin export: one table out to a CSV file for a spreadsheet.

#include <QString>

namespace engine { class TableDef; }

namespace admin {

class Args;

extern const char kExportHelp[];
int exportCommand(const Args& args);

// Writes every row of the table, in table order, to `file` as CSV (see engine/csv.h), with the
// column titles the grids show as its first line; "-" writes to standard output. An existing
// file is refused unless `force`. Returns the exit code; failures are engine::Error.
int runExport(const QString& alias, const engine::TableDef& table, const QString& file, bool force);

}  // namespace admin
