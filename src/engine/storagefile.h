#pragma once
// The SQLite file behind a location, looked at as a file on disk: what sits at the path, whether
// it is one of this program's databases, whether this user can write it, who else may read it,
// and whether another program has it open. These checks run before a connection is made, so a
// file that is not ours is never changed (no journal switch, no side files).

#include "tabledef.h"

#include <QString>
#include <QStringList>

namespace engine::storagefile {

// Written into every database this program creates (SQLite's application id), so that another
// program's SQLite file is told apart before anything touches it.
constexpr quint32 kApplicationId = 0x44414C55;

// The side files SQLite keeps beside a database in write-ahead-log mode.
QString walFile(const QString& path);
QString shmFile(const QString& path);

// An engine::Error unless the path holds a regular file (or a link to one): it names a missing
// file, a folder, a named pipe, a device or a socket for what it is.
void requireRegularFile(const QString& path);

// An engine::Error unless the file is an SQLite database of this program: it says so for an
// empty file, a file that is not SQLite, another program's SQLite file, and an SQLite file
// without any of the schema's tables. Reads only.
void requireOurs(const QString& path, const Schema& schema);

// Whether requireOurs would accept the file; the reason in `why` when not.
bool isOurs(const QString& path, const Schema& schema, QString* why = nullptr);

// An engine::Error unless this user can write the file, its folder (the side files are made
// there) and any side files already beside it; the message names which one is read-only. A
// read-only side file of this user's own is made writable (600) instead.
void requireWritable(const QString& path);

// One line per file or folder that others than its owner can read or write (the database, its
// side files, its folder). Empty when everything is private.
QStringList exposure(const QString& path);
// Makes the database and its side files 600 and its folder 700. Returns one line per change,
// or per change the system refused (a folder of another owner, say).
QStringList makePrivate(const QString& path);

// Creates the folder and any missing parent, each created one readable by its owner only
// (700) whatever the umask. Existing folders are left as they are.
void makePrivateFolders(const QString& folder);

// Whether some other process has the database open in write-ahead-log mode (it then holds a
// lock on the shared-memory side file). Call it only from a process that does not have the
// database open itself: looking closes the file, which drops this process's own locks on it.
bool openElsewhere(const QString& path);

// Forces the file's contents, or a folder's entries, to disk.
void syncToDisk(const QString& path);

// Renames `from` to `to` unless `to` exists; false (and nothing moved) when it does.
bool renameNoReplace(const QString& from, const QString& to);

}  // namespace engine::storagefile
