#pragma once
// The raw side of the benchmarks that store rows: SQLite's own prepared insert of rows given as
// text into a table of the schema, each value bound as the table's field kind binds it.

#include "engine/tabledef.h"

#include <QStringList>
#include <sqlite3.h>
#include <stdexcept>

namespace bench {

template <class Rows>
void rawInsert(sqlite3* db, const engine::TableDef& def, const Rows& rows) {
    QStringList cols, marks;
    for (const auto& f : def.fields()) {
        cols << f.name;
        marks << QStringLiteral("?");
    }
    const QByteArray sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(def.name(), cols.join(u','), marks.join(u',')).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    for (const QStringList& row : rows) {
        for (int f = 0; f < def.fieldCount(); ++f) {
            const QString& v = row[f];
            if (v.isEmpty())
                sqlite3_bind_null(st, f + 1);
            else if (def.field(f).kind == engine::FieldKind::Integer)
                sqlite3_bind_int64(st, f + 1, v.toLongLong());
            else
                sqlite3_bind_text16(st, f + 1, v.utf16(), int(v.size() * 2), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(st) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

}  // namespace bench
