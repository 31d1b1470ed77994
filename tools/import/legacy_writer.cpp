/*
 * Finds the first table that holds rows, empties the tables, and inserts the rows of a Source
 * while collecting their storage ids.
 */
#include "legacy_writer.h"

#include "engine/database.h"
#include "engine/dataset.h"
#include "engine/rowwriter.h"
#include "engine/orderkeys.h"

namespace import {

QString firstFilledTable(engine::Database& db) {
    for (const engine::TableDef& table : db.schema().tables()) {
        engine::Dataset view(db, table.name());
        view.open();
        if (!view.isEmpty())
            return table.name();
    }
    return QString();
}

void deleteAllRows(engine::Database& db) {
    for (const engine::TableDef& table : db.schema().tables())
        db.exec(QStringLiteral("DELETE FROM \"%1\"").arg(table.name()));
}

std::vector<std::vector<qint64>> writeRows(engine::Database& db, const Source& source, const Progress& progress) {
    // The units' order keys are made once, after every row (engine/orderkeys.h).
    engine::orderkeys::BulkWrite bulk(db);
    std::vector<std::vector<qint64>> ids;
    for (const SourceTable& t : source.tables) {
        engine::rows::Batch batch(db, db.table(t.def->name()));
        // Added even for a table without rows, so ids[i] belongs to source.tables[i] and its entry
        // r to row r.
        std::vector<qint64>& tableIds = ids.emplace_back();
        tableIds.reserve(t.rows.size());
        const qint64 total = qint64(t.rows.size());
        for (qint64 r = 0; r < total; ++r) {
            // The values were checked while reading: they are what a view would keep.
            tableIds.push_back(batch.addChecked(t.rows[size_t(r)]));
            // Reports the first row, each 1024th after it and the last: 2500 rows give 1, 1025,
            // 2049 and 2500, and an empty table gives no call.
            if (progress && (r % 1024 == 0 || r + 1 == total))
                progress(t.fileName, r + 1, total);
        }
    }
    // Comes after the loop, when each table's batch has already gone out of scope.
    bulk.finish();
    return ids;
}

}  // namespace import
