#pragma once
// The engine's writer of single rows for the rules: an insert, an update that writes only
// while the row still holds what was read (compare and set), and a delete of a row by its id;
// each writes its change-log entry in the caller's transaction. A row that no longer holds
// what was read is another desk's change: engine::Conflict ("changed by someone else"), and
// the caller's transaction writes nothing.

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

namespace engine {

class Database;
class TableDef;

struct FieldChange {
    QString field;
    QString before, after;  // as text, as the table's views read and write it
};

namespace rows {

// Inserts a row (field -> text; the others empty) and gives its row id. `unitKey` names the
// row's unit in the log for a table without a unit key of its own; `logged` false for rows
// whose change another entry already says.
qint64 insert(Database& db, const TableDef& def, const QHash<QString, QString>& values, const QString& unitKey = QString(),
              bool logged = true);

// Writes the fields of row `row` that change (before != after), only while each still holds
// `before`; nothing when none changes. A log key named with before == after is not written but
// names the row in its log entry (a unit key given as `unitKey` stays as given).
void update(Database& db, const TableDef& def, qint64 row, const std::vector<FieldChange>& changes,
            const QString& unitKey = QString());

// Deletes row `row`, logged with `values` (what it held as read); a row already gone is a
// conflict.
void remove(Database& db, const TableDef& def, qint64 row, const QHash<QString, QString>& values,
            const QString& unitKey = QString());

}  // namespace rows
}  // namespace engine
