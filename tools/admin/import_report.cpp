/*
 * Prints the outcome of an import as UTF-8 text on standard output, one function for each section
 * of the report. The functions share no state and leave the source they are given unchanged. Each
 * builds its lines with QString::arg and passes them to sayLine, so the sections appear in the
 * order the caller calls them. A consistency finding knows only a storage row id, which the ids of
 * the written rows turn back into a row number of the file.
 */
#include "import_report.h"

#include "engine/tabledef.h"

#include <algorithm>
#include <cstdio>

namespace admin {
namespace {

QString rows(qint64 n) { return n == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(n); }

// The row of the file a storage row id belongs to, or 0 when the id is not one just written.
qint64 fileRow(const std::vector<qint64>& ids, qint64 id) {
    // The binary search needs the ids in ascending order, and the position found plus one is the
    // row of the file. With ids 5, 6, 9 the id 6 is at index 1 and gives row 2; the id 7 stops at
    // 9, which is not equal, and gives 0.
    const auto it = std::lower_bound(ids.begin(), ids.end(), id);
    return it != ids.end() && *it == id ? qint64(it - ids.begin()) + 1 : 0;
}

}  // namespace

void sayLine(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

void reportRead(const import::Source& source, const QString& dir) {
    sayLine(QStringLiteral("Read from %1:").arg(dir));
    for (const import::SourceTable& t : source.tables) {
        sayLine(QStringLiteral("  %1 %2").arg(t.fileName, -12).arg(rows(qint64(t.rows.size()))));
        if (t.codePage != 950)
            sayLine(QStringLiteral("    note: its header gives code page %1; its texts were read as code page 950")
                        .arg(t.codePage));
    }
}

void reportIssues(const import::Source& source) {
    if (source.issues.empty()) {
        sayLine(QStringLiteral("Every value could be taken as it stood."));
        return;
    }
    sayLine(QStringLiteral("Values that could not be taken as they stood (%1):").arg(source.issues.size()));
    // The four texts go in with one arg call, which fills its markers in a single pass, so a % and
    // a digit inside a value are not taken for a marker.
    for (const import::ValueIssue& i : source.issues)
        sayLine(QStringLiteral("  %1 row %2, %3: bytes [%4]: %5; %6")
                    .arg(i.table).arg(i.row).arg(i.field, i.bytes, i.problem, i.done));
}

void reportSharedKeys(const import::Source& source) {
    if (source.sharedKeys.empty())
        return;
    sayLine(QStringLiteral("Units sharing one key (%1):").arg(source.sharedKeys.size()));
    for (const import::SharedKey& k : source.sharedKeys) {
        sayLine(QStringLiteral("  key %1: house1 %2").arg(k.key, k.firstUnit));
        sayLine(QStringLiteral("     and house1 %1").arg(k.laterUnit));
        sayLine(QStringLiteral("     the later unit gets the key %1").arg(k.newKey));
    }
    if (source.relinks.empty()) {
        sayLine(QStringLiteral("  No owner, resident, fee or parking row is linked to these keys."));
        return;
    }
    sayLine(QStringLiteral("  Rows linked to a shared key; they stay with the first unit. Check each and "
                           "re-link it in the house window if it belongs to the later unit (%1):")
                .arg(source.relinks.size()));
    for (const import::Relink& r : source.relinks)
        sayLine(QStringLiteral("    %1 row %2 (key %3): %4").arg(r.table).arg(r.row).arg(r.key, r.what));
}

void reportConsistency(const std::vector<data::Finding>& findings, const import::Source& source,
                       const std::vector<std::vector<qint64>>& ids) {
    if (findings.empty()) {
        sayLine(QStringLiteral("Consistency: nothing to clean up."));
        return;
    }
    sayLine(QStringLiteral("Consistency: the rows were taken as they are; clean these up in the program (%1):")
                .arg(findings.size()));
    for (const data::Finding& f : findings) {
        QString where = f.table;
        // Bounded by both lists, so ids may be shorter than the tables, or empty; a finding then
        // keeps the table name it came with.
        for (size_t t = 0; t < source.tables.size() && t < ids.size(); ++t) {
            if (f.row > 0 && engine::Schema::tableNameOf(f.table) == source.tables[t].def->name()) {
                where = source.tables[t].fileName;
                // An id that is not among those written leaves the file name without a row number.
                if (const qint64 row = fileRow(ids[t], f.row))
                    where += QStringLiteral(" row %1").arg(row);
            }
        }
        if (!f.field.isEmpty())
            where += QStringLiteral(", ") + f.field;
        sayLine(where.isEmpty() ? QStringLiteral("  %1").arg(f.text) : QStringLiteral("  %1: %2").arg(where, f.text));
    }
}

// Nothing is counted here: the written column repeats the rows read or shows 0, so it is right
// only for an import that stores all of its rows or none.
void reportSummary(const import::Source& source, bool written) {
    sayLine(QStringLiteral("Summary:"));
    for (const import::SourceTable& t : source.tables)
        sayLine(QStringLiteral("  %1 %2 read, %3 written")
                    .arg(t.fileName, -12).arg(qint64(t.rows.size()), 7).arg(written ? qint64(t.rows.size()) : 0, 7));
}

}  // namespace admin
