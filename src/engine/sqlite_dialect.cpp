// The SQLite spelling of the dialect: the embedded default storage.

#include "engine/cp950.h"
#include "engine/decimal.h"
#include "engine/dialect.h"
#include "engine/error.h"
#include "engine/sqlite_collations.h"
#include "engine/storagefile.h"
#include "engine/tablecount.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <sqlite3.h>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// Collations are registered on every connection and named only in ORDER BY clauses, never in
// the schema, so the sqlite3 command-line tool can still read, check and repair the file.
int big5Order(void*, int na, const void* a, int nb, const void* b) {
    // SQLITE_UTF16 collations receive native-endian UTF-16.
    return cp950::compare(QStringView(static_cast<const char16_t*>(a), na / 2),
                          QStringView(static_cast<const char16_t*>(b), nb / 2));
}

void big5Key(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = static_cast<const char16_t*>(sqlite3_value_text16(argv[0]));
    const int bytes = sqlite3_value_bytes16(argv[0]);
    const QByteArray key = cp950::orderKey(QStringView(text, bytes / 2));
    sqlite3_result_blob(context, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

int decimalOrder(void*, int na, const void* a, int nb, const void* b) {
    return decimal::compare(QStringView(static_cast<const char16_t*>(a), na / 2),
                            QStringView(static_cast<const char16_t*>(b), nb / 2));
}

// The connection's own SQLite handle: Qt opens and closes the connection, the statements
// run directly on SQLite (Qt's driver rebuilds its column description on every run, which
// costs more than the lookup of a unit's rows itself).
sqlite3* handleOf(QSqlDatabase& db) {
    QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw Error(QStringLiteral("資料庫驅動程式不是 SQLite"));
    return *static_cast<sqlite3* const*>(v.constData());
}

// A storage error as the operator reads it, naming the database file.
QString describedWithFile(const Dialect& dialect, sqlite3* db, const QString& reason) {
    const QString message = dialect.describe(reason, nullptr);
    const QString file = QString::fromUtf8(sqlite3_db_filename(db, "main"));
    return file.isEmpty() || message.contains(file) ? message : message + QStringLiteral("（資料庫：%1）").arg(file);
}

class SqliteStatement final : public Statement {
public:
    SqliteStatement(sqlite3* db, const QString& sql, const Dialect& dialect) : db_(db), dialect_(dialect) {
        if (sqlite3_prepare16_v3(db, sql.utf16(), int(sql.size() * 2), SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr)
            != SQLITE_OK) {
            const QString reason = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            throw Error(describedWithFile(dialect, db, reason));
        }
    }
    ~SqliteStatement() override { sqlite3_finalize(stmt_); }

    void bind(int index, const QVariant& value) override {
        if (pending_)
            finish();
        const int i = index + 1;
        if (value.isNull())
            sqlite3_bind_null(stmt_, i);
        else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
            sqlite3_bind_int64(stmt_, i, value.toLongLong());
        else {
            // As UTF-8, the file's own encoding (SQLite would otherwise convert a UTF-16 value
            // itself, character by character), held here until bound again: SQLite neither
            // copies it nor converts it.
            QByteArray utf8 = value.toString().toUtf8();
            sqlite3_bind_text(stmt_, i, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
            if (bound_.size() <= size_t(index))
                bound_.resize(size_t(index) + 1);
            bound_[size_t(index)] = std::move(utf8);
        }
    }

    bool exec() override {
        sqlite3_reset(stmt_);
        const int rc = sqlite3_step(stmt_);
        firstRow_ = pending_ = rc == SQLITE_ROW;
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE) {
            changes_ = sqlite3_changes(db_);
            lastId_ = sqlite3_last_insert_rowid(db_);
            sqlite3_reset(stmt_);
            return true;
        }
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_reset(stmt_);
        return false;
    }
    QString error() const override { return error_; }

    bool next() override {
        if (firstRow_) {
            firstRow_ = false;
            return true;
        }
        if (!pending_)
            return false;
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        pending_ = false;
        if (rc != SQLITE_DONE)
            fail();
        sqlite3_reset(stmt_);
        return false;
    }

    QString text(int column) const override {
        if (sqlite3_column_type(stmt_, column) == SQLITE_NULL)
            return QString();
        // The file holds UTF-8: decoding it here costs less than SQLite's own UTF-16 copy.
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return QString::fromUtf8(data, sqlite3_column_bytes(stmt_, column));
    }
    qint64 integer(int column) const override { return sqlite3_column_int64(stmt_, column); }
    void appendUtf8(int column, QByteArray& out) const override {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        const int bytes = data ? sqlite3_column_bytes(stmt_, column) : 0;
        if (bytes > 0) {
            const qsizetype at = out.size();
            out.resize(at + bytes);
            std::memcpy(out.data() + at, data, size_t(bytes));
        }
    }

    void finish() override {
        pending_ = firstRow_ = false;
        sqlite3_reset(stmt_);
    }
    bool busy() const override { return pending_; }
    int rowsAffected() const override { return changes_; }
    qint64 insertedRowId() const override { return lastId_; }

private:
    [[noreturn]] void fail() {
        const QString reason = QString::fromUtf8(sqlite3_errmsg(db_));
        pending_ = firstRow_ = false;
        sqlite3_reset(stmt_);
        throw Error(describedWithFile(dialect_, db_, reason));
    }

    sqlite3* db_;
    const Dialect& dialect_;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<QByteArray> bound_;  // the texts bound, by parameter
    bool pending_ = false;   // a result is being stepped through
    bool firstRow_ = false;  // exec() already stepped onto the first row
    int changes_ = 0;
    qint64 lastId_ = 0;
    QString error_;
};

// Every insert into a table whose rows are counted fires the count's trigger, so SQLite keeps
// a statement journal of the pages it changes (to undo that one statement). By default that
// journal moves to a temporary file once a statement's pages pass 64 KB, which happens in a
// long transaction whose pages no longer fit the page cache; the file then stays for the rest
// of the transaction and every later insert writes its pages there (3.5 million writes for a
// month's bills at 100,000 units, more than half the time). Up to 4 MB the journal stays in
// memory and is emptied after each statement. This is a setting of the whole SQLite library:
// it takes effect only before the first connection of the process opens, and is harmless after.
void keepStatementJournalsInMemory() {
    static const bool once = [] {
        sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, 4 * 1024 * 1024);
        return true;
    }();
    (void)once;
}

class SqliteDialect final : public Dialect {
public:
    QString driverName() const override { return QStringLiteral("QSQLITE"); }

    void configure(QSqlDatabase& db, const Location& where) const override {
        keepStatementJournalsInMemory();
        db.setDatabaseName(where.path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    }

    QString prepareConnection(QSqlDatabase& db) const override {
        sqlite3* handle = handleOf(db);
        installSqliteCollations(handle);
        // A larger page cache: a unit's rows are found in the same time
        // whether the file holds a thousand units or a hundred thousand.
        sqlite3_exec(handle, "PRAGMA cache_size=-16384", nullptr, nullptr, nullptr);
        // The first read finds out whether the file is a database at all.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            return probe.lastError().databaseText();
        return QString();
    }

    QString prepareStorage(QSqlDatabase db, bool created) const override {
        QSqlQuery q(db);
        const QString markOurs = QStringLiteral("PRAGMA application_id = %1").arg(storagefile::kApplicationId);
        if (created)
            return q.exec(markOurs) ? QString() : q.lastError().databaseText();
        // Databases made before the application id was written get it now (they were found to
        // be ours by their tables).
        if (q.exec(QStringLiteral("PRAGMA application_id")) && q.next() && q.value(0).toLongLong() == 0) {
            q.finish();
            if (!q.exec(markOurs))
                return q.lastError().databaseText();
        }
        q.finish();
        // Write-ahead log: a crash never leaves half a store; FULL syncs every commit to disk.
        if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
            return q.lastError().databaseText();
        q.finish();
        q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
        return QString();
    }

    QString beginTransaction() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString integrityCheck() const override { return QStringLiteral("PRAGMA integrity_check"); }

    bool writeLockedElsewhere(QSqlDatabase& db) const override {
        QSqlQuery q(db);
        // A short wait: a store of another program takes milliseconds, a held lock stays.
        q.exec(QStringLiteral("PRAGMA busy_timeout = 1000"));
        const bool locked = !q.exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (!locked)
            q.exec(QStringLiteral("ROLLBACK"));
        q.exec(QStringLiteral("PRAGMA busy_timeout = 3000"));
        return locked;
    }

    bool connectionLost(QSqlDatabase&) const override { return false; }

    QString describe(const QString& driverText, const TableDef* table) const override {
        const QString t = driverText.trimmed();
        if (t.contains(QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive))
            return duplicateKey(table, t.section(u':', 1).trimmed());
        if (t.contains(QLatin1String("database is locked"), Qt::CaseInsensitive)
            || t.contains(QLatin1String("database table is locked"), Qt::CaseInsensitive))
            return QStringLiteral("資料庫正被其他程式鎖定，請稍後再試");
        if (t.contains(QLatin1String("not a database"), Qt::CaseInsensitive)
            || t.contains(QLatin1String("malformed"), Qt::CaseInsensitive))
            return QStringLiteral("資料庫檔案不是資料庫，或已經損壞");
        if (t.contains(QLatin1String("readonly"), Qt::CaseInsensitive))
            return QStringLiteral("資料庫檔案唯讀，無法寫入");
        if (t.contains(QLatin1String("disk is full"), Qt::CaseInsensitive))
            return QStringLiteral("磁碟已滿，資料沒有寫入");
        // SQLite says "disk I/O error" also when a full disk stops it writing its side files.
        if (t.contains(QLatin1String("disk I/O error"), Qt::CaseInsensitive))
            return QStringLiteral("讀寫資料庫檔案時發生磁碟錯誤（%1），這次的操作沒有完成：請查看磁碟是否已滿、"
                                  "是否仍然連接著，以及資料庫檔案所在的資料夾能否寫入").arg(t);
        return Dialect::describe(t, table);
    }

    QStringList createTable(const TableDef& table) const override {
        QStringList cols{kRowId + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT")};
        for (const auto& f : table.fields())
            cols << quote(f.name) + (f.kind == FieldKind::Integer ? QStringLiteral(" INTEGER") : QStringLiteral(" TEXT"));
        return QStringList{QStringLiteral("CREATE TABLE %1 (%2)").arg(quote(table.name()), cols.join(QStringLiteral(", ")))}
               + createIndexes(table);
    }

    QStringList keepCounts(const TableDef& table, const FieldDef* counted) const override {
        const QString t = quote(table.name()), name = table.name();
        auto valueOf = [&](const char* row) {
            return QStringLiteral("coalesce(%1, '')")
                .arg(trimmedText(*counted).replace(quote(counted->name), QLatin1String(row) + u'.' + quote(counted->name)));
        };
        auto more = [&](int kind, const QString& value) {
            return QStringLiteral("INSERT INTO %1 (table_name, counted, value, n) VALUES ('%2', %3, %4, 1) "
                                  "ON CONFLICT (table_name, counted, value) DO UPDATE SET n = n + 1;")
                .arg(counts::kTable, name).arg(kind).arg(value);
        };
        auto fewer = [&](int kind, const QString& value) {
            return QStringLiteral("UPDATE %1 SET n = n - 1 WHERE table_name = '%2' AND counted = %3 AND value = %4;")
                .arg(counts::kTable, name).arg(kind).arg(value);
        };
        QStringList out{
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 BEGIN %3 %4 END")
                .arg(quote(name + QStringLiteral("_counted_insert")), t, more(0, QStringLiteral("''")),
                     counted ? more(1, valueOf("NEW")) : QString()),
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER DELETE ON %2 BEGIN %3 %4 END")
                .arg(quote(name + QStringLiteral("_counted_delete")), t, fewer(0, QStringLiteral("''")),
                     counted ? fewer(1, valueOf("OLD")) : QString()),
        };
        if (counted)
            out << QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE OF %2 ON %3 WHEN %4 IS NOT %5 BEGIN %6 %7 END")
                       .arg(quote(name + QStringLiteral("_counted_update")), quote(counted->name), t, valueOf("OLD"),
                            valueOf("NEW"), fewer(1, valueOf("OLD")), more(1, valueOf("NEW")));
        return out;
    }

    QStringList columns(QSqlDatabase db, const QString& table) const override {
        QSqlQuery info(db);
        if (!info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quote(table))))
            throw Error(describe(info.lastError().databaseText(), nullptr));
        QStringList out;
        while (info.next())
            out << info.value(1).toString().toLower();
        return out;
    }

    // Tables, views and indexes share one set of names (of any case).
    NamedRelation relationNamed(QSqlDatabase db, const QString& name) const override {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT type, tbl_name FROM sqlite_master WHERE name = ? COLLATE NOCASE "
                                 "AND type IN ('table', 'view', 'index')"));
        q.addBindValue(name);
        if (!q.exec())
            throw Error(describe(q.lastError().databaseText(), nullptr));
        NamedRelation out;
        if (!q.next())
            return out;
        const QString type = q.value(0).toString();
        out.index = type == QLatin1String("index");
        out.kind = out.index ? QStringLiteral("索引") : type == QLatin1String("view") ? QStringLiteral("檢視表") : QStringLiteral("資料表");
        if (!out.index)
            return out;
        out.table = q.value(1).toString().toLower();
        q.finish();
        if (!q.exec(QStringLiteral("PRAGMA index_info(%1)").arg(quote(name))))
            throw Error(describe(q.lastError().databaseText(), nullptr));
        while (q.next())
            out.columns << q.value(2).toString().toLower();
        return out;
    }

    // The version lives in the file's header (user_version), written in the same transaction.
    int schemaVersion(QSqlDatabase db) const override {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
            throw Error(describe(q.lastError().databaseText(), nullptr));
        return q.value(0).toInt();
    }
    QStringList writeSchemaVersion(int version) const override {
        return {QStringLiteral("PRAGMA user_version = %1").arg(version)};
    }

    std::unique_ptr<Statement> prepare(QSqlDatabase& db, const QString& sql) const override {
        return std::make_unique<SqliteStatement>(handleOf(db), sql, *this);
    }

