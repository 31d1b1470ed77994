#include "engine/tablecount.h"

#include "engine/database.h"
#include "engine/dialect.h"
#include "engine/statement.h"

namespace engine {
namespace counts {

namespace {

// The field whose values a table's counts are kept per (the first with trimmed lookups).
const FieldDef* countedField(const TableDef& table) {
    for (const FieldDef& f : table.fields())
        if (f.trimmedLookups)
            return &f;
    return nullptr;
}

}  // namespace

QStringList makeSql(Database& db) {
    const Dialect& d = db.dialect();
    // counted 0: the table's rows; 1: the rows whose counted field, trimmed, is `value`.
    // Made so that running it again (on a database rolled back to an earlier version by hand)
    // starts the counts afresh. The table made before is looked for rather than skipped by
    // IF NOT EXISTS, whose notice a server would put on the operator's screen.
    QStringList out;
    if (db.storedColumns(kTable).isEmpty())
        out << QStringLiteral("CREATE TABLE %1 (table_name TEXT NOT NULL, counted INTEGER NOT NULL, "
                              "value TEXT NOT NULL, n BIGINT NOT NULL, PRIMARY KEY (table_name, counted, value))")
                   .arg(kTable);
    out << QStringLiteral("DELETE FROM %1").arg(kTable);
    for (const TableDef& t : db.schema().tables()) {
        const FieldDef* f = countedField(t);
        out << d.keepCounts(t, f);
        const QString name = d.quote(t.name());
        out << QStringLiteral("INSERT INTO %1 (table_name, counted, value, n) SELECT '%2', 0, '', count(*) FROM %3")
                   .arg(kTable, t.name(), name);
        if (f)
            out << QStringLiteral("INSERT INTO %1 (table_name, counted, value, n) SELECT '%2', 1, v, count(*) FROM "
                                  "(SELECT coalesce(%3, '') AS v FROM %4) AS r GROUP BY v")
                       .arg(kTable, t.name(), d.trimmedText(*f), name);
    }
    return out;
}

std::optional<qint64> kept(Database& db, const TableDef& table, int field, const QString& value) {
    const int from = db.schema().countsFromStep();
    if (from <= 0 || !db.schema().find(table.name()) || table.name() == kTable)
        return std::nullopt;
    if (field >= 0 && countedField(table) != &table.field(field))
        return std::nullopt;
    // The first count of a database made before the counts starts them (in one transaction).
    db.upgradeSchema();
    Statement& q = db.statement(
        QStringLiteral("SELECT n FROM %1 WHERE table_name = ? AND counted = ? AND value = ?").arg(kTable));
    qint64 n = 0;
    try {
        q.bind(0, table.name());
        q.bind(1, field >= 0 ? 1 : 0);
        q.bind(2, field >= 0 ? value : QString(QLatin1String("")));
        db.exec(q);
        if (q.next())
            n = q.integer(0);
    } catch (...) {
        q.finish();
        throw;
    }
    q.finish();
    return n;
}

}  // namespace counts

int storedRowCount(Database& db, QStringView tableFileName) {
    const TableDef& table = db.table(tableFileName);
    if (const std::optional<qint64> n = counts::kept(db, table))
        return int(*n);
    Statement& st = db.statement(db.dialect().countRows(table));
    int n = 0;
    try {
        db.exec(st, &table);
        if (st.next())
            n = int(st.integer(0));
    } catch (...) {
        st.finish();
        throw;
    }
    st.finish();
    return n;
}

}  // namespace engine
