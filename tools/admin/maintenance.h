#pragma once
// The commands that look after an existing database: check (and repair), backup and restore.
// Each reads its own arguments and returns the process exit code: 0 done (check: clean),
// 1 failure or findings left (message on stderr), 2 a wrong command line (usage on stderr).

#include <QString>
#include <QStringList>

namespace admin {

extern const char kCheckHelp[];
extern const char kBackupHelp[];
extern const char kRestoreHelp[];

int checkCommand(const QStringList& args);
int backupCommand(const QStringList& args);
int restoreCommand(const QStringList& args);

// Shared by the three: a wrong command line reported with the command's help (status 2).
int commandLineError(const QString& reason, const char* help);
// A line on standard output.
void report(const QString& line);

}  // namespace admin
