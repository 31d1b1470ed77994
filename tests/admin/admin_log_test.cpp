// dalou-admin log: lists the change log by day, unit and table, writes it as CSV, prunes it
// (asking, or with --yes) leaving one entry that says so; check reports entries of rows or
// tables that do not exist. On a server the log is append-only except for the pruning role.
#include "admin_process.h"

#include <QDateTime>

#include "data/tables.h"
#include "engine/database.h"
#include "engine/dataset.h"

#include <QDate>
#include <QFile>

using admin_test::AdminHome;

namespace {

// Gives the day as the commands take it: the year less 1911, month and day padded to two digits.
// 2026-01-05 becomes 115/01/05.
QString rocDay(const QDate& d) {
    return QStringLiteral("%1/%2/%3").arg(d.year() - 1911).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
}

// A demo of three units, then the owner's telephone of the first unit changed through the engine.
void fill(const AdminHome& home) {
    // A failed ASSERT leaves only this function; the calling test goes on and fails at its own
    // counts.
    ASSERT_EQ(home.run({"demo", "--units", "3"}).exitCode, 0);
    // The change goes through the engine, not through plain SQL, so that it is logged. With the
    // demo's own entry the log then holds two entries, the number the tests below count on.
    std::unique_ptr<engine::Database> db = engine::Database::open(home.location(), data::schema());
    engine::Dataset owners(*db, "house2.DB");
    owners.open();
    owners.edit();
    owners.setText("B007", QStringLiteral("02-7654321"));
    owners.post();
}

TEST(AdminLog, ListsByUnitTableAndDayWritesCsvAndRefusesABadDay) {
    AdminHome home;
    fill(home);
    const QString number = home.scalar("select A005 from house1 where A001 = (select B001 from house2 order by rid limit 1)");
    ASSERT_FALSE(number.isEmpty());

    const admin_test::Run all = home.run({"log"});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    const QStringList lines = all.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << all.out.toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("修改")) && lines[0].contains(QStringLiteral("→ 02-7654321")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("示範")) && lines[1].contains(QStringLiteral("dalou-admin")));

    struct Case {
        QStringList args;
        int lines;
    };
    const Case cases[] = {
        {{"--unit", number}, 1},
        {{"--unit", "Z-9999"}, 0},
        {{"--table", "house2"}, 1},
        {{"--table", "house3"}, 0},
        {{"--since", rocDay(QDate::currentDate().addDays(-1))}, 2},
        {{"--since", rocDay(QDate::currentDate())}, 2},
    };
    for (const Case& c : cases) {
        const admin_test::Run r = home.run(QStringList{"log"} + c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args.join(u' ').toStdString();
        EXPECT_EQ(r.out.split(u'\n', Qt::SkipEmptyParts).size(), c.lines) << c.args.join(u' ').toStdString() << r.out.toStdString();
    }

    const QString csv = home.path("log.csv");
    ASSERT_EQ(home.run({"log", "--table", "house2", "--csv", csv}).exitCode, 0);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("\"時間\",\"工作站\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("聯絡電話：")));
    EXPECT_EQ(home.run({"log", "--csv", csv}).exitCode, 1) << "an existing file is refused";

    // A day that is none, a year out of range, a day in the future (no entry can be from it; it
    // would prune today's entries too), an empty one: refused, nothing deleted.
    const struct {
        QStringList args;
        const char* says;
    } bad[] = {
        {{"log", "--since", "115/13/01"}, "not a day"},
        {{"log", "--since", ""}, "not an empty one"},
        {{"log", "--since", rocDay(QDate::currentDate().addDays(1))}, "after today"},
        {{"log", "--since", "999/01/01"}, "the year must be 1 to"},
        {{"log", "--table", "house99"}, "unknown table"},
        {{"log", "--prune-before"}, "needs a value"},
        {{"log", "--prune-before", "1000/01/01", "--yes"}, "not a day"},
        {{"log", "--prune-before", rocDay(QDate::currentDate().addDays(1)), "--yes"}, "after today"},
        {{"log", "--prune-before", "115/01/01", "--unit", "x"}, "takes no other option"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.args.join(u' ').toStdString());
        const admin_test::Run r = home.run(b.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(b.says))) << r.err.toStdString();
    }
    EXPECT_EQ(home.scalar("select count(*) from change_log"), "2");
}

