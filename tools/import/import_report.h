#pragma once
// The lines of dalou-admin import's report: what was read from each file, every
// value not taken as it stood, units sharing a key, the consistency findings and a summary.

#include "legacy_source.h"

#include "data/consistency.h"

#include <QStringList>
#include <vector>

namespace import {

QStringList readLines(const Source& source, const QString& dir);
QStringList issueLines(const Source& source);
QStringList sharedKeyLines(const Source& source);
// `ids` holds, per table, the storage row id of each row of the file, so that a finding can
// name the row of the file.
QStringList consistencyLines(const std::vector<data::Finding>& findings, const Source& source,
                             const std::vector<std::vector<qint64>>& ids);
// Per table, rows read and rows written (0 when nothing was written).
QStringList summaryLines(const Source& source, bool written);

}  // namespace import
