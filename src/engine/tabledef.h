#pragma once
// Definitions of tables and their fields: what storage creates, what views convert values
// with, and what grids take their titles and widths from.

#include <QList>
#include <QStringList>
#include <QString>
#include <functional>
#include <vector>

namespace engine {

class Database;

enum class FieldKind {
    Text,     // at most `size` bytes in code page 950
    Integer,  // 32-bit signed
    Decimal,  // fixed point, 32 digits, 10 after the point
};

struct FieldDef {
    QString name;          // "A001": a table letter and three digits
    FieldKind kind = FieldKind::Text;
    int size = 20;         // bytes, for text fields
    QString label;         // column title; may be empty
    int displayWidth = 0;  // in characters; 0 means "use the size"
    enum class Index { None, Plain, Unique };
    Index index = Index::None;  // how storage indexes the field
    // Lists are sorted by this field: a storage that sorts texts slowly keeps an index in the
    // field's order (with the row id), so that a sorted list reads in order instead of sorting.
    bool sorted = false;
    // Lists look rows up by this field with its blanks trimmed (a pool's status): a storage that
    // would trim every row keeps an index of the trimmed text.
    bool trimmedLookups = false;
    // The change log names a row by its key fields: the unit it belongs to (the unit key, which
    // a unit's log is looked up by) and the row's own second key where it has one.
    enum class LogKey { None, Unit, Row };
    LogKey logKey = LogKey::None;

    // The width grids use: the display width, or the size when none is given.
    int gridWidth() const;
};

class TableDef {
public:
    TableDef() = default;
    TableDef(QString name, std::vector<FieldDef> fields);

    const QString& name() const { return name_; }
    const std::vector<FieldDef>& fields() const { return fields_; }
    int fieldCount() const { return int(fields_.size()); }
    const FieldDef& field(int index) const { return fields_.at(size_t(index)); }

    // Index of a field by name, matched without regard to case; -1 when absent.
    int indexOf(QStringView fieldName) const;
    // Same, but a missing field is an engine::Error naming it.
    int require(QStringView fieldName) const;

private:
    QString name_;
    std::vector<FieldDef> fields_;
};

// An index of several fields of one table, made by a schema step.
struct IndexDef {
    QString name;
    QString table;
    QStringList fields;
    // A partial index: only the rows whose this field is above 0 (empty: every row).
    QString aboveZero = {};
};

// One step that brings a database made earlier up to this version: the tables and indexes of
// the program's own that it adds, and the first rows it writes into them (run inside the
// step's transaction). A database's version is the number of steps it has had.
struct SchemaStep {
    std::vector<TableDef> tables;
    std::vector<IndexDef> indexes;
    std::function<void(Database&)> fill;
};

// The tables a database is expected to hold. Storage is created from it and every view
// converts values through it.
class Schema {
public:
    void add(TableDef table);
    // The base tables every database of the schema holds (the eleven).
    const std::vector<TableDef>& tables() const { return tables_; }
    // The change log's table (engine/changelog.h names its fields), made by a step like the
    // program's other own tables; null when the schema has none.
    const TableDef* changeLog() const;
    // The steps that add the program's own tables, in order. A new database has them all;
    // one made earlier gets the missing ones when Database::upgradeSchema() is first called.
    void addStep(SchemaStep step);
    const std::vector<SchemaStep>& steps() const { return steps_; }
    int version() const { return int(steps_.size()); }
    // The definition of a table from a file name as the windows write it: "house1.DB",
    // "house9.db" and "HOUSE9" all name house1/house9. Null when the schema has no such table.
    const TableDef* find(QStringView tableOrFileName) const;
    // Every table the program knows, in order: the eleven, then each step's. The one list the
    // change log's reader and window, check and export go by.
    std::vector<const TableDef*> allTables() const;

    // "house1.DB" -> "house1": drops a ".db" extension and folds case.
    static QString tableNameOf(QStringView tableOrFileName);

    // From this step on (counting from 1) storage keeps each base table's row count, and its
    // count per trimmed value of every field with trimmed lookups (tablecount.h); 0: never.
    void keepCountsFromStep(int step) { countsFrom_ = step; }
    int countsFromStep() const { return countsFrom_; }
    // From this step on a file keeps its sorted text fields' order (orderkeys.h); 0: never.
    void keepOrderFromStep(int step) { orderFrom_ = step; }
    int orderFromStep() const { return orderFrom_; }

private:
    std::vector<TableDef> tables_;
    std::vector<SchemaStep> steps_;
    int countsFrom_ = 0;
    int orderFrom_ = 0;
};

}  // namespace engine
