#pragma once
// The one place that writes SQL. Callers describe what they want (a table, its fields, one
// equality, one order) and the dialect spells it for its storage. Identifiers come only from
// table definitions; every value from outside is a bound parameter.

#include "aliases.h"
#include "statement.h"
#include "rights.h"
#include "tabledef.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QSqlDatabase;
class QSqlError;

namespace engine {

// Name of the hidden surrogate row id every table carries: it gives rows their table order
// (the order of first storing) and lets every update and delete hit exactly one row.
inline const QString kRowId = QStringLiteral("rid");

struct OrderBy {
    int field = -1;  // index in the table definition; -1 means table order
    bool descending = false;
};

class Dialect {
public:
    virtual ~Dialect() = default;

    virtual QString driverName() const = 0;
    // The statement text `make()` builds for `table`, built once per thread and kept by what it
    // is built from: this dialect, the table (its name and fields) and `shape` (the kind of
    // statement and its parameters, as the caller spells them). For the rules that write or
    // read thousands of single rows in one go.
    QString cachedText(const TableDef& table, const QString& shape, const std::function<QString()>& make) const;
    // Tells a connection not yet opened where the storage is (and its connect options).
    virtual void configure(QSqlDatabase& db, const Location& where) const = 0;
    // Makes a fresh connection ready (pragmas, collations, time-outs) and reads from it once,
    // to find out whether it reached a database at all. The storage's reason when it did not,
    // else an empty text.
    virtual QString prepareConnection(QSqlDatabase& db) const = 0;
    // Settings kept in the storage itself, made once after opening (`created`: just made
    // empty, before its tables). The storage's reason when one fails, else an empty text.
    virtual QString prepareStorage(QSqlDatabase db, bool created) const = 0;
    // Brings a storage made by an earlier version up to what this one creates (functions,
    // indexes that only make reading faster), as far as the connection's rights allow.
    virtual void upgradeStorage(QSqlDatabase db, const Schema& schema) const;
    // The statement that opens a transaction: it takes the write lock at once where the
    // storage has one, so a store never fails half-way for want of it.
    virtual QString beginTransaction() const = 0;
    // Whether another program holds the storage's write lock now (waits a moment for it to go).
    virtual bool writeLockedElsewhere(QSqlDatabase& db) const = 0;
    // Whether the connection was lost (a server that went away): it must be opened again.
    virtual bool connectionLost(QSqlDatabase& db) const = 0;
    // Whether the open transaction can no longer commit: a storage that abandons a transaction
    // at its first failed statement (even one whose failure was kept for later, as a painting
    // read's is), or a lost connection. A commit then would store nothing.
    virtual bool transactionAbandoned(QSqlDatabase&) const { return false; }
    // A statement whose rows are "ok" or what is damaged in storage; empty when the storage has
    // none (a server looks after its own pages).
    virtual QString integrityCheck() const { return QString(); }
    // The statement that makes another connection's transaction that runs it for the same table
    // wait until this transaction ends: a key read as free inside it is still free when it is
    // written. Empty where a transaction holds the storage's one write lock anyway.
    virtual QString lockForNewKeys(const TableDef&) const { return QString(); }
    // Statements that create a table with its row id and indexes.
    virtual QStringList createTable(const TableDef& table) const = 0;
    // What the change log writes as the desk's address: the server's view of the client, or
    // NULL where storage has no clients.
    virtual QString clientAddress() const { return QStringLiteral("NULL"); }
    // Statements that make a table append-only for the program's connections (its rows may be
    // deleted only by whoever holds the pruning role); none where storage has no roles.
    virtual QStringList appendOnly(const TableDef&) const { return {}; }
    // What the connection's login may change (engine/rights.h); everything by default.
    virtual Rights readRights(QSqlDatabase& db) const;
    // Statements that keep the table's row count in the counts table (tablecount.h), and its
    // count per trimmed value of `counted` when given, with triggers: every insert and delete,
    // and every change of the counted value, moves the counts in the same transaction.
    virtual QStringList keepCounts(const TableDef& table, const FieldDef* counted) const = 0;
    // A text field without the characters QString::trimmed() strips at either end (Unicode
    // white space), so that storage and the views' trimmed comparisons agree.
    QString trimmedText(const FieldDef& field) const;
    // A table or field name as the storage spells it, quoted.
    virtual QString quote(const QString& identifier) const;
    // The condition "the column contains the one parameter's text" (case as typed).
    virtual QString contains(const QString& column) const { return QStringLiteral("instr(%1, ?) > 0").arg(column); }
    // The column names (lower case) of a table in storage; empty when it has no such table.
    virtual QStringList columns(QSqlDatabase db, const QString& table) const = 0;
    // What storage holds under a name an index is to have: nothing (an empty kind), or what it
    // is in words (資料表, 檢視表, 索引, ...), and for an index the table it is on and the
    // columns it covers, lower case.
    struct NamedRelation {
        QString kind;
        bool index = false;
        QString table;
        QStringList columns;
    };
    virtual NamedRelation relationNamed(QSqlDatabase db, const QString& name) const = 0;
    // The statement that makes an index of several fields (a schema step's), where storage
    // holds nothing of its name yet.
    virtual QString createIndex(const TableDef& table, const IndexDef& index) const;

