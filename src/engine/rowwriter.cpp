#include "engine/rowwriter.h"

#include "engine/changelog.h"
#include "engine/database.h"
#include "engine/error.h"
#include "engine/fieldvalue.h"

namespace engine::rows {
namespace {

// The row's values for the log, with the unit's key in a unit-key field the row itself lacks.
QVector<QString> loggedRow(const TableDef& def, const QHash<QString, QString>& values, const QString& unitKey) {
    QVector<QString> row(def.fieldCount());
    for (int i = 0; i < def.fieldCount(); ++i) {
        row[i] = values.value(def.field(i).name);
        if (row[i].isEmpty() && def.field(i).logKey == FieldDef::LogKey::Unit)
            row[i] = unitKey;
    }
    return row;
}

}  // namespace

qint64 insert(Database& db, const TableDef& def, const QHash<QString, QString>& values, const QString& unitKey,
              bool logged) {
    Statement& st = db.statement(db.dialect().cachedText(def, QStringLiteral("insertRow"), [&] { return db.dialect().insertRow(def); }));
    for (int i = 0; i < def.fieldCount(); ++i)
        st.bind(i, storageValue(def.field(i), values.value(def.field(i).name)));
    db.exec(st, &def);
    const qint64 id = st.insertedRowId();
    st.finish();
    if (logged)
        db.changeLog().inserted(def, id, loggedRow(def, values, QString()), unitKey);
    return id;
}

void update(Database& db, const TableDef& def, qint64 row, const std::vector<FieldChange>& changes, const QString& unitKey) {
    std::vector<int> fields;
    QStringList after, before;
    for (const FieldChange& c : changes) {
        if (c.before == c.after)
            continue;
        fields.push_back(def.require(c.field));
        before << c.before;
        after << c.after;
    }
    if (fields.empty())
        return;
    QString shape = QStringLiteral("updateFields");
    for (int f : fields)
        shape += u' ' + QString::number(f);
    Statement& st = db.statement(db.dialect().cachedText(def, shape, [&] { return db.dialect().updateFields(def, fields); }));
    int p = 0;
    for (size_t i = 0; i < fields.size(); ++i)
        st.bind(p++, storageValue(def.field(fields[i]), after[qsizetype(i)]));
    st.bind(p++, row);
    for (const QString& b : before)
        st.bind(p++, b);
    db.exec(st, &def);
    const bool written = st.rowsAffected() > 0;
    st.finish();
    if (!written)
        changedElsewhere(def.name());
    QVector<QString> was(def.fieldCount()), now(def.fieldCount());
    for (int i = 0; i < def.fieldCount(); ++i)
        if (def.field(i).logKey == FieldDef::LogKey::Unit)
            was[i] = now[i] = unitKey;
    // A log key named but not changed still names the row in its log entry.
    for (const FieldChange& c : changes) {
        if (c.before != c.after)
            continue;
        const int f = def.require(c.field);
        if (def.field(f).logKey != FieldDef::LogKey::None && was[f].isEmpty())
            was[f] = now[f] = c.before;
    }
    for (size_t i = 0; i < fields.size(); ++i) {
        was[fields[i]] = before[qsizetype(i)];
        now[fields[i]] = after[qsizetype(i)];
    }
    db.changeLog().updated(def, row, was, now, fields, unitKey);
}

void remove(Database& db, const TableDef& def, qint64 row, const QHash<QString, QString>& values, const QString& unitKey) {
    Statement& st = db.statement(db.dialect().deleteRow(def));
    st.bind(0, row);
    db.exec(st, &def);
    const bool gone = st.rowsAffected() > 0;
    st.finish();
    if (!gone)
        changedElsewhere(def.name());
    db.changeLog().deleted(def, row, loggedRow(def, values, unitKey));
}

}  // namespace engine::rows
