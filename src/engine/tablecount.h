#pragma once
// How many rows a table holds in storage now, whatever any view has read of it.

#include <QStringView>

namespace engine {

class Database;

// Every stored row of the table named as the windows name it ("house3.db"). A missing table
// or a failed read is an engine::Error.
int storedRowCount(Database& db, QStringView tableFileName);

}  // namespace engine
