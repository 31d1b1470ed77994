#include "data/unitnumbers.h"

#include "engine/database.h"
#include "engine/statement.h"

namespace data {

QString UnitNumbers::of(const QString& unitKey) {
    if (unitKey.isEmpty())
        return QString();
    if (auto it = known_.constFind(unitKey); it != known_.constEnd())
        return *it;
    const engine::TableDef& units = db_.table(u"house1");
    engine::Statement& q = db_.statement(QStringLiteral("SELECT A005 FROM %1 WHERE A001 = ?").arg(units.name()));
    q.bind(0, unitKey);
    db_.exec(q, &units);
    const QString number = q.next() ? q.text(0).trimmed() : QString();
    q.finish();
    known_.insert(unitKey, number);
    return number;
}

}  // namespace data