TEST(AdminLog, PruningAsksOrTakesYesAndLeavesOneEntrySayingHowManyWent) {
    AdminHome home;
    if (home.onServer())
        home.exec("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'dalou_log_pruner') "
                  "THEN CREATE ROLE dalou_log_pruner; END IF; END $$");
    fill(home);
    // The two entries written two days ago, today's entries written from here on stay.
    const QString before = QDateTime::currentDateTimeUtc().addDays(-2).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    home.exec(home.onServer() ? QStringLiteral("ALTER TABLE change_log DISABLE TRIGGER USER; UPDATE change_log SET at_utc = '%1'; "
                                               "ALTER TABLE change_log ENABLE TRIGGER USER").arg(before)
                              : QStringLiteral("UPDATE change_log SET at_utc = '%1'").arg(before));
    const QString today = rocDay(QDate::currentDate());
    // Not on a terminal and no --yes: nothing goes.
    const admin_test::Run asked = home.run({"log", "--prune-before", today});
    EXPECT_EQ(asked.exitCode, 1);
    EXPECT_TRUE(asked.err.contains("--yes")) << asked.err.toStdString();
    EXPECT_EQ(home.scalar("select count(*) from change_log"), "2");

    const admin_test::Run pruned = home.run({"log", "--prune-before", today, "--yes"});
    ASSERT_EQ(pruned.exitCode, 0) << pruned.err.toStdString();
    EXPECT_TRUE(pruned.out.contains("Deleted 2 ")) << pruned.out.toStdString();
    EXPECT_EQ(home.scalar("select count(*) from change_log"), "1");
    EXPECT_EQ(home.scalar("select action from change_log"), "清除紀錄");
}

TEST(AdminLog, CheckReportsEntriesOfTablesOrRowsThatDoNotExist) {
    AdminHome home;
    fill(home);
    // A clean check first, so that the findings below can only come from the two entries inserted
    // next.
    EXPECT_EQ(home.run({"check"}).exitCode, 0);
    // Written by plain SQL: one entry names a table that does not exist, the other a row that
    // house3 does not have. Check words the two cases differently.
    home.exec("insert into change_log (at_utc, table_name, row_id, action) values ('2026-01-01 00:00:00', 'house99', 1, '修改')");
    home.exec("insert into change_log (at_utc, table_name, row_id, action) values ('2026-01-01 00:00:00', 'house3', 999999, '修改')");
    const admin_test::Run r = home.run({"check"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("1 筆記載的資料表不存在"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("資料表 house3 中已不存在"))) << r.out.toStdString();
    // A row deleted through the program has its delete in the log: not a finding.
    std::unique_ptr<engine::Database> db = engine::Database::open(home.location(), data::schema());
    engine::Dataset residents(*db, "house3.DB");
    residents.open();
    residents.remove();
    EXPECT_FALSE(home.run({"check"}).out.contains(QStringLiteral("2 筆")));
}

TEST(AdminLog, OnAServerTheLogCanBeNeitherChangedNorDeletedWithoutThePruningRole) {
    AdminHome home;
    if (!home.onServer())
        GTEST_SKIP() << "needs a PostgreSQL server";
    home.exec("DROP ROLE IF EXISTS dalou_log_pruner");
    fill(home);
    std::unique_ptr<engine::Database> db = engine::Database::open(home.location(), data::schema());
    for (const char* sql : {"UPDATE change_log SET action = 'x'", "DELETE FROM change_log", "TRUNCATE change_log"})
        EXPECT_NE(testing_support::errorOf([&] { db->exec(QString::fromLatin1(sql)); }), "(no error)") << sql;
    // Entries of two days ago (written by the tables' owner with the guard off), so that a
    // prune up to today has rows to delete.
    const QString before = QDateTime::currentDateTimeUtc().addDays(-2).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    home.exec(QStringLiteral("ALTER TABLE change_log DISABLE TRIGGER USER; UPDATE change_log SET at_utc = '%1'; "
                             "ALTER TABLE change_log ENABLE TRIGGER USER").arg(before));
    const admin_test::Run r = home.run({"log", "--prune-before", rocDay(QDate::currentDate()), "--yes"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("dalou_log_pruner")) << r.err.toStdString();
    EXPECT_EQ(home.scalar("select count(*) from change_log"), "2");
}

}  // namespace
