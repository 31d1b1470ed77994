#pragma once
// A deterministic demo community: the same unit count always gives the same rows.
//
// Buildings of 15 floors with 4 units a floor; every unit number of a building is planned in
// the unit-number pool, and about one in twenty stays unbuilt (idle). Each building has 36 car
// spaces on two basement levels and 20 motorcycle spaces in the space-number pool; units take
// them in order, one space of some buildings is let to an outsider (a parking row of no unit),
// and the rest stay idle. A number is "使用中" exactly when a unit or a parking row holds it.

#include <QStringList>
#include <functional>

namespace data {

// Receives the rows, each as text values in the table's field order (empty = not set).
class RowSink {
public:
    virtual ~RowSink() = default;
    // `table` is 1 to 11 for house1 to house11.
    virtual void add(int table, const QStringList& values) = 0;
};

struct DemoCounts {
    int units = 0;
    int buildings = 0;
    int unitNumbers = 0, idleUnitNumbers = 0;
    int spaceNumbers = 0, idleSpaceNumbers = 0;
    int owners = 0, residents = 0, feeRows = 0, parkingRows = 0, receipts = 0, items = 0;
};

// Writes the whole community to the sink; `progress(done, total)` follows the units.
DemoCounts buildDemoCommunity(int units, RowSink& sink, const std::function<void(int, int)>& progress);

}  // namespace data
