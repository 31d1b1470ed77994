#pragma once
// The commands that look after an existing database: check (and repair), backup and restore.
// Each returns the process exit code: 0 done (check: clean), 1 failure or findings left
// (message on stderr).

namespace admin {

class Args;

extern const char kCheckHelp[];
extern const char kBackupHelp[];
extern const char kRestoreHelp[];

int checkCommand(const Args& args);
int backupCommand(const Args& args);
int restoreCommand(const Args& args);

}  // namespace admin
