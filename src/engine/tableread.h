#pragma once
// One pass over the rows of a table through the engine's dialect: all rows or those whose one
// field equals a value, in the order of one field (ties in table order) or in table order.
// Fields are named as the table definition names them; the compared value is always bound.

#include <QString>
#include <QVariant>

namespace engine {

class Database;
class Statement;
class TableDef;

// Which rows: those whose field equals the value, or whose field is empty; all without a field.
struct Where {
    const char* field = nullptr;
    QVariant value;      // an integer compares as a number, anything else as text
    bool empty = false;  // instead: the rows whose field is empty or never set
};

class TableRead {
public:
    TableRead(engine::Database& db, const char* table, Where where = {}, const char* orderField = nullptr);
    ~TableRead();
    TableRead(const TableRead&) = delete;
    TableRead& operator=(const TableRead&) = delete;

    // The place of a field in the rows read (an engine::Error when the table lacks it).
    int column(const char* field) const;
    bool next();
    QString text(int column) const;
    qint64 integer(int column) const;
    // The hidden row id of the current row.
    qint64 rowId() const;

private:
    const engine::TableDef& def_;
    engine::Statement& st_;
};

}  // namespace engine
