/*
 * Builds SQL over the change log from a filter and turns the rows back into entries, and also
 * counts, prunes and checks the log. The functions first pass through logTable, directly or by way
 * of read, so a database without a log ends in an Error; deletedValues tests for that beforehand
 * and returns an empty list instead. Values travel as positional parameters, so each condition and
 * its parameters must be added in the same order. Only prune changes storage, and it does so
 * inside a transaction.
 */
#include "engine/changelog_reader.h"

#include "engine/database.h"
#include "engine/error.h"

namespace engine::changelog {
namespace {

// Pending schema steps run before the lookup because table() throws when storage lacks the table
// or one of its fields.
const TableDef& logTable(Database& db) {
    if (!db.schema().changeLog())
        throw Error(QStringLiteral("這個資料庫沒有異動紀錄"));
    db.upgradeSchema();
    return db.table(kTable);
}

}  // namespace

// The match is case-sensitive and ignores field names. An empty text matches an entry with at
// least one change, so callers test for an empty text first.
bool holdsInAValue(const Entry& e, const QString& text) {
    for (const Change& c : e.changes)
        if (c.before.contains(text) || c.after.contains(text))
            return true;
    return false;
}

std::vector<Entry> read(Database& db, const Filter& f) {
    const TableDef& def = logTable(db);
    QStringList where;
    QVariantList params;
    if (!f.unitKeys.isEmpty()) {
        QStringList marks;
        for (const QString& k : f.unitKeys) {
            marks << QStringLiteral("?");
            params << k;
        }
        where << QStringLiteral("%1 IN (%2)").arg(kUnitKey, marks.join(u','));
    }
    if (!f.tables.isEmpty()) {
        QStringList marks;
        for (const QString& t : f.tables) {
            marks << QStringLiteral("?");
            params << Schema::tableNameOf(t);
        }
        where << QStringLiteral("%1 IN (%2)").arg(kTableName, marks.join(u','));
    }
    if (!f.desk.isEmpty()) {
        where << QStringLiteral("(%1 = ? OR %2 = ? OR %3 = ?)").arg(kHost, kUser, kClient);
        // Bound three times, once for each placeholder in the condition above.
        params << f.desk << f.desk << f.desk;
    }
    if (!f.text.isEmpty()) {
        where << db.dialect().contains(kChanges);
        params << encodedValue(f.text);
    }
    if (!f.fromUtc.isEmpty()) {
        where << kAt + QStringLiteral(" >= ?");
        params << f.fromUtc;
    }
    if (!f.untilUtc.isEmpty()) {
        where << kAt + QStringLiteral(" < ?");
        // The upper bound is exclusive, so two periods that share a boundary never both return the
        // entry written at that second. Plain text comparison works because the kept times have a
        // fixed width, largest unit first.
        params << f.untilUtc;
    }
    if (f.before > 0) {
        where << kRowId + QStringLiteral(" < ?");
        // Paging goes by id, not by offset, so entries added meanwhile do not shift the pages. If
        // a page ends at id 951, passing 951 continues with 950 or the next lower id.
        params << f.before;
    }
    QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13 FROM %14")
                      .arg(kRowId, kAt, kHost, kUser, kProgram, kClient, kTableName, kUnitKey, kRowKey)
                      .arg(kRowNumber, kAction, kChanges, kLogin, kTable);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + kRowId + QStringLiteral(" DESC");
    // The text is looked for in the kept changes first (quick, but it also finds field names and
    // the encoding's brackets), then in the old and new values of each entry read: the limit
    // counts the entries that hold it in a value, so SQL gets none then.
    if (f.limit > 0 && f.text.isEmpty()) {
        sql += QStringLiteral(" LIMIT ?");
        // Added last because its placeholder ends the statement.
        params << qint64(f.limit);
    }
    Statement& q = db.statement(sql);
    for (int i = 0; i < params.size(); ++i)
        q.bind(i, params[i]);
    db.exec(q, &def);
    std::vector<Entry> out;
    while (q.next()) {
        Entry e;
        // The column numbers follow the SELECT list above; a field inserted there shifts the ones
        // after it.
        e.id = q.integer(0);
        e.at = q.text(1);
        e.host = q.text(2);
        e.user = q.text(3);
        e.program = q.text(4);
        e.client = q.text(5);
        e.table = q.text(6);
        e.unitKey = q.text(7);
        e.rowKey = q.text(8);
        e.rowId = q.integer(9);
        e.action = q.text(10);
        e.changes = decode(q.text(11));
        e.login = q.text(12);
        // Drops entries that SQL matched only by a field name or the encoding's punctuation.
        if (!f.text.isEmpty() && !holdsInAValue(e, f.text))
            continue;
        out.push_back(std::move(e));
        if (f.limit > 0 && out.size() == size_t(f.limit))
            break;
    }
    // The loop may stop with rows still unread; finishing releases the shared statement for its
    // next use.
    q.finish();
    return out;
}

// Uses the same condition as prune, so it tells beforehand how many entries a pruning would take.
int countBefore(Database& db, const QString& beforeUtc) {
    const TableDef& def = logTable(db);
    Statement& q = db.statement(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 < ?").arg(kTable, kAt));
    q.bind(0, beforeUtc);
    db.exec(q, &def);
    const int n = q.next() ? int(q.integer(0)) : 0;
    q.finish();
    return n;
}

std::vector<QStringList> deletedValues(Database& db, const QString& table, const QStringList& fields, const QString& text) {
    std::vector<QStringList> out;
    if (!db.schema().changeLog())
        return out;
    Filter filter;
    filter.tables = {table};
    filter.text = text;
    // No limit is set, so the whole log of the table is read. The text may match in a field the
    // caller did not ask for.
    for (const Entry& e : read(db, filter)) {
        if (e.action != kDelete)
            continue;
        QStringList values;
        for (const QString& field : fields) {
            QString value;
            for (const Change& c : e.changes)
                if (c.field.compare(field, Qt::CaseInsensitive) == 0)
                    value = c.before;
            values << value;
        }
        out.push_back(std::move(values));
    }
    return out;
}

int prune(Database& db, const QString& beforeUtc) {
    const TableDef& def = logTable(db);
    Transaction tx(db);
    Statement& q = db.statement(QStringLiteral("DELETE FROM %1 WHERE %2 < ?").arg(kTable, kAt));
    q.bind(0, beforeUtc);
    db.exec(q, &def);
    const int gone = q.rowsAffected();
    q.finish();
    if (gone > 0)  // nothing pruned, nothing logged
        db.changeLog().summary(QStringLiteral("清除紀錄"),
                           QStringLiteral("清除 %1 (UTC) 以前的異動紀錄 %2 筆").arg(beforeUtc).arg(gone));
    tx.commit();
    return gone;
}

QStringList strayEntries(Database& db) {
    const TableDef& def = logTable(db);
    QStringList out;
    auto count = [&](const QString& sql, const QStringList& params) {
        Statement& q = db.statement(sql);
        for (int i = 0; i < params.size(); ++i)
            q.bind(i, params[i]);
        db.exec(q, &def);
        const int n = q.next() ? int(q.integer(0)) : 0;
        q.finish();
        return n;
    };
    QStringList known, marks;
    for (const TableDef* t : db.schema().allTables()) {  // the program's own tables are logged too
        known << t->name();
        marks << QStringLiteral("?");
    }
    // Entries with an empty table name are left out, as a summary need not name a table.
    const int unknown = count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 <> '' AND %2 NOT IN (%3)")
                                  .arg(kTable, kTableName, marks.join(u',')),
                              known);
    if (unknown > 0)
        out << QStringLiteral("異動紀錄有 %1 筆記載的資料表不存在").arg(unknown);
    // A row that is gone without a delete in the log: removed behind the program's back, or
    // the log does not match this database.
    for (const TableDef* table : db.schema().allTables()) {
        const TableDef& t = *table;
        // The log writes no entries about its own table, so there is nothing to compare.
        if (t.name() == kTable)
            continue;
        // Counts entries, not rows: a vanished row with one insert and two updates adds 3. The
        // inner IS NOT NULL matters, because a single NULL in a NOT IN list makes the test never
        // true and the count would be 0.
        const int missing = count(
            QStringLiteral("SELECT COUNT(*) FROM %1 l WHERE l.%2 = ? AND l.%3 IS NOT NULL "
                           "AND NOT EXISTS (SELECT 1 FROM %4 h WHERE h.%5 = l.%3) "
                           "AND l.%3 NOT IN (SELECT d.%3 FROM %1 d WHERE d.%2 = ? AND d.%6 = ? AND d.%3 IS NOT NULL)")
                .arg(kTable, kTableName, kRowNumber, t.name(), kRowId, kAction),
            {t.name(), t.name(), kDelete});
        if (missing > 0)
            out << QStringLiteral("異動紀錄有 %1 筆記載資料表 %2 中已不存在、也沒有刪除紀錄的資料列").arg(missing).arg(t.name());
    }
    return out;
}

}  // namespace engine::changelog
