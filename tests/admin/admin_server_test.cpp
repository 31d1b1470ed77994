// dalou-admin on a database on a PostgreSQL server: init, demo and check work there as on a file;
// backup and restore, which copy SQLite files, refuse it and name the server's own tools.

#include "data/tables.h"
#include "schema_tables.h"
#include "support/temp_database.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QProcessEnvironment>
#include <QUuid>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing_support::TempDatabase;

namespace {

// exitCode stays -1 when the program did not finish, which matches none of the codes the tests
// expect.
struct Result {
    int exitCode = -1;
    QString out, err;
};

// Runs dalou-admin with its config and data folders inside the test's temporary folder, so the
// settings of whoever runs the tests are not used. It waits up to five minutes.
Result admin(const TempDatabase& t, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), t.dir() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), t.dir() + QStringLiteral("/data"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(DALOU_ADMIN_PATH), args);
    Result r;
    if (!p.waitForFinished(300000)) {
        // The second wait lets the killed process end before the QProcess is destroyed.
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "dalou-admin did not finish: " << args.join(u' ').toStdString();
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Leaves the test's server schema empty, as a database just made for the office is.
void dropOurTables(TempDatabase& t) {
    for (int i = 1; i <= 11; ++i)
        t.sql(QStringLiteral("drop table house%1").arg(i));
    // and the program's own tables beside them
    for (const engine::SchemaStep& step : data::schema().steps())
        for (const engine::TableDef& table : step.tables)
            t.sql(QStringLiteral("drop table ") + table.name());
    t.sql(QStringLiteral("drop table dalou_schema_version"));
}

}  // namespace

TEST(AdminServer, InitDemoAndCheckWorkOnAServerAndFileCopiesAreRefused) {
    TempDatabase t;
    if (!t.onServer())
        GTEST_SKIP() << "needs a PostgreSQL server";
    dropOurTables(t);
    // current_schema() limits the count to the test's own schema, since other schemas on the
    // server may hold tables of the same names.
    const QString tables = QStringLiteral("select count(*) from information_schema.tables where table_schema = current_schema() "
                                          "and table_name like 'house%'");

    Result r = admin(t, {"init"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(t.scalar(tables), "11");
    // A plain init on a complete database is an error, while --if-absent accepts it and reports
    // success.
    r = admin(t, {"init"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("不會覆寫")) << r.err.toStdString();
    EXPECT_EQ(admin(t, {"init", "--if-absent"}).exitCode, 0);
    // Only some of the tables (a partial restore, say) are not taken for the database.
    t.sql("alter table house10 rename to house10_kept");
    // Ten of the eleven tables are there under their own names. --if-absent must neither accept
    // that nor fill the gap, and its message names the missing table.
    r = admin(t, {"init", "--if-absent"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("house10")) << r.err.toStdString();
    // The name is put back so that demo and check meet a complete database.
    t.sql("alter table house10_kept rename to house10");

    r = admin(t, {"demo", "--units", "30"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(t.scalar("select count(*) from house1"), "30");
    r = admin(t, {"check"});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();

    // Both commands get a valid file path, so the refusal is about the server and not about the
    // arguments.
    for (const char* command : {"backup", "restore"}) {
        r = admin(t, {command, t.dir() + "/copy.sqlite"});
        EXPECT_EQ(r.exitCode, 1) << command;
        EXPECT_TRUE(r.err.contains("PostgreSQL")) << r.err.toStdString();
    }
}

TEST(AdminServer, ImportWritesTheOlderTablesIntoAServerDatabaseExactly) {
    TempDatabase t;
    if (!t.onServer())
        GTEST_SKIP() << "needs a PostgreSQL server";
    dropOurTables(t);
    const QString dir = t.dir() + QStringLiteral("/old");
    // Writes two older tables into a folder for import to read. The A009 value has 20 digits
    // before the point and 10 after, far more than a double can hold, so a conversion through
    // floating point on the way would change it.
    legacy_test::writeTables(dir, data::schema(),
                             {{"house1", {{"20050619123000", "大樓社區", "A棟", "3", "A3-1", "自住", "住宅",
                                           "台北市信義路一段一號", "12345678901234567890.0000000001", "110"}}},
                              {"house9", {{"A3-1", "使用中"}, {"C1", "閒置"}}}});
    const Result r = admin(t, {"import", dir});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    // The comparison is made on text, so each digit of A009 has to come through unchanged.
    EXPECT_EQ(t.scalar("select A003 || '/' || A009 || '/' || A010 from house1"),
              "A棟/12345678901234567890.0000000001/110");
    EXPECT_EQ(t.scalar("select count(*) from house9"), "2");
}

namespace {

// roles: on a file a clear refusal; on a server setup, grant (making the login), list and
// revoke, and a wrong role refused with the work's status.
TEST(AdminServer, RolesAreSetUpGrantedListedAndTakenBackOnAServerOnly) {
    TempDatabase t;
    Result r = admin(t, {"roles", "setup", "--print"});
    if (!t.onServer()) {
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains("SQLite 資料庫只供一個工作站使用")) << r.err.toStdString();
        return;
    }
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("GRANT SELECT ON")) << r.out.toStdString();
    EXPECT_EQ(t.scalar("select count(*) from pg_roles where rolname = 'dalou_nobody'"), "0");
    r = admin(t, {"roles", "setup"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString login = QStringLiteral("a") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    r = admin(t, {"roles", "grant", login, "dalou_finance"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Created login " + login)) << r.out.toStdString();
    r = admin(t, {"roles", "list"});
    EXPECT_TRUE(r.out.contains(login + "\tdalou_finance（財務）")) << r.out.toStdString();
    EXPECT_EQ(admin(t, {"roles", "grant", login, "dalou_owner"}).exitCode, 1);
    EXPECT_EQ(admin(t, {"roles", "grant", login}).exitCode, 2);
    EXPECT_EQ(admin(t, {"roles", "list", "--print"}).exitCode, 2);
    EXPECT_EQ(admin(t, {"roles", "revoke", login, "dalou_finance"}).exitCode, 0);
    EXPECT_FALSE(admin(t, {"roles", "list"}).out.contains(login));
    // A counter is told it may not issue or void bills before anything is shown or asked.
    ASSERT_EQ(admin(t, {"roles", "grant", login, "dalou_counter"}).exitCode, 0);
    {
        QFile conf(t.dir() + QStringLiteral("/config/dalou/aliases.conf"));
        ASSERT_TRUE(conf.open(QIODevice::Append));
        QString asCounter = t.location().path;
        asCounter.replace(QRegularExpression(QStringLiteral("([?&])user=[^&]*")), QStringLiteral("\\1user=") + login);
        conf.write((QStringLiteral("出納 = ") + asCounter + u'\n').toUtf8());
    }
    for (const QStringList& work : {QStringList{"bill", "115/01", "--force", "出納"},
                                     QStringList{"void", "--month", "115/01", "--force", "--reason", "x", "--yes", "出納"}}) {
        SCOPED_TRACE(work.join(u' ').toStdString());
        r = admin(t, work);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out.toStdString(), "");
        EXPECT_THAT(r.err.toStdString(), testing::HasSubstr("需要資料庫角色 dalou_finance（財務）"));
    }
    // A preview writes nothing and is the counter's to see.
    EXPECT_EQ(admin(t, {"bill", "115/01", "--force", "--dry-run", "出納"}).exitCode, 0);
    TempDatabase::runOnServer(QStringLiteral("DROP ROLE ") + login);
}

}  // namespace
