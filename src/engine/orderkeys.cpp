#include "engine/orderkeys.h"

#include "engine/database.h"
#include "engine/error.h"
#include "engine/statement.h"
#include "engine/tabledef.h"

#include <QStringList>
#include <vector>

namespace engine::orderkeys {
namespace {

void keepTriggers(Database& db);

// The key function every connection of the program has (sqlite_collations.h).
const QString kKeyFunction = QStringLiteral("dalou_big5");

std::vector<int> keptFields(const TableDef& table) {
    std::vector<int> out;
    for (int f = 0; f < table.fieldCount(); ++f)
        if (kept(table, f))
            out.push_back(f);
    return out;
}

QString q(const QString& name) {
    QString quoted = name;
    quoted.replace(u'"', QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

// One integer read by a statement with text parameters; `fallback` when it gives no row.
qint64 integerOf(Database& db, const QString& sql, const QStringList& values, qint64 fallback) {
    Statement& st = db.statement(sql);
    qint64 n = fallback;
    try {
        for (int i = 0; i < values.size(); ++i)
            st.bind(i, values.at(i));
        db.exec(st);
        if (st.next())
            n = st.integer(0);
    } catch (...) {
        st.finish();
        throw;
    }
    st.finish();
    return n;
}

// Whether the file holds the table's keys (and the table itself: a damaged file may lack it).
bool keysExist(Database& db, const TableDef& table) {
    return integerOf(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN (?, ?)"),
                     {keysTable(table), table.name()}, 0) == 2;
}

// "OLD.a IS NOT NEW.a OR ...": a change of any kept field.
QString changed(const TableDef& table, const std::vector<int>& fields) {
    QStringList out;
    for (int f : fields)
        out << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(q(table.field(f).name));
    return out.join(QStringLiteral(" OR "));
}

QString fieldList(const TableDef& table, const std::vector<int>& fields) {
    QStringList out;
    for (int f : fields)
        out << q(table.field(f).name);
    return out.join(u',');
}

QString keysOf(const TableDef& table, const std::vector<int>& fields, const QString& row) {
    QStringList out;
    for (int f : fields)
        out << QStringLiteral("%1(%2%3)").arg(kKeyFunction, row, q(table.field(f).name));
    return out.join(u',');
}

QString countOutside(const TableDef& table, int by) {
    return QStringLiteral("UPDATE %1 SET outside = outside %2 1 WHERE table_name = '%3';")
        .arg(kStateTable, by > 0 ? QStringLiteral("+") : QStringLiteral("-"), table.name());
}

QString indexName(const TableDef& table, int field, bool descending) {
    return q(keysTable(table) + u'_' + table.field(field).name + (descending ? QStringLiteral("_desc") : QString()));
}

// The keys of every row stored now; nothing outside. The indexes are made after the keys: one
// sort each instead of a place found for every key.
void fill(Database& db, const TableDef& table) {
    const std::vector<int> fields = keptFields(table);
    const QString keys = q(keysTable(table));
    for (int f : fields)
        for (bool descending : {false, true})
            db.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(indexName(table, f, descending)));
    db.exec(QStringLiteral("DELETE FROM %1").arg(keys));
    db.exec(QStringLiteral("INSERT INTO %1 (rid, %2) SELECT rowid, %3 FROM %4")
                .arg(keys, fieldList(table, fields), keysOf(table, fields, QString()), q(table.name())));
    // Two indexes per field, one for each direction of a list sorted by it, ties by row id both
    // ways (as the collation's sort has them); each holds the key and the row id, so a sorted
    // list reads its ids from an index alone.
    for (int f : fields) {
        const QString field = q(table.field(f).name);
        db.exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(indexName(table, f, false), keys, field));
        db.exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3 DESC, rid)").arg(indexName(table, f, true), keys, field));
    }
    db.exec(QStringLiteral("INSERT OR REPLACE INTO %1 (table_name, outside) VALUES ('%2', 0)").arg(kStateTable, table.name()));
}

// The names of the connection's own triggers of a table.
QStringList keepingTriggers(const TableDef& table) {
    const QString name = table.name() + QStringLiteral("_order_kept_");
    return {name + QStringLiteral("insert"), name + QStringLiteral("delete"), name + QStringLiteral("update")};
}

}  // namespace

QString keysTable(const TableDef& table) { return QStringLiteral("dalou_order_") + table.name(); }

bool kept(const TableDef& table, int field) {
    const FieldDef& f = table.field(field);
    return f.sorted && f.kind == FieldKind::Text;
}

