// A database on a PostgreSQL server: how an alias names it, the code page 950 order of texts on
// either backend, and a connection that the server drops in the middle of a store.
#include "data/tables.h"
#include "engine/aliases.h"
#include "engine/cp950.h"
#include "engine/dataset.h"
#include "engine/dialect.h"
#include "engine/query.h"
#include "support/temp_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

using engine::Dataset;
using engine::Mode;
using testing_support::errorOf;
using testing_support::TempDatabase;

TEST(ServerAliases, UriAndKeyValueFormsAreServerLocationsAndAPasswordIsRefused) {
    struct Case {
        const char* line;
        bool server;
        const char* error;  // part of the refusal, or nullptr
    };
    const Case cases[] = {
        {"大樓 = postgresql://dalou@office-server/dalou", true, nullptr},
        {"大樓 = postgres://dalou@office-server:5433/dalou?sslmode=require  # the office server", true, nullptr},
        {"大樓 = \"host=office-server dbname=dalou user=dalou\"", true, nullptr},
        {"大樓 = service=dalou", true, nullptr},
        {"大樓 = postgresql://dalou:secret@office-server/dalou", false, "密碼"},
        {"大樓 = postgresql://dalou@office-server/dalou?password=secret", false, "密碼"},
        {"大樓 = \"host=office-server password=secret\"", false, "密碼"},
        {"大樓 = postgresql://office-server/dalou?nonsense=1", false, "看不懂"},
        // Other faults in a line holding a password: the line is repeated without it.
        {"大樓 = host=db.office password=secret dbname", false, "看不懂"},
        {"大樓 = host=db.office password='secret' dbname=dalou", false, "引號"},
        {"大樓 = \"host=db.office password='secret word' dbname\"", false, "看不懂"},
        {"大樓 = postgresql://dalou:secret@[::1/dalou", false, "看不懂"},
        {"大樓 = postgresql://dalou:secret@office-server/dalou?passwrd=x", false, "看不懂"},
        {"大樓 = postgresql://dalou@office-server/dalou?password=secret&nonsense=1", false, "看不懂"},
        {"大樓 = \"host=db.office PASSWORD = secret\" trailing", false, "引號結束後"},
        {"大樓 = /srv/dalou/大樓.sqlite", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto line = engine::parseAliasLine(QString::fromUtf8(c.line));
        ASSERT_TRUE(line.has_value());
        if (c.error) {
            EXPECT_TRUE(line->error.contains(QString::fromUtf8(c.error))) << line->error.toStdString();
            EXPECT_FALSE(line->error.contains("secret")) << "the password is never repeated";
            continue;
        }
        EXPECT_TRUE(line->error.isEmpty()) << line->error.toStdString();
        EXPECT_EQ(line->server, c.server);
    }
}

TEST(ServerAliases, AServerThatCannotBeReachedIsSaidClearly) {
    TempDatabase t;
    const QString conf = engine::AliasTable::configFilePath();
    QDir().mkpath(QFileInfo(conf).absolutePath());
    QFile f(conf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("大樓 = postgresql:///dalou?host=%1/no-server&connect_timeout=2\n").arg(t.dir()).toUtf8());
    f.close();
    engine::Session s(engine::AliasTable::load(), data::schema());
    const QString msg = errorOf([&] { s.database(engine::kMainAlias); });
    EXPECT_TRUE(msg.startsWith("無法連線到資料庫伺服器")) << msg.toStdString();
}

TEST(TextOrder, TextsSortInCodePage950ByteOrderOnEitherBackend) {
    // Characters the server's own Big5 conversion encodes differently or not at all (～ € ＼ 十 ╞)
    // among plain ones, and a text never set. (A character the server has no code for sorts
    // with the nearest one it has: two of them side by side are not told apart.)
    const QStringList names = {"乙", "～", "€", "＼", "十", "╞", "A", "a", "一", "丁", "龜",
                               "十一", "一二", "╞╞", "齊", "十 "};
    TempDatabase t;
    Dataset units(t.db(), "house1.DB");
    units.open();
    for (int i = 0; i < names.size(); ++i) {
        units.append();
        units.setText("A001", QStringLiteral("k%1").arg(i));
        units.setText("A003", names[i]);
        units.post();
    }
    units.append();
    units.setText("A001", "never set");
    units.post();
    QStringList expected = names;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString& a, const QString& b) { return engine::cp950::compare(a, b) < 0; });
    expected.prepend("(null)");  // never set comes first going up

    for (bool descending : {false, true}) {
        SCOPED_TRACE(descending ? "descending" : "ascending");
        engine::Query q(t.db());
        q.setSql(QStringLiteral("select * from house1 order by A003 %1").arg(descending ? "desc" : "asc"));
        q.open();
        QStringList got;
        for (int i = 0; i < q.rowCount(); ++i)
            got << (q.textAt(i, 0) == "never set" ? QStringLiteral("(null)") : q.textAt(i, 2));
        QStringList want = expected;
        if (descending)
            std::reverse(want.begin(), want.end());
        EXPECT_EQ(got.join(u'|').toStdString(), want.join(u'|').toStdString());
    }
}