    // The schema version: how many of the schema's steps the storage has had (0 for a database
    // made before there were steps). Read outside a transaction, or inside the one that writes it.
    virtual int schemaVersion(QSqlDatabase db) const = 0;
    // Statements run first in the transaction that applies steps: another connection applying
    // them waits until it ends, and the place the version is kept exists.
    virtual QStringList beginSchemaSteps() const { return {}; }
    // The statements that record the version, inside the steps' transaction.
    virtual QStringList writeSchemaVersion(int version) const = 0;

    // select fields... from table where field > 0: the rows whose number field is above 0 (the
    // candidates the rules then judge), in whatever order storage finds quickest.
    QString selectAboveZero(const TableDef& table, const std::vector<int>& fields, int field) const;
    // select fields... from table where key in (select other.field from other where
    // other.aboveZero > 0): the rows a set of candidates names, read in one statement.
    QString selectKeyedByAboveZero(const TableDef& table, const std::vector<int>& fields, int key, const TableDef& other,
                                   int otherField, int otherAboveZero) const;
    // select fields... from table [where f1 = ? and f2 = ? ...] [order by rid]: the named
    // fields only, each compared field taking one parameter; in table order, or in whatever
    // order storage finds quickest (an index that holds every named field).
    QString selectFields(const TableDef& table, const std::vector<int>& fields,
                         const std::vector<int>& whereFields = {}, bool tableOrder = true) const;

    // select rid, fields... from table [where field = ?] order by ...
    // With a where field the statement takes the compared text as its one parameter; with
    // matchEmpty it takes none and selects the rows whose field is empty or never set. With
    // trimmed the field is compared without its leading and trailing blanks (trimmedText).
    virtual QString selectRows(const TableDef& table, int whereField, bool matchEmpty, OrderBy order,
                               bool trimmed = false) const;
    // The same selection, row ids only.
    virtual QString selectIds(const TableDef& table, int whereField, bool matchEmpty, OrderBy order,
                              bool trimmed = false) const;
    // select count(*) from table: every stored row.
    virtual QString countRows(const TableDef& table) const;
    // How many rows selectIds() selects (the compared text as its parameter, as there).
    virtual QString countSelected(const TableDef& table, int whereField, bool matchEmpty, bool trimmed = false) const;
    // A stretch of selectIds(): more parameters after the compared text, how many row ids and
    // how many to pass over first. Reversed, the order is turned round, the last row first.
    // Anchored (table order only), a row id comes before those two: the stretch starts after
    // that row (before it, reversed).
    virtual QString selectIdsPage(const TableDef& table, int whereField, bool matchEmpty, OrderBy order,
                                  bool trimmed = false, bool reversed = false, bool anchored = false) const;
    // select rid, fields... from table where rid in (?, ... ?) with `count` parameters.
    virtual QString selectRowsById(const TableDef& table, int count) const;
    // select rid, fields... from table where rid between ? and ? order by rid: the rows of a
    // stretch of row ids, read in one pass (a view walking its rows in table order).
    virtual QString selectRowsInRange(const TableDef& table) const;
    virtual QString insertRow(const TableDef& table) const;   // parameters: every field
    virtual QString updateRow(const TableDef& table) const;   // every field, then the row id
    // Writes the given fields of one row only if each still holds what was read when the edit
    // began. Parameters: the new values, the row id, then the values read, as text (empty for
    // a field never set). A row that no longer matches is left alone: no row is changed.
    virtual QString updateFields(const TableDef& table, const std::vector<int>& fields) const;
    virtual QString deleteRow(const TableDef& table) const;   // the row id
    // A prepared statement on the connection. A statement that cannot be prepared is an
    // engine::Error with the storage's reason.
    virtual std::unique_ptr<Statement> prepare(QSqlDatabase& db, const QString& sql) const = 0;
    // The reason of a failed Qt statement or connection, as describe() reads it.
    virtual QString errorText(const QSqlError& error) const;
    // Turns a storage error into the message the operator sees.
    virtual QString describe(const QString& driverText, const TableDef* table) const;

protected:
    // The message of a duplicate key; `what` names the key or index.
    static QString duplicateKey(const TableDef* table, const QString& what);
    // A field's stored value as the text a view reads for it ('' for NULL), to compare with.
    virtual QString storedText(const FieldDef& field) const;
    virtual QString orderExpression(const FieldDef& field) const = 0;
    // The condition that a field is empty: '' or never set.
    virtual QString emptyCondition(const FieldDef& field) const;
    // One ORDER BY term: the field's order expression and direction.
    virtual QString orderTerm(const FieldDef& field, bool descending) const;
    QString fieldList(const TableDef& table, bool withRowId) const;
    // The indexes a table's definition asks for, one statement each.
    QStringList createIndexes(const TableDef& table) const;
    // The condition "the field, trimmed, equals the one parameter".
    virtual QString trimmedEquals(const FieldDef& field) const;
    QString whereAndOrder(const TableDef& table, int whereField, bool matchEmpty, OrderBy order,
                          bool trimmed = false) const;
    QString whereClause(const TableDef& table, int whereField, bool matchEmpty, bool trimmed) const;
    QString orderClause(const TableDef& table, OrderBy order, bool reversed) const;
};

std::unique_ptr<Dialect> makeSqliteDialect();
std::unique_ptr<Dialect> makePostgresDialect();
// The dialect of the location's kind of storage.
std::unique_ptr<Dialect> makeDialect(const Location& where);

}  // namespace engine
