#include "billing/onerow.h"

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
    engine::Statement& update = db.statement(db.dialect().updateRow(def));
    QVector<QString> was(def.fieldCount()), is(def.fieldCount());
    for (int i = 0; i < def.fieldCount(); ++i) {
        was[i] = valueOf(before, def.field(i).name);
        is[i] = valueOf(now, def.field(i).name);
        update.bind(i, is[i]);
    }
    update.bind(def.fieldCount(), rid);
    db.exec(update, &def);
    update.finish();
    // The change log keeps the setting as it was and as it is now.
    db.changeLog().updated(def, rid, was, is, {def.indexOf(changed)});
}

}  // namespace billing
