#pragma once
// A table of settings that holds one row, kept as text (billing_settings, billing_channels):
// read as field -> text in field order, and written whole with a change-log entry.

#include "engine/database.h"

#include <QList>
#include <QPair>
#include <QString>

namespace billing {

using SettingsRow = QList<QPair<QString, QString>>;

// The value of a field in a row (case as the definition spells it or not); empty when absent.
QString valueOf(const SettingsRow& row, const QString& field);
// The table's row as field -> text; empty when it has no row.
SettingsRow readOneRow(engine::Database& db, const engine::TableDef& def);
// Writes `now` over the stored row that held `before`, and logs the change of `changed`.
// Runs inside the caller's transaction.
void writeOneRow(engine::Database& db, const engine::TableDef& def, const SettingsRow& before,
                 const SettingsRow& now, const QString& changed);

}  // namespace billing