protected:
    // Trimming every row is slow (each end is compared with every blank character): a field
    // that equals the text, or does not contain it at all, is decided without trimming.
    QString trimmedEquals(const FieldDef& field) const override {
        // A field with trimmed lookups has an index of its trimmed text (from the counts step
        // on): the plain comparison reads it.
        if (field.trimmedLookups)
            return Dialect::trimmedEquals(field);
        return QStringLiteral("(%1 = ?1 OR (instr(%1, ?1) > 0 AND %2 = ?1))").arg(quote(field.name), trimmedText(field));
    }

    QString orderExpression(const FieldDef& field) const override {
        switch (field.kind) {
        case FieldKind::Text: return quote(field.name) + QStringLiteral(" COLLATE BIG5");
        case FieldKind::Decimal: return quote(field.name) + QStringLiteral(" COLLATE DECIMAL");
        case FieldKind::Integer: break;
        }
        return quote(field.name);
    }
};

}  // namespace

void installSqliteCollations(sqlite3* handle) {
    sqlite3_create_collation_v2(handle, "BIG5", SQLITE_UTF16_ALIGNED, nullptr, big5Order, nullptr);
    sqlite3_create_collation_v2(handle, "DECIMAL", SQLITE_UTF16_ALIGNED, nullptr, decimalOrder, nullptr);
    sqlite3_create_function_v2(handle, "dalou_big5", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr, big5Key, nullptr,
                               nullptr, nullptr);
}

std::unique_ptr<Dialect> makeSqliteDialect() { return std::make_unique<SqliteDialect>(); }

}  // namespace engine
