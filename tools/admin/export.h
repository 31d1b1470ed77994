#pragma once
// dalou-admin export: one table out to a CSV file for a spreadsheet.

#include <QString>

namespace admin {

class Args;

extern const char kExportHelp[];
int exportCommand(const Args& args);

}  // namespace admin
