// Looking after the database: init interrupted at any moment, init --if-absent on what is not a
// database, check and its repair, backup while a program stores rows, restore refused while the
// database is open, and small demos with numbers to pick. Backup, restore and what is about the
// file itself skip when the tests run on a server.
#include "admin_process.h"
#include "data/tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <functional>
#include <sys/stat.h>

using admin_test::AdminHome;
using admin_test::scalar;

namespace {

// On a server: another connection (of a killed dalou-admin) still in a transaction.
const QString kUnfinished = QStringLiteral(
    "SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid() "
    "AND xact_start IS NOT NULL LIMIT 1");

// Keeps the nine permission bits, so a regular file of mode 0100600 gives 0600. A path that cannot
// be read gives -1, which no expected mode equals.
int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// A connection of this test process held open, as a running program holds the database.
class OpenConnection {
public:
    explicit OpenConnection(const QString& path) {
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db_), SQLITE_OK);
        exec("PRAGMA journal_mode=WAL");
    }
    // If this is the last connection, SQLite moves the log into the main file and deletes -wal and
    // -shm as it closes. Whatever a test asks of a database in use must therefore happen while the
    // object is in scope.
    ~OpenConnection() { sqlite3_close(db_); }
    void exec(const char* sql) { EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_); }

private:
    sqlite3* db_ = nullptr;
};

void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

}  // namespace

