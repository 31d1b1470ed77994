// Storage errors as the operator reads them: what happened, which file or server, and what to
// look at; never an empty table name or a name only the server knows.
#include "engine/dialect.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using testing_support::TempDatabase;

TEST(StorageMessages, SayTheCauseInTheOperatorsWords) {
    using Backend = engine::Location::Backend;
    struct Case {
        Backend backend;
        const char* driverText;
        const char* says;        // part of the message
        const char* neverSays;   // nullptr: nothing to rule out
    };
    const Case cases[] = {
        {Backend::Sqlite, "disk I/O error", "磁碟是否已滿", nullptr},
        {Backend::Sqlite, "UNIQUE constraint failed: house1.A001", "鍵值重複", "資料表  "},
        {Backend::Postgres, "[23505] ERROR:  duplicate key value violates unique constraint \"pg_proc_proname_args_nsp_index\"",
         "另一個程式正在同時建立", "資料表  "},
        {Backend::Postgres, "[23505] ERROR:  duplicate key value violates unique constraint \"house1_a001\"", "鍵值重複",
         "資料表  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driverText);
        const auto dialect = engine::makeDialect({c.backend, QStringLiteral("x")});
        const QString message = dialect->describe(QString::fromUtf8(c.driverText), nullptr);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
        if (c.neverSays)
            EXPECT_FALSE(message.contains(QString::fromUtf8(c.neverSays))) << message.toStdString();
    }
}

TEST(StorageMessages, AFailedStatementNamesTheDatabase) {
    TempDatabase t;
    const QString message = testing_support::errorOf([&] { t.db().exec(QStringLiteral("SELECT * FROM no_such_table")); });
    EXPECT_TRUE(message.contains(t.path())) << message.toStdString();
}
