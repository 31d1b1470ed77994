#pragma once
// The commands of dalou-admin. Each returns the process exit code; an engine::Error thrown
// from inside is reported by the caller.

#include <QString>
#include <QStringList>

namespace admin {

class Args;

extern const char kInitHelp[];
extern const char kDemoHelp[];
int initCommand(const Args& args);
int demoCommand(const Args& args);

// Creates the database behind the alias with every table empty. An existing file is refused,
// or, when `ifAbsent`, left as it is.
int runInit(const QString& alias, bool ifAbsent);
// Fills the database behind the alias (created when absent, refused when it holds rows)
// with the demo community of the given number of units.
int runDemo(const QString& alias, int units);
// Says on standard output which side files of an earlier database a creation moved aside.
void sayMoved(const QStringList& moved);

}  // namespace admin
