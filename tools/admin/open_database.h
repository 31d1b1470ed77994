#pragma once
// The database a command works on: the one its ALIAS names in the alias table (default 大樓),
// opened with the program's tables. Every command opens it this way.

#include "engine/database.h"

#include <QString>
#include <memory>

namespace admin {

std::unique_ptr<engine::Database> openAlias(const QString& alias);

}  // namespace admin
