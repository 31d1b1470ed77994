#include "legacy_writer.h"

#include "engine/database.h"
#include "engine/dataset.h"
#include "engine/fieldvalue.h"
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
        const engine::TableDef& def = db.table(t.def->name());
        engine::Statement& insert = db.statement(db.dialect().insertRow(def));
        std::vector<qint64>& tableIds = ids.emplace_back();
        tableIds.reserve(t.rows.size());
        const qint64 total = qint64(t.rows.size());
        for (qint64 r = 0; r < total; ++r) {
            const QStringList& row = t.rows[size_t(r)];
            // The values were checked while reading: they are what a view would keep.
            for (int f = 0; f < def.fieldCount(); ++f)
                insert.bind(f, engine::storageValue(def.field(f), row[f]));
            db.exec(insert, &def);
            tableIds.push_back(insert.insertedRowId());
            insert.finish();
            if (progress && (r % 1024 == 0 || r + 1 == total))
                progress(t.fileName, r + 1, total);
        }
    }
    bulk.finish();
    return ids;
}

}  // namespace import
