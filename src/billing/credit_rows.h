#pragma once
// Writing rows of the credit tables: an insert, and marking a movement or a unit payment taken
// back only while it still stands, each with its change-log entry in the caller's transaction.

#include "engine/database.h"

#include <QHash>
#include <QString>

namespace billing::creditrows {

// Inserts a row (field -> text; the others empty) and gives its row id. `logged`: whether the
// change log gets the row (a month's bills log one summary entry instead).
qint64 insert(engine::Database& db, const char* table, const QHash<QString, QString>& values, bool logged = true);
// Sets undone_at and undone_desk of a row whose undone_at is still empty; a row taken back
// meanwhile (another desk) is an engine::Conflict. `unitKey` names the row's unit in the log.
void markUndone(engine::Database& db, const char* table, qint64 row, const QString& unitKey, const QString& desk);

QString now();
QString deskOr(const QString& desk);

}  // namespace billing::creditrows
