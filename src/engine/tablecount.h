#pragma once
// How many rows a table holds in storage now, whatever any view has read of it.
//
// From the schema step that starts them (Schema::keepCountsFromStep), storage keeps the counts
// itself in a table of its own, moved by triggers in the transaction of every insert and delete
// (and of every change of a counted field): a count is then one lookup, exact after a
// rolled-back store too, whoever wrote the rows (a window, an import, another desk).

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace engine {

class Database;
class FieldDef;
class TableDef;

namespace counts {
inline const QString kTable = QStringLiteral("dalou_counts");
// The statements that make the counts table, keep every base table's counts from now on and
// fill them from the rows stored now (one schema step).
QStringList makeSql(Database& db);
// The kept count of the table's rows, or of those whose `field` holds `value` once trimmed
// (an empty value: the empty and never-set ones); nothing when storage keeps no such count.
std::optional<qint64> kept(Database& db, const TableDef& table, int field = -1, const QString& value = QString());
}  // namespace counts

// Every stored row of the table named as the windows name it ("house3.db"). A missing table
// or a failed read is an engine::Error.
int storedRowCount(Database& db, QStringView tableFileName);

}  // namespace engine
