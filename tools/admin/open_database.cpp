#include "open_database.h"

#include "data/tables.h"
#include "engine/aliases.h"

namespace admin {

std::unique_ptr<engine::Database> openAlias(const QString& alias) {
    return engine::Database::open(engine::AliasTable::load().resolve(alias), data::schema());
}

}  // namespace admin
