#pragma once
// The commands of dalou-admin. Each returns the process exit code; an engine::Error thrown
// from inside is reported by the caller.

#include <QString>

namespace admin {

// Creates the database behind the alias with every table empty; refuses an existing file.
int runInit(const QString& alias);
// Fills the database behind the alias (created when absent, refused when it holds rows)
// with the demo community of the given number of units.
int runDemo(const QString& alias, int units);

}  // namespace admin
