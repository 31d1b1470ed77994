#pragma once
// dalou-admin log: the change log listed, written as CSV, or pruned.

#include <QStringList>

namespace admin {

extern const char kLogHelp[];
int logCommand(const QStringList& args);

}  // namespace admin