TEST(LostConnection, TheStoreFailsClearlyNothingIsHalfStoredAndTheNextActionReconnects) {
    TempDatabase t;
    if (!t.onServer())
        GTEST_SKIP() << "needs a PostgreSQL server";
    t.sql("insert into house1 (A001, A003) values ('k1', '甲棟')");
    t.sql("insert into house3 (C001, C002) values ('k1', '陳')");
    // The server ends this program's connection half-way through the store of the unit, after
    // the resident's row was already written by the store's rule.
    t.sql("create function cut() returns trigger language plpgsql as $$ begin "
          "perform pg_terminate_backend(pg_backend_pid()); perform pg_sleep(5); return new; end $$");
    t.sql("create trigger cut before update on house1 for each row execute function cut()");
    Dataset units(t.db(), "house1.DB"), residents(t.db(), "house3.db");
    units.open();
    residents.open();
    units.hooks.beforePost = [&](Dataset&) {
        residents.edit();
        residents.setText("C002", "林");
        residents.post();
    };
    units.edit();
    units.setText("A003", "乙棟");
    const QString msg = errorOf([&] { units.post(); });
    EXPECT_TRUE(msg.startsWith("與資料庫伺服器的連線中斷")) << msg.toStdString();
    EXPECT_EQ(units.mode(), Mode::Edit);
    EXPECT_EQ(units.text("A003"), "乙棟");  // the typing stays
    EXPECT_EQ(t.scalar("select A003 || C002 from house1, house3"), "甲棟陳");  // nothing half-stored

    // While the server takes no connections, the next action says so and stores nothing (the
    // program's connection is still the one the server ended).
    t.sql("drop trigger cut on house1");
    {
        const std::unique_ptr<engine::Dialect> dialect = engine::makeDialect(t.location());
        QSqlDatabase admin = QSqlDatabase::addDatabase(dialect->driverName(), QStringLiteral("closing"));
        dialect->configure(admin, t.location());
        admin.setDatabaseName(QStringLiteral("postgres"));  // a database's own sessions cannot close it
        ASSERT_TRUE(admin.open());
        QSqlQuery q(admin);
        const QString name = t.scalar("select current_database()");
        ASSERT_TRUE(q.exec("alter database " + name + " allow_connections false"));
        const QString refused = errorOf([&] { units.post(); });
        EXPECT_TRUE(refused.startsWith("與資料庫伺服器的連線中斷，重新連線也沒有成功")) << refused.toStdString();
        EXPECT_EQ(units.mode(), Mode::Edit);
        ASSERT_TRUE(q.exec("alter database " + name + " allow_connections true"));
        q.finish();
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("closing"));

    // The server is back to normal: the next store opens a new connection and goes through.
    units.post();
    EXPECT_EQ(t.scalar("select A003 || C002 from house1, house3"), "乙棟林");
}
