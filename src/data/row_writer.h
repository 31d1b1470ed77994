#pragma once
// Stores demo rows in a database: one prepared insert per table, reused for every row.
// Each value is checked and converted exactly as a view would store it (code page 950 and
// size for text, 32-bit range for integers, the canonical form for decimals), so a row that
// a view would refuse is refused here too, with the same kind of message.

#include "data/demo_community.h"

#include "engine/database.h"

#include <functional>
#include <vector>

namespace data {

class RowWriter : public RowSink {
public:
    explicit RowWriter(engine::Database& db);
    void add(int table, const QStringList& values) override;

private:
    engine::Database& db_;
    std::vector<const engine::TableDef*> tables_;  // house1 .. house11
    std::vector<engine::Statement*> inserts_;
};

// Writes the demo community of `units` units into the database in one transaction: on any
// failure nothing is stored. `progress(done, total)` follows the units.
DemoCounts writeDemoCommunity(engine::Database& db, int units, const std::function<void(int, int)>& progress);

}  // namespace data
