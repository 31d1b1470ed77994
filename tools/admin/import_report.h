#pragma once
// The report of dalou-admin import on standard output: what was read from each file, every
// value not taken as it stood, units sharing a key, the consistency findings and a summary.

#include "import/legacy_source.h"

#include "data/consistency.h"

#include <vector>

namespace admin {

void reportRead(const import::Source& source, const QString& dir);
void reportIssues(const import::Source& source);
void reportSharedKeys(const import::Source& source);
// `ids` holds, per table, the storage row id of each row of the file, so that a finding can
// name the row of the file.
void reportConsistency(const std::vector<data::Finding>& findings, const import::Source& source,
                       const std::vector<std::vector<qint64>>& ids);
// Per table, rows read and rows written (0 when nothing was written).
void reportSummary(const import::Source& source, bool written);

void sayLine(const QString& text);

}  // namespace admin
