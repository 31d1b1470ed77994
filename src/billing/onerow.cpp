#include "billing/onerow.h"

#include "engine/rowwriter.h"

#include "engine/changelog.h"

#include <vector>

namespace billing {

QString valueOf(const SettingsRow& row, const QString& field) {
    for (const auto& [f, v] : row)
        if (f.compare(field, Qt::CaseInsensitive) == 0)
            return v;
    return QString();
}

SettingsRow readOneRow(engine::Database& db, const engine::TableDef& def) {
    std::vector<int> all;
    for (int i = 0; i < def.fieldCount(); ++i)
        all.push_back(i);
    engine::Statement& st = db.statement(db.dialect().selectFields(def, all));
    db.exec(st, &def);
    SettingsRow row;
    if (st.next())
        for (int i = 0; i < def.fieldCount(); ++i)
            row.append({def.field(i).name, st.text(i)});
    st.finish();
    return row;
}

void writeOneRow(engine::Database& db, const engine::TableDef& def, const SettingsRow& before,
                 const SettingsRow& now, const QString& changed) {
    engine::Statement& ids = db.statement(db.dialect().selectIds(def, -1, false, {}));
    db.exec(ids, &def);
    const qint64 rid = ids.next() ? ids.integer(0) : 0;
    ids.finish();
    // Only while the row still holds what was read (another desk's change is a conflict); the
    // change log keeps the setting as it was and as it is now.
    std::vector<engine::FieldChange> changes;
    for (int i = 0; i < def.fieldCount(); ++i)
        changes.push_back({def.field(i).name, valueOf(before, def.field(i).name), valueOf(now, def.field(i).name)});
    Q_UNUSED(changed);
    engine::rows::update(db, def, rid, changes);
}

}  // namespace billing
