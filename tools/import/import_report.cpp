/*
 * Turns the result of an import into lines of plain text, one list per section of the report;
 * nothing is printed or stored here. The sections are built independently and leave the Source
 * unchanged. Naming a file row in a consistency finding depends on two parallel orders: the id
 * lists stand in the order of source.tables, and the ids inside a list stand in the order of the
 * file's rows.
 */
#include "import_report.h"

#include "engine/tabledef.h"

#include <algorithm>

namespace import {
namespace {

QString rows(qint64 n) { return n == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(n); }

// The row of the file a storage row id belongs to, or 0 when the id is not one just written.
qint64 fileRow(const std::vector<qint64>& ids, qint64 id) {
    // The binary search needs ids in ascending order. With ids 5, 6, 9 the id 9 is found at index
    // 2 and gives row 3; the id 7 lands on 9, does not match and gives 0.
    const auto it = std::lower_bound(ids.begin(), ids.end(), id);
    return it != ids.end() && *it == id ? qint64(it - ids.begin()) + 1 : 0;
}

}  // namespace

QStringList readLines(const Source& source, const QString& dir) {
    QStringList out;
    out << QStringLiteral("Read from %1:").arg(dir);
    for (const SourceTable& t : source.tables) {
        // The width -12 pads the file name on the right so the counts line up; a longer name is
        // not cut.
        out << QStringLiteral("  %1 %2").arg(t.fileName, -12).arg(rows(qint64(t.rows.size())));
        if (t.codePage != 950)
            out << QStringLiteral("    note: its header gives code page %1; its texts were read as code page 950")
                        .arg(t.codePage);
    }
    return out;
}

QStringList issueLines(const Source& source) {
    QStringList out;
    if (source.issues.empty()) {
        out << QStringLiteral("Every value could be taken as it stood.");
        return out;
    }
    out << QStringLiteral("Values that could not be taken as they stood, each with what --lenient stores (%1):").arg(source.issues.size());
    // The last four texts go in with one arg call, so a percent sign followed by a digit inside
    // one of them is not taken for the next placeholder.
    for (const ValueIssue& i : source.issues)
        out << QStringLiteral("  %1 row %2, %3: bytes [%4]: %5; %6")
                    .arg(i.table).arg(i.row).arg(i.field, i.bytes, i.problem, i.done);
    return out;
}

QStringList sharedKeyLines(const Source& source) {
    QStringList out;
    // Without shared keys the section is left out altogether, unlike the issue and consistency
    // sections, which say that there is nothing to report.
    if (source.sharedKeys.empty())
        return out;
    out << QStringLiteral("Units sharing one key (%1):").arg(source.sharedKeys.size());
    // When three units share a key there are two entries here, and both name the same first unit.
    for (const SharedKey& k : source.sharedKeys) {
        out << QStringLiteral("  key %1: house1 %2").arg(k.key, k.firstUnit);
        out << QStringLiteral("     and house1 %1").arg(k.laterUnit);
        out << QStringLiteral("     the later unit gets the key %1").arg(k.newKey);
    }
    if (source.relinks.empty()) {
        out << QStringLiteral("  No owner, resident, fee or parking row is linked to these keys.");
        return out;
    }
    out << QStringLiteral("  Rows linked to a shared key; they stay with the first unit. Check each and "
                           "re-link it in the house window if it belongs to the later unit (%1):")
                .arg(source.relinks.size());
    for (const Relink& r : source.relinks)
        out << QStringLiteral("    %1 row %2 (key %3): %4").arg(r.table).arg(r.row).arg(r.key, r.what);
    return out;
}

QStringList consistencyLines(const std::vector<data::Finding>& findings, const Source& source,
                             const std::vector<std::vector<qint64>>& ids) {
    QStringList out;
    if (findings.empty()) {
        out << QStringLiteral("Consistency: nothing to clean up.");
        return out;
    }
    out << QStringLiteral("Consistency: the rows were taken as they are; clean these up in the program (%1):")
                .arg(findings.size());
    for (const data::Finding& f : findings) {
        QString where = f.table;
        // The loop ends at the shorter of the two lists. With an empty ids list no table is
        // matched, and the line keeps the table name the finding came with.
        for (size_t t = 0; t < source.tables.size() && t < ids.size(); ++t) {
            if (!f.table.isEmpty() && engine::Schema::tableNameOf(f.table) == source.tables[t].def->name()) {
                where = source.tables[t].fileName;
                // A row number is added only for a positive id that is among those written;
                // otherwise the line names just the file.
                if (const qint64 row = f.row > 0 ? fileRow(ids[t], f.row) : 0)
                    where += QStringLiteral(" row %1").arg(row);
            }
        }
        if (!f.field.isEmpty())
            where += QStringLiteral(", ") + f.field;
        // A finding with neither table nor field is shown as its text alone, without a leading
        // colon.
        out << (where.isEmpty() ? QStringLiteral("  %1").arg(f.text) : QStringLiteral("  %1: %2").arg(where, f.text));
    }
    return out;
}

QStringList summaryLines(const Source& source, bool written) {
    QStringList out;
    out << QStringLiteral("Summary:");
    // Writing counts as all or nothing: the number of rows read doubles as the number written, or
    // 0 stands there for every table.
    for (const SourceTable& t : source.tables)
        out << QStringLiteral("  %1 %2 read, %3 written")
                    .arg(t.fileName, -12).arg(qint64(t.rows.size()), 7).arg(written ? qint64(t.rows.size()) : 0, 7);
    return out;
}

}  // namespace import
