/*
 * Runs one select over a table and hands out its rows in turn. Construction does the work of
 * resolving field names, fetching the statement, binding and executing; next then steps through
 * the rows.
 */
#include "engine/tableread.h"

#include "database.h"
#include "dialect.h"

namespace engine {
namespace {

int fieldIndex(const engine::TableDef& def, const char* field) {
    // -1 means no field: a null name is allowed, an unknown one throws.
    return field ? def.require(QString::fromLatin1(field)) : -1;
}

// The statement's text, built once for each table and shape of reading.
QString textOf(const Dialect& dialect, const TableDef& def, int whereField, bool empty, int orderField) {
    // The key holds whatever shapes the text: field 2, not empty, unordered gives "TableRead 2 0
    // -1". The compared value is bound, so it stays out.
    return dialect.cachedText(def, QStringLiteral("TableRead %1 %2 %3").arg(whereField).arg(int(empty)).arg(orderField), [&] {
        return dialect.selectRows(def, whereField, empty, engine::OrderBy{orderField, false});
    });
}

}  // namespace

// def_ is declared before st_, so it is ready when the statement's text is built from it.
TableRead::TableRead(engine::Database& db, const char* table, Where where, const char* orderField)
    : def_(db.table(QString::fromLatin1(table))),
      st_(db.statement(textOf(db.dialect(), def_, fieldIndex(def_, where.field), where.empty, fieldIndex(def_, orderField)))) {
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
