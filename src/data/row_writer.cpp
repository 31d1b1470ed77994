/*
 * Feeds generated demo rows into house1 to house11. writeDemoCommunity opens a transaction, hands
 * a RowWriter to buildDemoCommunity as the sink for its rows, adds one log entry and commits last,
 * so an exception on the way leaves the transaction uncommitted.
 */
#include "data/row_writer.h"

#include "engine/error.h"
#include "engine/fieldvalue.h"

#include <QVariant>

namespace data {
RowWriter::RowWriter(engine::Database& db) : db_(db) {
    // Tables count from 1 and the vectors from 0: house1 is index 0, which is why add() subtracts
    // one.
    for (int n = 1; n <= 11; ++n) {
        const engine::TableDef& def = db.table(QStringLiteral("house%1").arg(n));
        tables_.push_back(&def);
        inserts_.push_back(&db.statement(db.dialect().insertRow(def)));
    }
}

void RowWriter::add(int table, const QStringList& values) {
    const engine::TableDef& def = *tables_.at(size_t(table - 1));
    if (values.size() != def.fieldCount())
        throw engine::Error(QStringLiteral("%1 的一筆資料有 %2 個值，應為 %3 個")
                                .arg(def.name()).arg(values.size()).arg(def.fieldCount()));
    engine::Statement& insert = *inserts_[size_t(table - 1)];
    // Values bind by position, so a row must follow the field order of its table definition.
    for (int i = 0; i < def.fieldCount(); ++i)
        insert.bind(i, engine::storageValue(def.field(i), engine::fieldText(def.field(i), values[i])));
    db_.exec(insert, &def);
    insert.finish();
}

DemoCounts writeDemoCommunity(engine::Database& db, int units, const std::function<void(int, int)>& progress) {
    engine::Transaction tx(db);
    RowWriter writer(db);
    const DemoCounts counts = buildDemoCommunity(units, writer, progress);
    // One entry in the change log for the whole demo, not one per row.
    db.changeLog().summary(QStringLiteral("示範"), QStringLiteral("寫入示範社區 %1 戶").arg(counts.units));
    tx.commit();
    return counts;
}

}  // namespace data