void start(Database& db) {
    if (!db.location().isFile())
        return;
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (table_name TEXT PRIMARY KEY, outside INTEGER NOT NULL)")
                .arg(kStateTable));
    for (const TableDef& table : db.schema().tables()) {
        const std::vector<int> fields = keptFields(table);
        if (fields.empty())
            continue;
        const QString keys = q(keysTable(table)), t = q(table.name());
        // Made so that running it again (a database rolled back to an earlier version by hand)
        // starts the keys afresh.
        db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(keys));
        QStringList columns{QStringLiteral("rid INTEGER PRIMARY KEY")};
        for (int f : fields)
            columns << q(table.field(f).name) + QStringLiteral(" BLOB");
        db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(keys, columns.join(u',')));
        // The file's own triggers count every write; the program's own take it back.
        const QString name = table.name() + QStringLiteral("_order_outside_");
        db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 BEGIN %3 END")
                    .arg(q(name + QStringLiteral("insert")), t, countOutside(table, 1)));
        db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER DELETE ON %2 BEGIN %3 END")
                    .arg(q(name + QStringLiteral("delete")), t, countOutside(table, 1)));
        db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE OF %2 ON %3 WHEN %4 BEGIN %5 END")
                    .arg(q(name + QStringLiteral("update")), fieldList(table, fields), t, changed(table, fields),
                         countOutside(table, 1)));
        fill(db, table);
    }
    keepOnConnection(db);
}

void keepOnConnection(Database& db) {
    if (!db.location().isFile())
        return;
    // Without these triggers the connection's writes count as another program's: lists are then
    // sorted through the collation until the keys are made afresh. Nothing here stops an opening.
    try {
        keepTriggers(db);
    } catch (const Error&) {
    }
}

namespace {

void keepTriggers(Database& db) {
    for (const TableDef& table : db.schema().tables()) {
        const std::vector<int> fields = keptFields(table);
        if (fields.empty() || !keysExist(db, table))
            continue;
        const QString keys = q(keysTable(table)), t = q(table.name());
        const QStringList names = keepingTriggers(table);
        const QString put = QStringLiteral("INSERT OR REPLACE INTO %1 (rid, %2) VALUES (NEW.rowid, %3);")
                                .arg(keys, fieldList(table, fields), keysOf(table, fields, QStringLiteral("NEW.")));
        const QString drop = QStringLiteral("DELETE FROM %1 WHERE rid = OLD.rowid;").arg(keys);
        // Only the keys of the fields that changed are written (and only their indexes).
        QString update;
        for (int f : fields)
            update += QStringLiteral("UPDATE %1 SET %2 = %3(NEW.%2) WHERE rid = NEW.rowid AND OLD.%2 IS NOT NEW.%2;")
                          .arg(keys, q(table.field(f).name), kKeyFunction);
        db.exec(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 AFTER INSERT ON main.%2 BEGIN %3 %4 END")
                    .arg(q(names[0]), t, put, countOutside(table, -1)));
        db.exec(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 AFTER DELETE ON main.%2 BEGIN %3 %4 END")
                    .arg(q(names[1]), t, drop, countOutside(table, -1)));
        db.exec(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 AFTER UPDATE OF %2 ON main.%3 WHEN %4 BEGIN %5 %6 END")
                    .arg(q(names[2]), fieldList(table, fields), t, changed(table, fields), update,
                         countOutside(table, -1)));
    }
}

}  // namespace

void repairIfWrittenElsewhere(Database& db) {
    if (!db.location().isFile() || db.schema().orderFromStep() <= 0)
        return;
    // A failure (another desk holding the file a long while, a damaged file) leaves the keys for
    // the next opening; the lists are sorted through the collation meanwhile.
    for (const TableDef& table : db.schema().tables()) {
        try {
            if (keptFields(table).empty() || !keysExist(db, table))
                continue;
            const qint64 outside = integerOf(
                db, QStringLiteral("SELECT outside FROM %1 WHERE table_name = ?").arg(kStateTable), {table.name()}, 1);
            if (outside == 0)
                continue;
            Transaction tx(db);
            fill(db, table);
            tx.commit();
        } catch (const Error&) {
        }
    }
}

bool usable(Database& db, const TableDef& table, int field) {
    if (!db.location().isFile() || db.schema().orderFromStep() <= 0 || field < 0 || !kept(table, field))
        return false;
    if (!db.schema().find(table.name()))
        return false;
    db.upgradeSchema();
    try {
        return integerOf(db, QStringLiteral("SELECT outside FROM %1 WHERE table_name = ?").arg(kStateTable), {table.name()}, 1) == 0;
    } catch (const Error&) {
        return false;  // no state where the version says there is one: sorted as before
    }
}

QString selectIds(const TableDef& table, int field, bool descending, bool reversed, bool page) {
    // As the collation's sort orders them: ties by row id, turned round with the whole list.
    auto way = [](bool down) { return down ? QStringLiteral(" DESC") : QStringLiteral(" ASC"); };
    return QStringLiteral("SELECT rid FROM %1 ORDER BY %2%3, rid%4%5")
        .arg(q(keysTable(table)), q(table.field(field).name), way(descending != reversed), way(reversed),
             page ? QStringLiteral(" LIMIT ? OFFSET ?") : QString());
}

BulkWrite::BulkWrite(Database& db) : db_(db) {
    if (!db.location().isFile())
        return;
    for (const TableDef& table : db.schema().tables())
        if (!keptFields(table).empty())
            for (const QString& name : keepingTriggers(table))
                db.exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(q(name)));
}

BulkWrite::~BulkWrite() { keepOnConnection(db_); }

void BulkWrite::finish() {
    if (!db_.location().isFile())
        return;
    for (const TableDef& table : db_.schema().tables())
        if (!keptFields(table).empty() && keysExist(db_, table))
            fill(db_, table);
}

}  // namespace engine::orderkeys
