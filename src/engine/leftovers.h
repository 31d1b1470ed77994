#pragma once
// Files that sit beside a database name without belonging to the database that is about to take
// that name: SQLite's side files (-wal, -shm, -journal) of an earlier database that was moved,
// lost or damaged — SQLite would apply them to the new file, mixing old stores into it — and the
// temporary files of a creation that was killed before it finished.

#include <QString>
#include <QStringList>

namespace engine::leftovers {

// The side files of a database (-wal, -shm, -journal) that exist beside `path`.
QStringList sideFiles(const QString& path);

// A free name beside `path` for something kept: PATH.WHAT-YYYYMMDD-HHMMSS (-2, -3, ... when taken).
QString keptName(const QString& path, const QString& what);

// Moves every side file of `path` to the same side-file name of `keptPath` (PATH-wal becomes
// KEPT-wal), so that they stay with the file they belong to and are never applied to a new
// database at `path`. Returns one line per file moved, for the operator; an engine::Error naming
// the file when one cannot be moved (and the ones moved before it are put back).
QStringList moveSideFiles(const QString& path, const QString& keptPath);

// Before a new database is given the name `path`: moves leftover side files aside (to
// PATH.leftover-YYYYMMDD-HHMMSS-wal, ...). Returns one line per file moved.
QStringList moveAsideBeforeCreating(const QString& path);

// The temporary name a database under creation at `path` gets in its folder (a pattern for
// mkstemp). A creation holds its temporary file locked (lockTemporary on its descriptor) for as
// long as it runs; removeStaleTemporaries removes those no running creation holds any more
// (left by a killed `init` or `demo`), with their side files.
QByteArray temporaryPattern(const QString& path);
bool lockTemporary(int fd);
void removeStaleTemporaries(const QString& path);

}  // namespace engine::leftovers
