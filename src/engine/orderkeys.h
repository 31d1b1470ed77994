#pragma once
// Code page 950 order kept by the embedded storage itself. SQLite sorts texts in the program's
// order only by comparing every row's text through the program's collation, so a list of a
// million units sorted by a field would sort all of them at each reading. From the schema step
// that starts it (Schema::keepOrderFromStep), a file keeps, for each table with sorted text
// fields, a table of order keys: per row id, each such field's cp950::orderKey, with an index
// per field. A list of all the table's rows in such a field's order then reads its row ids from
// that index in order.
//
// The keys are kept by triggers of the program's own connections (temporary ones, made on each
// connection, since they call the program's key function). The file's own triggers are plain
// SQL, so other programs (the sqlite3 tool, a report tool) can still write every table: each
// row they add, change or delete counts in dalou_order_state. While a table's count is not 0 its
// keys may be stale, its lists are sorted as before (through the collation), and the next opening
// of the file makes its keys afresh. A server keeps order indexes of its own instead
// (postgres_dialect.cpp), and this does nothing there.

#include <QString>

namespace engine {

class Database;
class TableDef;

namespace orderkeys {

inline const QString kStateTable = QStringLiteral("dalou_order_state");

// The table of a table's order keys ("dalou_order_house1").
QString keysTable(const TableDef& table);
// Whether the field's order is kept (a sorted text field).
bool kept(const TableDef& table, int field);

// The schema step's work: the tables, their indexes, the file's triggers and the keys of the rows
// stored now, and this connection's triggers.
void start(Database& db);
// Makes the connection's own triggers where the file keeps keys (on every new connection).
void keepOnConnection(Database& db);
// Makes the keys afresh where another program wrote rows since they were kept (at opening).
void repairIfWrittenElsewhere(Database& db);

// Many rows written at once (an import): while it lives the connection's rows are not keyed
// one by one; finish(), inside the writing transaction, makes every key afresh in one pass.
class BulkWrite {
public:
    explicit BulkWrite(Database& db);
    ~BulkWrite();
    BulkWrite(const BulkWrite&) = delete;
    BulkWrite& operator=(const BulkWrite&) = delete;
    void finish();

private:
    Database& db_;
};

// Whether a list of every row of the table in the field's order can read the kept keys now.
bool usable(Database& db, const TableDef& table, int field);
// The row ids of every row in the field's order, ties by row id; `reversed` reads from the
// end; `page` reads a stretch (LIMIT ? OFFSET ?).
QString selectIds(const TableDef& table, int field, bool descending, bool reversed, bool page);

}  // namespace orderkeys
}  // namespace engine
