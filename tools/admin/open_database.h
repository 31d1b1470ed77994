#pragma once
// The database a command works on: the one its ALIAS names in the alias table (default 大樓),
// opened with the program's tables. Every command opens it this way.

#include "data/rights.h"
#include "engine/database.h"

#include <QString>
#include <memory>

namespace admin {

std::unique_ptr<engine::Database> openAlias(const QString& alias);

// Refuses (an engine::Error naming the role needed) when the database's login may not do
// `work`, before a command shows or asks anything about work it could not do.
void requireRight(engine::Database& db, data::rights::Work work, const QString& what);

}  // namespace admin
