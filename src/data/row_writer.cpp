#include "data/row_writer.h"

namespace data {

RowWriter::RowWriter(engine::Database& db) {
    tables_.reserve(11);
    for (int n = 1; n <= 11; ++n)
        tables_.emplace_back(db, db.table(QStringLiteral("house%1").arg(n)));
}

void RowWriter::add(int table, const QStringList& values) { tables_.at(size_t(table - 1)).add(values); }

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
