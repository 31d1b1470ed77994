#pragma once
// The database files this user has made or opened on this computer, listed in the engine's
// configuration folder (databases-used, beside aliases.conf). A database that was here and is
// gone (moved away, a disk not mounted) is then reported as missing, naming where it was,
// instead of being taken for a first start and offered afresh as an empty database.

#include <QString>

namespace engine::knownfiles {

// The list's own path.
QString listPath();
// Adds the file (as an absolute path) to the list, unless it is there. A list that cannot be
// written is left as it is: it is a guard for later starts, not a condition for this one.
void remember(const QString& path);
// Whether the file is in the list.
bool remembered(const QString& path);

}  // namespace engine::knownfiles
