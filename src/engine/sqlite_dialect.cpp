// The SQLite spelling of the dialect: the embedded default storage.

#include "engine/cp950.h"
#include "engine/decimal.h"
#include "engine/dialect.h"
#include "engine/error.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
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

class SqliteDialect final : public Dialect {
public:
    QString driverName() const override { return QStringLiteral("QSQLITE"); }

    void prepareConnection(QSqlDatabase& db) const override {
        QVariant v = db.driver()->handle();
        if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
            throw Error(QStringLiteral("資料庫驅動程式不是 SQLite"));
        sqlite3* handle = *static_cast<sqlite3* const*>(v.constData());
        sqlite3_create_collation_v2(handle, "BIG5", SQLITE_UTF16_ALIGNED, nullptr, big5Order, nullptr);
        sqlite3_create_collation_v2(handle, "DECIMAL", SQLITE_UTF16_ALIGNED, nullptr, decimalOrder, nullptr);
        // A larger page cache and memory-mapped reads: a unit's rows are found in the same time
        // whether the file holds a thousand units or a hundred thousand.
        sqlite3_exec(handle, "PRAGMA cache_size=-16384", nullptr, nullptr, nullptr);
        sqlite3_exec(handle, "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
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

    qint64 insertedRowId(QSqlQuery& insert) const override { return insert.lastInsertId().toLongLong(); }

protected:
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
