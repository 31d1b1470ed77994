#include "data/change_log_table.h"

#include "engine/changelog.h"
#include "engine/database.h"
#include "engine/dialect.h"
#include "engine/statement.h"

#include <QStringList>

namespace data {

engine::TableDef changeLogTable() {
    using engine::FieldDef;
    using engine::FieldKind;
    namespace cl = engine::changelog;
    auto text = [](const QString& name, int size, const char* label, int width, FieldDef::Index index = FieldDef::Index::None) {
        return FieldDef{name, FieldKind::Text, size, QString::fromUtf8(label), width, index};
    };
    return {cl::kTable, {
        text(cl::kAt, 19, "時間", 18),
        text(cl::kHost, 64, "電腦", 12),
        text(cl::kUser, 32, "使用者", 10),
        text(cl::kProgram, 32, "程式", 12),
        text(cl::kClient, 46, "位址", 14),
        text(cl::kTableName, 16, "資料表", 8),
        // A unit's log is looked up by its unit key.
        text(cl::kUnitKey, 20, "索引", 14, FieldDef::Index::Plain),
        text(cl::kRowKey, 20, "索引二", 14),
        FieldDef{cl::kRowNumber, FieldKind::Integer, 4, QStringLiteral("列號"), 8, FieldDef::Index::None},
        text(cl::kAction, 8, "動作", 6),
        // Each changed field with its old and new value; never cut.
        text(cl::kChanges, 1 << 20, "異動內容", 60),
        text(cl::kLogin, 200, "登入", 16),
    }};
}

}  // namespace data

namespace data {

engine::SchemaStep changeLogRowIdStep() {
    return {{}, {}, [](engine::Database& db) {
                if (!db.location().isFile())
                    return;
                namespace cl = engine::changelog;
                // The table and its indexes are made again as the file has them (whatever later
                // steps add to the log's fields), only without AUTOINCREMENT.
                QStringList made;
                engine::Statement& q = db.statement(QStringLiteral(
                    "SELECT sql FROM sqlite_master WHERE tbl_name = ? AND sql IS NOT NULL ORDER BY type <> 'table'"));
                q.bind(0, cl::kTable);
                db.exec(q);
                while (q.next())
                    made << q.text(0);
                q.finish();
                if (made.isEmpty() || !made.first().contains(QStringLiteral(" AUTOINCREMENT")))
                    return;
                made.first().replace(QStringLiteral(" AUTOINCREMENT"), QString());
                // The entries move aside and come back with their own ids, in this one transaction.
                const QString moving = cl::kTable + QStringLiteral("_moving");
                db.exec(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2").arg(moving, cl::kTable));
                db.exec(QStringLiteral("DROP TABLE %1").arg(cl::kTable));
                for (const QString& sql : made)
                    db.exec(sql);
                db.exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %2 ORDER BY rid").arg(cl::kTable, moving));
                db.exec(QStringLiteral("DROP TABLE %1").arg(moving));
            }};
}

}  // namespace data
