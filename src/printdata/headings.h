#pragma once
// The heading of a unit's papers (community, building, unit number, address, owner) read from
// the unit (house1), its owner (house2) and the community name (house6).

#include "printing/documents.h"

#include <QHash>
#include <optional>

namespace engine { class Database; }

namespace printdata {

class Headings {
public:
    explicit Headings(engine::Database& db) : db_(db) {}

    // The unit's heading; empty fields where the unit (or its owner) is not there.
    printing::UnitHeading ofUnit(const QString& unitKey);
    // Fills the fields of `heading` that are empty from the unit, when it has any empty one.
    void fillFromUnit(printing::UnitHeading& heading, const QString& unitKey);
    // The name of the unit's owner; empty when it has none.
    QString ownerOf(const QString& unitKey);
    // The community name (the first row of house6).
    const QString& community();

private:
    engine::Database& db_;
    std::optional<QString> community_;
};

}  // namespace printdata
