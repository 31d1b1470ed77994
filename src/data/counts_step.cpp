/*
 * Pairs a plain index on house1 with a callback that sets up count keeping on either kind of
 * storage and, for a file database only, adds an index per field marked for trimmed lookups.
 */
#include "data/counts_step.h"

#include "engine/database.h"
#include "engine/dialect.h"
#include "engine/tablecount.h"

namespace data {

engine::SchemaStep countsStep() {
    // The unit picker lists the units of one building.
    return {{}, {{QStringLiteral("house1_building"), QStringLiteral("house1"), {QStringLiteral("A003")}}},
            [](engine::Database& db) {
                for (const QString& sql : engine::counts::makeSql(db))
                    db.exec(sql);
                const engine::Dialect& d = db.dialect();
                if (!db.location().isFile())
                    return;
                // The index covers the dialect's trimmed expression, not the bare column, so a
                // lookup has to use that same expression to profit from it.
                for (const engine::TableDef& t : db.schema().tables())
                    for (const engine::FieldDef& f : t.fields())
                        if (f.trimmedLookups)
                            db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                                        .arg(d.quote(t.name() + u'_' + f.name + QStringLiteral("_trimmed")), d.quote(t.name()),
                                             d.trimmedText(f)));
            }};
}

}  // namespace data
