#pragma once
// Stores demo rows in a database through the engine's batch of inserts, one per table (each
// value checked and converted as a view would store it, so a row a view would refuse is
// refused here too); the whole demo is one summary entry in the change log.

#include "data/demo_community.h"

#include "engine/database.h"
#include "engine/rowwriter.h"

#include <functional>
#include <vector>

namespace data {

class RowWriter : public RowSink {
public:
    explicit RowWriter(engine::Database& db);
    void add(int table, const QStringList& values) override;

private:
    std::vector<engine::rows::Batch> tables_;  // house1 .. house11
};

// Writes the demo community of `units` units into the database in one transaction: on any
// failure nothing is stored. `progress(done, total)` follows the units.
DemoCounts writeDemoCommunity(engine::Database& db, int units, const std::function<void(int, int)>& progress);

}  // namespace data
