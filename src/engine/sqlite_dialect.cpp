// The SQLite spelling of the dialect: the embedded default storage.

#include "engine/cp950.h"
#include "engine/decimal.h"
#include "engine/dialect.h"
#include "engine/error.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace engine {
namespace {

// Collations are registered on every connection and named only in ORDER BY clauses, never in
// the schema, so the sqlite3 command-line tool can still read, check and repair the file.
int big5Order(void*, int na, const void* a, int nb, const void* b) {
    // SQLITE_UTF16 collations receive native-endian UTF-16.
    return cp950::compare(QStringView(static_cast<const char16_t*>(a), na / 2),
                          QStringView(static_cast<const char16_t*>(b), nb / 2));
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

class SqliteStatement final : public Statement {
public:
    SqliteStatement(sqlite3* db, const QString& sql, const Dialect& dialect) : db_(db), dialect_(dialect) {
        if (sqlite3_prepare16_v3(db, sql.utf16(), int(sql.size() * 2), SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr)
            != SQLITE_OK) {
            const QString reason = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            throw Error(dialect.describe(reason, nullptr));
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
            const QString text = value.toString();
            sqlite3_bind_text16(stmt_, i, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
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
        const auto* data = static_cast<const QChar*>(sqlite3_column_text16(stmt_, column));
        const int bytes = sqlite3_column_bytes16(stmt_, column);
        return QString(data, bytes / 2);
    }
    qint64 integer(int column) const override { return sqlite3_column_int64(stmt_, column); }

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
        throw Error(dialect_.describe(reason, nullptr));
    }

    sqlite3* db_;
    const Dialect& dialect_;
    sqlite3_stmt* stmt_ = nullptr;
    bool pending_ = false;   // a result is being stepped through
    bool firstRow_ = false;  // exec() already stepped onto the first row
    int changes_ = 0;
    qint64 lastId_ = 0;
    QString error_;
};

class SqliteDialect final : public Dialect {
public:
    QString driverName() const override { return QStringLiteral("QSQLITE"); }

    void prepareConnection(QSqlDatabase& db) const override {
        sqlite3* handle = handleOf(db);
        sqlite3_create_collation_v2(handle, "BIG5", SQLITE_UTF16_ALIGNED, nullptr, big5Order, nullptr);
        sqlite3_create_collation_v2(handle, "DECIMAL", SQLITE_UTF16_ALIGNED, nullptr, decimalOrder, nullptr);
        // A larger page cache: a unit's rows are found in the same time
        // whether the file holds a thousand units or a hundred thousand.
        sqlite3_exec(handle, "PRAGMA cache_size=-16384", nullptr, nullptr, nullptr);

    }

    QStringList createTable(const TableDef& table) const override {
        QStringList cols{kRowId + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT")};
        for (const auto& f : table.fields())
            cols << quote(f.name) + (f.kind == FieldKind::Integer ? QStringLiteral(" INTEGER") : QStringLiteral(" TEXT"));
        QStringList out{QStringLiteral("CREATE TABLE %1 (%2)").arg(quote(table.name()), cols.join(QStringLiteral(", ")))};
        for (const auto& f : table.fields()) {
            if (f.index == FieldDef::Index::None)
                continue;
            out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                       .arg(f.index == FieldDef::Index::Unique ? QStringLiteral("UNIQUE ") : QString(),
                            quote(table.name() + u'_' + f.name), quote(table.name()), quote(f.name));
        }
        return out;
    }

    QString listColumns(const QString& table) const override {
        return QStringLiteral("PRAGMA table_info(%1)").arg(quote(table));
    }

    std::unique_ptr<Statement> prepare(QSqlDatabase& db, const QString& sql) const override {
        return std::make_unique<SqliteStatement>(handleOf(db), sql, *this);
    }

protected:
    // Trimming every row is slow (each end is compared with every blank character): a field
    // that equals the text, or does not contain it at all, is decided without trimming.
    QString trimmedEquals(const FieldDef& field) const override {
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

std::unique_ptr<Dialect> makeSqliteDialect() { return std::make_unique<SqliteDialect>(); }

}  // namespace engine
