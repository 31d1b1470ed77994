/*
 * Runs one select on construction and then steps through it: field names become indexes, the
 * statement is fetched and executed, next() advances, and the destructor finishes the run.
 */
#include "engine/tableread.h"

#include "database.h"
#include "dialect.h"

namespace engine {
namespace {

int fieldIndex(const engine::TableDef& def, const char* field) {
    return field ? def.require(QString::fromLatin1(field)) : -1;
}

}  // namespace

// def_ has to be initialised before st_, whose initialiser reads it; the member order ensures
// that.
TableRead::TableRead(engine::Database& db, const char* table, Where where, const char* orderField)
    : def_(db.table(QString::fromLatin1(table))),
      st_(db.statement(db.dialect().selectRows(def_, fieldIndex(def_, where.field), where.empty,
                                               engine::OrderBy{fieldIndex(def_, orderField), false}))) {
    // Only a comparison binds a value; without a field, or when looking for empty ones, nothing is
    // bound.
    if (where.field && !where.empty)
        st_.bind(0, where.value);
    db.exec(st_, &def_);
}

TableRead::~TableRead() { st_.finish(); }

int TableRead::column(const char* field) const { return def_.require(QString::fromLatin1(field)) + 1; }  // after the row id
bool TableRead::next() { return st_.next(); }
QString TableRead::text(int column) const { return st_.text(column); }
qint64 TableRead::integer(int column) const { return st_.integer(column); }
qint64 TableRead::rowId() const { return st_.integer(0); }

}  // namespace engine
