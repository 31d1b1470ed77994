/*
 * Opens the database an alias stands for, with the program's schema, and stops a login that lacks
 * a right by throwing an engine::Error.
 */
#include "open_database.h"

#include "data/tables.h"
#include "engine/aliases.h"
#include "engine/error.h"

namespace admin {

std::unique_ptr<engine::Database> openAlias(const QString& alias) {
    return engine::Database::open(engine::AliasTable::load().resolve(alias), data::schema());
}

void requireRight(engine::Database& db, data::rights::Work work, const QString& what) {
    if (!data::rights::may(db.rights(), work))
        throw engine::Error(QStringLiteral("這個登入不能%1：%2，沒有寫入任何資料").arg(what, data::rights::needed(work)));
}

}  // namespace admin
