/*
 * Looks up the heading printed on a unit's papers, and finds a unit's key from its number.
 * ofUnit() gathers the fields through ownerOf() and community(), and fillFromUnit() calls it to
 * complete a partly filled heading. The community name is kept in the object once read.
 */
#include "printdata/headings.h"

#include "engine/error.h"
#include "printdata/papersource.h"
#include "engine/tableread.h"

namespace printdata {

QString unitKeyOfNumber(engine::Database& db, const QString& unitNumber) {
    engine::TableRead unit(db, "house1", {"A005", unitNumber});
    if (!unit.next())
        throw engine::Error(QStringLiteral("沒有戶號 %1 的房屋").arg(unitNumber));
    return unit.text(unit.column("A001"));
}

const QString& Headings::community() {
    // A missing row is remembered too, as an empty name, so later calls do not read house6 again.
    if (!community_) {
        engine::TableRead names(db_, "house6");
        community_ = names.next() ? names.text(names.column("F001")) : QString();
    }
    return *community_;
}

printing::UnitHeading Headings::ofUnit(const QString& unitKey) {
    printing::UnitHeading h;
    if (unitKey.isEmpty()) {
        h.community = community();
        return h;
    }
    {
        engine::TableRead unit(db_, "house1", {"A001", unitKey});
        if (unit.next()) {
            h.community = unit.text(unit.column("A002"));
            h.building = unit.text(unit.column("A003"));
            h.unitNumber = unit.text(unit.column("A005"));
            h.address = unit.text(unit.column("A008"));
        }
    }
    h.owner = ownerOf(unitKey);
    // The unit's own community name comes first; house6 stands in when it is blank or the unit is
    // missing.
    if (h.community.isEmpty())
        h.community = community();
    return h;
}

QString Headings::ownerOf(const QString& unitKey) {
    engine::TableRead owner(db_, "house2", {"B001", unitKey});
    return owner.next() ? owner.text(owner.column("B002")) : QString();
}

void Headings::fillFromUnit(printing::UnitHeading& h, const QString& unitKey) {
    if (!h.community.isEmpty() && !h.building.isEmpty() && !h.unitNumber.isEmpty() && !h.address.isEmpty()
        && !h.owner.isEmpty())
        return;
    const printing::UnitHeading unit = ofUnit(unitKey);
    // Fields already set are kept: with only the owner blank, the unit is read but just the owner
    // is copied.
    for (auto [field, from] : {std::pair{&h.community, &unit.community}, std::pair{&h.building, &unit.building},
                               std::pair{&h.unitNumber, &unit.unitNumber}, std::pair{&h.address, &unit.address},
                               std::pair{&h.owner, &unit.owner}})
        if (field->isEmpty())
            *field = *from;
}

}  // namespace printdata
