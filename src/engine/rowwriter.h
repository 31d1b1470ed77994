#pragma once
// The engine's writer of rows, for the rules and for the views' own stores: an insert, an update
// that writes only while the row still holds what was read (compare and set), and a delete of a
// row by its id; each writes its change-log entry in the caller's transaction. A row that no
// longer holds what was read is another desk's change: engine::Conflict ("changed by someone
// else"), and the caller's transaction writes nothing. For bulk work (a demo community, an
// import) a batch inserts many rows through one prepared statement without an entry per row; the
// caller writes one summary entry for the whole of it. (A month's bills keep their own prepared
// inserts in billing/monthbills.cpp, with numbers bound as numbers for speed.)

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <utility>
#include <vector>

namespace engine {

class Database;
class Statement;
class TableDef;

struct FieldChange {
    QString field;
    QString before, after;  // as text, as the table's views read and write it
};

namespace rows {

// Inserts a row (every field's text in the table's order, as a view keeps it) and gives its
// row id. `unitKey` names the row's unit in the log for a table without a unit key of its own;
// `logged` false for rows whose change another entry already says.
qint64 insert(Database& db, const TableDef& def, const QVector<QString>& values, const QString& unitKey = QString(),
              bool logged = true);
// The same with the values by field name (field -> text; the others empty).
qint64 insert(Database& db, const TableDef& def, const QHash<QString, QString>& values, const QString& unitKey = QString(),
              bool logged = true);

// Writes `fields` of row `row` from `after`, only while each still holds its text in `before`
// (both whole rows in the table's order, as read and as changed); nothing when none of them
// changes. The log entry names the row by the log keys of the rows given.
void update(Database& db, const TableDef& def, qint64 row, const QVector<QString>& before, const QVector<QString>& after,
            const std::vector<int>& fields, const QString& unitKey = QString());
// The same by field name: writes the fields that change (before != after). A log key named with
// before == after is not written but names the row in its log entry (a unit key given as
// `unitKey` stays as given).
void update(Database& db, const TableDef& def, qint64 row, const std::vector<FieldChange>& changes,
            const QString& unitKey = QString());

// Deletes row `row`, logged with `values` (what it held as read); a row already gone is a
// conflict.
void remove(Database& db, const TableDef& def, qint64 row, const QHash<QString, QString>& values,
            const QString& unitKey = QString());
// The same with what the row held as a whole row in the table's order.
void remove(Database& db, const TableDef& def, qint64 row, const QVector<QString>& values,
            const QString& unitKey = QString());

// Inserts many rows of one table through one prepared statement, each value checked and
// converted exactly as a view would store it (code page 950 and size for text, the range of an
// integer, the canonical form of a decimal), so that a row a view would refuse is refused here
// too. No entry per row: the bulk work logs one summary (ChangeLog::summary).
class Batch {
public:
    Batch(Database& db, const TableDef& def);
    // Every field's text in the table's order; gives the new row's id.
    qint64 add(const QStringList& values);
    // The same for values already checked and converted as a view keeps them (fieldText), as an
    // import reads them: they are stored as they are.
    qint64 addChecked(const QStringList& values);
    const TableDef& table() const { return def_; }

private:
    qint64 write(const QStringList& values, bool check);

    Database& db_;
    const TableDef& def_;
    Statement& insert_;
};

}  // namespace rows
}  // namespace engine
