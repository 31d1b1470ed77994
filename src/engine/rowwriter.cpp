/*
 * Turns rows held as text into bound statements, runs them through the Database and passes the
 * result to its change log. The overloads that take field names first build whole rows in table
 * order, then call the whole-row versions. For updates and deletes the affected-row count decides
 * whether the row was still as expected, and this is checked before anything is logged. Batch
 * follows the same bind, run and finish steps on one statement it keeps, without logging.
 */
#include "engine/rowwriter.h"

#include "engine/changelog.h"
#include "engine/database.h"
#include "engine/error.h"
#include "engine/fieldvalue.h"

namespace engine::rows {
namespace {

// The row's values by field name, as a whole row in the table's order.
QVector<QString> wholeRow(const TableDef& def, const QHash<QString, QString>& values) {
    // A field missing from the hash becomes an empty text, and a name the table does not have is
    // dropped without an error.
    QVector<QString> row(def.fieldCount());
    for (int i = 0; i < def.fieldCount(); ++i)
        row[i] = values.value(def.field(i).name);
    return row;
}

// The row for the log, with the unit's key in a unit-key field the row itself leaves empty.
QVector<QString> withUnitKey(const TableDef& def, QVector<QString> row, const QString& unitKey) {
    // Only empty unit-key fields are filled, so a key the row holds itself wins over the caller's.
    if (!unitKey.isEmpty())
        for (int i = 0; i < def.fieldCount(); ++i)
            if (row[i].isEmpty() && def.field(i).logKey == FieldDef::LogKey::Unit)
                row[i] = unitKey;
    return row;
}

}  // namespace

qint64 insert(Database& db, const TableDef& def, const QVector<QString>& values, const QString& unitKey, bool logged) {
    Statement& st = db.statement(db.dialect().cachedText(def, QStringLiteral("insertRow"), [&] { return db.dialect().insertRow(def); }));
    // value(i) gives an empty text past the end, so a short row is stored with its last fields
    // empty; Batch refuses such a row instead.
    for (int i = 0; i < def.fieldCount(); ++i)
        st.bind(i, storageValue(def.field(i), values.value(i)));
    db.exec(st, &def);
    const qint64 id = st.insertedRowId();
    st.finish();
    if (logged)
        db.changeLog().inserted(def, id, values, unitKey);
    return id;
}

qint64 insert(Database& db, const TableDef& def, const QHash<QString, QString>& values, const QString& unitKey,
              bool logged) {
    return insert(db, def, wholeRow(def, values), unitKey, logged);
}

void update(Database& db, const TableDef& def, qint64 row, const QVector<QString>& before, const QVector<QString>& after,
            const std::vector<int>& fields, const QString& unitKey) {
    std::vector<int> changed;
    for (int f : fields)
        if (before.value(f) != after.value(f))
            changed.push_back(f);
    // With nothing changed no statement runs, so a row already deleted goes unnoticed here and no
    // log entry is made.
    if (changed.empty())
        return;
    // The cache key lists the changed fields, since each set needs its own SQL: fields 2 and 5
    // give "updateFields 2 5". The space keeps fields 1 and 2 apart from field 12.
    QString shape = QStringLiteral("updateFields");
    for (int f : changed)
        shape += u' ' + QString::number(f);
    Statement& st = db.statement(db.dialect().cachedText(def, shape, [&] { return db.dialect().updateFields(def, changed); }));
    // Parameters run as new values, row id, old values. For fields 2 and 5, 0 and 1 are the new
    // values, 2 is the id, and 3 and 4 are the texts as read.
    int p = 0;
    for (int f : changed)
        st.bind(p++, storageValue(def.field(f), after.value(f)));
    st.bind(p++, row);
    for (int f : changed)
        st.bind(p++, before.value(f));
    db.exec(st, &def);
    const bool written = st.rowsAffected() > 0;
    st.finish();
    if (!written)
        changedElsewhere(def.name());
    db.changeLog().updated(def, row, before, after, changed, unitKey);
}

void update(Database& db, const TableDef& def, qint64 row, const std::vector<FieldChange>& changes, const QString& unitKey) {
    QVector<QString> was(def.fieldCount()), now(def.fieldCount());
    for (int i = 0; i < def.fieldCount(); ++i)
        if (def.field(i).logKey == FieldDef::LogKey::Unit)
            was[i] = now[i] = unitKey;
    // A log key named but not changed still names the row in its log entry.
    for (const FieldChange& c : changes) {
        // This pass runs before the changes are applied, and its isEmpty test keeps a unit key
        // already seeded from unitKey.
        const int f = def.require(c.field);
        if (c.before == c.after && def.field(f).logKey != FieldDef::LogKey::None && was[f].isEmpty())
            was[f] = now[f] = c.before;
    }
    std::vector<int> fields;
    for (const FieldChange& c : changes) {
        if (c.before == c.after)
            continue;
        const int f = def.require(c.field);
        fields.push_back(f);
        // Replaces any seeded unit key, because this text is what the stored value is compared
        // with.
        was[f] = c.before;
        now[f] = c.after;
    }
    update(db, def, row, was, now, fields, unitKey);
}

void remove(Database& db, const TableDef& def, qint64 row, const QVector<QString>& values, const QString& unitKey) {
    Statement& st = db.statement(db.dialect().deleteRow(def));
    // Only the id selects the row; the values passed in serve the log and are not compared with
    // what is stored.
    st.bind(0, row);
    db.exec(st, &def);
    const bool gone = st.rowsAffected() > 0;
    st.finish();
    if (!gone)
        changedElsewhere(def.name());
    db.changeLog().deleted(def, row, withUnitKey(def, values, unitKey));
}

void remove(Database& db, const TableDef& def, qint64 row, const QHash<QString, QString>& values, const QString& unitKey) {
    remove(db, def, row, wholeRow(def, values), unitKey);
}

// The batch holds only references, so the database, the table definition and the statement must
// outlive it.
Batch::Batch(Database& db, const TableDef& def) : db_(db), def_(def), insert_(db.statement(db.dialect().insertRow(def))) {}

qint64 Batch::add(const QStringList& values) { return write(values, true); }

qint64 Batch::addChecked(const QStringList& values) { return write(values, false); }

qint64 Batch::write(const QStringList& values, bool check) {
    // Checked before the first bind, so values[i] below stays in range.
    if (values.size() != def_.fieldCount())
        throw Error(QStringLiteral("%1 的一筆資料有 %2 個值，應為 %3 個").arg(def_.name()).arg(values.size()).arg(def_.fieldCount()));
    // Every parameter is bound anew for each row, so nothing carries over from the row before.
    for (int i = 0; i < def_.fieldCount(); ++i) {
        const FieldDef& field = def_.field(i);
        if (check)
            insert_.bind(i, storageValue(field, fieldText(field, values[i])));
        else
            insert_.bind(i, storageValue(field, values[i]));
    }
    db_.exec(insert_, &def_);
    const qint64 id = insert_.insertedRowId();
    insert_.finish();
    return id;
}

}  // namespace engine::rows