// Each round starts with no tables, kills an init after a random delay and counts what is left: 0
// or 11 house tables pass, a number between shows that they were not made as one. A second init
// with --if-absent must then end with all 11, whichever state it found.
TEST(AdminInit, KilledAtAnyMomentLeavesNoFileOrAWholeDatabase) {
    AdminHome home;
    QStringList dropAll;
    for (int n = 1; n <= 11; ++n)
        dropAll << QStringLiteral("DROP TABLE IF EXISTS house%1").arg(n);
    // and the program's own tables beside them
    for (const engine::SchemaStep& step : data::schema().steps())
        for (const engine::TableDef& table : step.tables)
            dropAll << QStringLiteral("DROP TABLE IF EXISTS ") + table.name();
    dropAll << QStringLiteral("DROP TABLE IF EXISTS dalou_schema_version");
    auto* random = QRandomGenerator::global();
    int whole = 0, none = 0;
    // An init on a server takes longer (and its runs cost more): fewer kills over a longer time.
    const int runs = home.onServer() ? 12 : 25, within = home.onServer() ? 400 : 40;
    for (int i = 0; i < runs; ++i) {
        if (home.onServer())
            home.exec(dropAll.join(u';'));
        else
            QFile::remove(home.database());
        QProcess p;
        home.start(p, {QStringLiteral("init")});
        ASSERT_TRUE(p.waitForStarted());
        // bounded(within) leaves out its upper end: a delay of 0 to 39 ms for a file, 0 to 399 ms
        // on a server.
        QThread::msleep(random->bounded(within));
        p.kill();
        p.waitForFinished();
        // On a server the tables of a killed init go with its connection: wait for that.
        for (int wait = 0; home.onServer() && wait < 100 && !home.scalar(kUnfinished).isEmpty(); ++wait)
            QThread::msleep(20);
        // tables() gives 0 both for no file and for a file without house tables. The exit code of
        // the second init tells them apart, since --if-absent refuses an empty file with exit code
        // 1.
        const int tables = home.tables();
        if (tables == 11)
            ++whole;
        else if (tables == 0)
            ++none;
        else
            ADD_FAILURE() << tables << " tables left by a killed init";
        // What is left is never mistaken for the database, and init can always finish the job.
        const auto again = home.run({QStringLiteral("init"), QStringLiteral("--if-absent")});
        EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
        EXPECT_EQ(home.tables(), 11);
        if (!home.onServer()) {
            EXPECT_EQ(home.scalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        }
    }
    RecordProperty("whole", whole);
    RecordProperty("none", none);
}

TEST(AdminInit, IfAbsentRefusesWhatIsNotADalouDatabaseAndLeavesIt) {
    SKIP_FILE_ONLY();
    AdminHome home;
    const QString file = home.defaultDatabase();
    // The order matters: writeFile in the first case also makes the folder of the database, which
    // OpenConnection in the second needs and does not make.
    const struct {
        const char* name;
        std::function<void()> make;
        const char* mustSay;
    } cases[] = {
        {"zero-byte file", [&] { writeFile(file, {}); }, "空的"},
        {"SQLite file without tables", [&] { OpenConnection(file).exec("CREATE TABLE notes (t TEXT)"); }, "沒有本系統的資料表"},
        {"folder", [&] { QDir().mkpath(file); }, "資料夾"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The path may hold a folder or a file: this call clears a folder, the next one a file,
        // and each does nothing to the other kind.
        QDir(file).removeRecursively();
        QFile::remove(file);
        c.make();
        const qint64 size = QFileInfo(file).size();
        const auto r = home.run({QStringLiteral("init"), QStringLiteral("--if-absent")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.mustSay))) << r.err.toStdString();
        EXPECT_EQ(QFileInfo(file).size(), size);
    }
}

TEST(AdminSmallDemo, EvenTheSmallestDemoHasIdleAndInUseNumbersAndChecksClean) {
    for (const char* units : {"1", "20", "40"}) {
        SCOPED_TRACE(units);
        AdminHome home;
        ASSERT_EQ(home.run({QStringLiteral("demo"), QStringLiteral("--units"), QString::fromLatin1(units)}).exitCode, 0);
        // Each entry is a table with the column to compare, so the first query reads SELECT
        // count(*) FROM house9 WHERE I002 = '閒置'. Both words must occur in both tables even with a
        // single unit.
        for (const char* pool : {"house9 WHERE I002", "house8 WHERE H002"}) {
            for (const char* word : {"閒置", "使用中"}) {
                const QString count = home.scalar(QStringLiteral("SELECT count(*) FROM %1 = '%2'").arg(pool, QString::fromUtf8(word)));
                EXPECT_GT(count.toInt(), 0) << pool << " " << word;
            }
        }
        const auto check = home.run({QStringLiteral("check")});
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    }
}

// A clean demo is damaged by hand in three ways (two on a server), then put through check, check
// --repair and, once the finding that remains is deleted, check again. The exit codes must go 1,
// 1, 0.
TEST(AdminCheck, ReportsFindingsRepairsWhatItSafelyCanAndExitsByWhatIsLeft) {
    AdminHome home;
    ASSERT_EQ(home.run({QStringLiteral("demo"), QStringLiteral("--units"), QStringLiteral("8")}).exitCode, 0);
    home.exec("UPDATE house9 SET I002 = '閒置' WHERE I001 = (SELECT A005 FROM house1 ORDER BY rid LIMIT 1)");
    home.exec("INSERT INTO house3 (C001, C002, C004) VALUES ('nowhere', '陳', '男')");
    const bool file = !home.onServer();  // a server database has no file permissions to mend
    if (file)
        ::chmod(QFile::encodeName(home.database()).constData(), 0644);

    const auto check = home.run({QStringLiteral("check")});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_TRUE(check.out.contains(QStringLiteral("house3 第"))) << check.out.toStdString();
    if (file) {
        EXPECT_TRUE(check.out.contains(QStringLiteral("644"))) << check.out.toStdString();
    }

    const auto repair = home.run({QStringLiteral("check"), QStringLiteral("--repair")});
    EXPECT_EQ(repair.exitCode, 1);  // the resident of no unit needs a person
    if (file) {
        EXPECT_TRUE(repair.out.contains(QStringLiteral("權限 644 → 600"))) << repair.out.toStdString();
        EXPECT_EQ(modeOf(home.database()), 0600);
    }
    EXPECT_TRUE(repair.out.contains(QStringLiteral("改為「使用中」"))) << repair.out.toStdString();
    // Of three faults planted in a file two are mended, on a server one of two. Either way the
    // resident is left, and that keeps the exit code at 1.
    EXPECT_TRUE(repair.out.contains(QStringLiteral("1 finding\n"))) << repair.out.toStdString();
    EXPECT_EQ(home.scalar("SELECT count(*) FROM house9 WHERE I002 = '閒置' AND I001 IN (SELECT A005 FROM house1)"),
              QStringLiteral("0"));

    home.exec("DELETE FROM house3 WHERE C001 = 'nowhere'");
    const auto clean = home.run({QStringLiteral("check")});
    EXPECT_EQ(clean.exitCode, 0) << clean.out.toStdString();
}

TEST(AdminBackup, ACopyTakenWhileAProgramStoresHoldsItsCommittedRows) {
    SKIP_FILE_ONLY();
    AdminHome home;
    ASSERT_EQ(home.run({QStringLiteral("demo"), QStringLiteral("--units"), QStringLiteral("5")}).exitCode, 0);
    const QString copy = home.path(QStringLiteral("backups/one.sqlite"));
    ASSERT_TRUE(QDir().mkpath(home.path(QStringLiteral("backups"))));  // backup never makes it
    {
        // Stored and committed, still only in the write-ahead log of a connection left open.
        OpenConnection running(home.defaultDatabase());
        running.exec("INSERT INTO house7 (G001) VALUES ('新棟')");
        running.exec("BEGIN; INSERT INTO house7 (G001) VALUES ('未完成')");  // not committed: not copied
        // Guards the setup: with an empty log the new row would already be in the main file, and a
        // plain copy of that file would pass as well.
        ASSERT_TRUE(QFileInfo(home.defaultDatabase() + "-wal").size() > 0);
        const auto r = home.run({QStringLiteral("backup"), copy});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        running.exec("ROLLBACK");
    }
    // A copy that took in the open transaction would give both names here; one that read the main
    // file without its log would give none.
    EXPECT_EQ(scalar(copy, QStringLiteral("SELECT group_concat(G001) FROM house7 WHERE G001 IN ('新棟', '未完成')")),
              QStringLiteral("新棟"));
    EXPECT_EQ(scalar(copy, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    // Not being in write-ahead-log mode, the copy is complete as one file, with no -wal to carry
    // along. The listing below, hidden files included, confirms that nothing else was left in its
    // folder.
    EXPECT_EQ(scalar(copy, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
    EXPECT_EQ(modeOf(copy), 0600);
    EXPECT_EQ(QDir(QFileInfo(copy).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{"one.sqlite"});

    const qint64 size = QFileInfo(copy).size();
    const auto again = home.run({QStringLiteral("backup"), copy});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("已經存在"))) << again.err.toStdString();
    EXPECT_EQ(QFileInfo(copy).size(), size);
}

TEST(AdminRestore, RefusedWhileOpenOrNotADatabaseOtherwiseSwapsAndKeepsTheOldFile) {
    SKIP_FILE_ONLY();
    AdminHome home;
    ASSERT_EQ(home.run({QStringLiteral("demo"), QStringLiteral("--units"), QStringLiteral("5")}).exitCode, 0);
    const QString file = home.defaultDatabase();
    const QString copy = home.path(QStringLiteral("one.sqlite"));
    ASSERT_EQ(home.run({QStringLiteral("backup"), copy}).exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(file + "-wal") || QFileInfo::exists(file + "-shm"));  // reading left nothing
    const QString garbage = home.path(QStringLiteral("notes.txt"));
    writeFile(garbage, "not a database");
    // A sound SQLite file with ten of the eleven house tables: restore has to look at the tables,
    // not just at the file format.
    const QString partial = home.path(QStringLiteral("partial.sqlite"));
    QFile::copy(copy, partial);
    OpenConnection(partial).exec("DROP TABLE house10");

    {
        // The row is committed at once and no transaction stays open, so the open connection alone
        // has to be enough for the refusal. The row also tells the current database from the copy,
        // which was made before it.
        OpenConnection running(file);
        running.exec("INSERT INTO house7 (G001) VALUES ('後來的棟')");
        const auto busy = home.run({QStringLiteral("restore"), copy});
        EXPECT_EQ(busy.exitCode, 1);
        EXPECT_TRUE(busy.err.contains(QStringLiteral("使用中"))) << busy.err.toStdString();
    }
    // By now the connection is closed, so these refusals come from the file named and not from the
    // database being in use.
    for (const QString& bad : {garbage, partial, home.path(QStringLiteral("missing.sqlite"))}) {
        const auto r = home.run({QStringLiteral("restore"), bad});
        EXPECT_EQ(r.exitCode, 1) << bad.toStdString();
    }
    const QString later = QStringLiteral("SELECT count(*) FROM house7 WHERE G001 = '後來的棟'");
    ASSERT_EQ(scalar(file, later), QStringLiteral("1"));  // nothing refused changed the database

    const auto r = home.run({QStringLiteral("restore"), copy});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(scalar(file, later), QStringLiteral("0"));
    EXPECT_EQ(scalar(file, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(modeOf(file), 0600);
    // The replaced database stays in the same folder under a name holding .before-restore-.
    // Exactly one may be there, so the refused runs above left none.
    const QStringList kept = QDir(QFileInfo(file).absolutePath()).entryList({QStringLiteral("*.before-restore-*")});
    ASSERT_EQ(kept.size(), 1);
    const QString keptFile = QFileInfo(file).absolutePath() + u'/' + kept[0];
    EXPECT_EQ(scalar(keptFile, later), QStringLiteral("1"));  // its last store came out of its -wal
    EXPECT_FALSE(QFileInfo::exists(file + "-wal"));
    EXPECT_TRUE(r.out.contains(keptFile)) << r.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(copy));
}
