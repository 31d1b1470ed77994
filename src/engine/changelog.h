#pragma once
// The change log: one entry for every row the engine inserts, stores or deletes, written in the
// same transaction as the row (a rolled-back store leaves no entry), naming when (UTC), which
// desk, the table, the row (its unit key, its own second key and its row id), the action, and
// every changed field with its old and new value. Bulk work (an import, a demo) writes one
// summary entry instead.
//
// The table is defined with the program's other tables (Schema::setChangeLog) and must have
// the fields named below; the engine writes it when the schema has it.

#include "engine/desk.h"
#include "engine/tabledef.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <vector>

namespace engine {

class Database;
class Statement;

namespace changelog {
// The fields of the log's table, by name.
inline const QString kTable = QStringLiteral("change_log");
inline const QString kAt = QStringLiteral("at_utc");          // yyyy-MM-dd HH:mm:ss, UTC
inline const QString kHost = QStringLiteral("host");
inline const QString kUser = QStringLiteral("os_user");
inline const QString kProgram = QStringLiteral("program");    // name and version
inline const QString kClient = QStringLiteral("client");      // the server's view of the desk
inline const QString kTableName = QStringLiteral("table_name");
inline const QString kUnitKey = QStringLiteral("unit_key");
inline const QString kRowKey = QStringLiteral("row_key");
inline const QString kRowNumber = QStringLiteral("row_id");
inline const QString kAction = QStringLiteral("action");
inline const QString kChanges = QStringLiteral("changes");
// On a server: the login and its roles, written by the server itself, never by the desk
// (empty in an embedded file, which belongs to one desk).
inline const QString kLogin = QStringLiteral("login");

// Actions.
inline const QString kInsert = QStringLiteral("新增");
inline const QString kUpdate = QStringLiteral("修改");
inline const QString kDelete = QStringLiteral("刪除");

// One changed field. A summary entry has one change with an empty field: its text is `after`.
struct Change {
    QString field, before, after;
    bool operator==(const Change&) const = default;
};
// The changes as kept in the entry (a JSON array of [field, old, new]) and back; every value
// comes back exactly as it went in. Text that is not such an array reads as no changes.
QString encode(const std::vector<changelog::Change>& changes);
std::vector<Change> decode(const QString& text);
// How a value is searched for in the kept changes: as the encoding writes it.
QString encodedValue(const QString& value);
// The time of an entry as kept: now, in UTC.
QString nowUtc();
// The start of a local day in the ROC calendar ("115/01/01", "115/1/1") as an entry's time is
// kept (UTC); empty for a text that is no such day.
QString utcOfRocDay(const QString& roc);
// The start of a local day as an entry's time is kept.
QString utcOfLocalDay(const QDate& day);
// An entry's time as the office reads it: local time, ROC date ("115/01/01 09:30:05").
QString localRocTime(const QString& atUtc);
// The changes of an entry as one line, with the fields' titles from the table's definition:
// "聯絡電話：02-1111 → 02-2222；…" (a new row's values and a deleted row's values without the
// arrow); a summary entry's text as it is.
QString describe(const TableDef* table, const QString& action, const std::vector<Change>& changes);
}  // namespace changelog

class ChangeLog {
public:
    explicit ChangeLog(Database& db) : db_(db) {}

    void setDesk(Desk desk) { desk_ = std::move(desk); }
    const Desk& desk() const { return desk_; }
    // On unless switched off (a measurement compares a store with and without it).
    void setEnabled(bool on) { enabled_ = on; }
    // Whether stores write entries: the schema has the log's table and it is switched on.
    bool active() const;

    // Entries for one row; called inside the transaction that writes the row. Nothing is
    // written for the log's own table, or for an update that changed no value.
    // A row of a table without a unit key of its own (a payment) may be logged under the unit
    // it belongs to.
    void inserted(const TableDef& table, qint64 rowId, const QVector<QString>& values,
                  const QString& unitKey = QString());
    void updated(const TableDef& table, qint64 rowId, const QVector<QString>& before,
                 const QVector<QString>& after, const std::vector<int>& fields, const QString& unitKey = QString());
    void deleted(const TableDef& table, qint64 rowId, const QVector<QString>& values);
    // One entry for a piece of bulk work (an import, a demo, a pruning of the log).
    void summary(const QString& action, const QString& text, const QString& table = QString());
    // One entry in words for a row that bulk work wrote for a unit (a bill of a month's bills),
    // under the unit's key, so that the unit's history shows it.
    void noted(const QString& table, qint64 rowId, const QString& unitKey, const QString& action, const QString& text);

private:
    void write(const TableDef* table, qint64 rowId, const QVector<QString>* keys, const QString& action,
               const std::vector<changelog::Change>& changes, const QString& unitKey = QString());
    Statement& insertStatement();

    Database& db_;
    Desk desk_ = Desk::local();
    bool enabled_ = true;
    QString insertSql_;
};

}  // namespace engine
