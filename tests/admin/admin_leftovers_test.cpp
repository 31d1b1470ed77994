// Files beside the database's name that do not belong to the database that takes it: side
// files of an earlier database (moved aside, never mixed in), temporary files of a killed
// creation (removed), and restore's own faults around the files it replaces.
#include "admin_process.h"

#include "support/leftover_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <functional>

using namespace admin_test;
using testing_support::fileContents;
using testing_support::leaveSideFile;

namespace {

// The files beside the database whose names start with its own name and `infix`.
QStringList besideDatabase(const AdminHome& home, const QString& infix) {
    // The folder is listed by wildcard, so an infix of ".leftover-" matches any file whose name
    // begins with the database's file name followed by it. Names come back without their folder,
    // in QDir's default order by name, and callers rely on that order.
    const QFileInfo db(home.database());
    return db.dir().entryList({db.fileName() + infix + u'*'}, QDir::Files | QDir::Hidden);
}

// Leaves both the two-unit demo database and its backup in place, so a caller that needs the
// database gone must remove it. The checks are EXPECT because gtest's ASSERT macros can't be used
// in a function that returns a value.
QString backupOfDemo(AdminHome& home) {
    const QString backup = home.path(QStringLiteral("backup.sqlite"));
    EXPECT_EQ(home.run({"demo", "--units", "2"}).exitCode, 0);
    EXPECT_EQ(home.run({"backup", backup}).exitCode, 0);
    return backup;
}

}  // namespace

TEST(AdminLeftovers, SideFilesOfAnEarlierDatabaseAreMovedAsideNeverMixedIn) {
    SKIP_FILE_ONLY();
    struct Command {
        const char* name;
        int units;  // units in the database afterwards
    };
    for (const Command command : {Command{"init", 0}, Command{"demo", 2}, Command{"restore", 2}}) {
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            SCOPED_TRACE(testing::Message() << command.name << " " << suffix);
            // A fresh home for each of the nine pairs of command and suffix, so that exactly one
            // moved file can be expected below.
            AdminHome home;
            QStringList args{QString::fromLatin1(command.name)};
            // The std::string makes this a comparison of text; two const char pointers would be
            // compared by address.
            if (command.name == std::string("demo"))
                args << "--units" << "2";
            if (command.name == std::string("restore")) {
                args << backupOfDemo(home);
                // Making the backup also made a database. With that file gone, the side file left
                // below has no database of its own, as with init and demo.
                QFile::remove(home.database());
            }
            // For init and demo no command has run yet in this home, so the folder may not exist.
            // mkpath also succeeds when it does.
            QDir().mkpath(QFileInfo(home.database()).absolutePath());
            const QByteArray left = leaveSideFile(home.database(), QString::fromLatin1(suffix));

            const admin_test::Run run = home.run(args);
            ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
            EXPECT_TRUE(run.out.contains(QLatin1String("moved aside"))) << run.out.toStdString();
            const QStringList moved = besideDatabase(home, QStringLiteral(".leftover-"));
            ASSERT_EQ(moved.size(), 1) << moved.join(u' ').toStdString();
            // The suffix has to stay at the end of the new name, so that one can still tell which
            // kind of side file it was.
            EXPECT_TRUE(moved[0].endsWith(QLatin1String(suffix)));
            EXPECT_TRUE(run.out.contains(moved[0])) << run.out.toStdString();
            EXPECT_EQ(fileContents(QFileInfo(home.database()).dir().filePath(moved[0])), left);
            EXPECT_EQ(home.scalar("PRAGMA integrity_check"), QStringLiteral("ok"));
            EXPECT_EQ(home.scalar("SELECT count(*) FROM house1").toInt(), command.units);
            EXPECT_EQ(home.scalar("SELECT count(*) FROM house1 WHERE A001 = 'old'").toInt(), 0);
            if (command.name != std::string("restore"))  // a new file is in the mode every open sets
                EXPECT_EQ(home.scalar("PRAGMA journal_mode"), QStringLiteral("wal"));
        }
    }
}

TEST(AdminLeftovers, TemporaryFilesOfAKilledCreationAreRemovedByTheNext) {
    SKIP_FILE_ONLY();
    AdminHome home;
    QProcess killed;
    // So many units keep the creation running long enough to be caught midway.
    home.start(killed, {"demo", "--units", "200000"});
    ASSERT_TRUE(killed.waitForStarted());
    const QDir folder = QFileInfo(home.database()).dir();
    // The temporary name starts with a dot, which hides it on Unix; the listings here therefore
    // need QDir::Hidden.
    const QString pattern = u'.' + QFileInfo(home.database()).fileName() + QStringLiteral(".new-*");
    // Polls up to 200 times at 25 ms, about 5 seconds, and stops at the first temporary file.
    for (int i = 0; i < 200 && folder.entryList({pattern}, QDir::Files | QDir::Hidden).isEmpty(); ++i)
        QThread::msleep(25);
    ASSERT_FALSE(folder.entryList({pattern}, QDir::Files | QDir::Hidden).isEmpty());
    QThread::msleep(300);
    killed.kill();
    killed.waitForFinished();
    // Checked again after the kill: had the creation finished or tidied up in the meantime, there
    // would be nothing for init to remove and the test would prove nothing.
    ASSERT_FALSE(folder.entryList({pattern}, QDir::Files | QDir::Hidden).isEmpty());

    const admin_test::Run run = home.run({"init"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(folder.entryList({pattern}, QDir::Files | QDir::Hidden), QStringList());
}

TEST(AdminLeftovers, RestoreReplacesADamagedDatabaseAndKeepsItWithItsSideFiles) {
    SKIP_FILE_ONLY();
    AdminHome home;
    const QString backup = backupOfDemo(home);
    home.exec("UPDATE house6 SET F001 = 'after the backup'");
    {  // the first page damaged past the file header; a write-ahead log beside it
        // ReadWrite keeps the existing content; WriteOnly alone would truncate the file.
        QFile f(home.database());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // An SQLite file header is 100 bytes long, so bytes 100 to 3099 are overwritten and the
        // file still identifies itself as a database.
        f.seek(100);
        f.write(QByteArray(3000, '\x5A'));
    }
    QFile wal(home.database() + QStringLiteral("-wal"));
    ASSERT_TRUE(wal.open(QIODevice::WriteOnly));
    wal.write(QByteArray(5000, '\x11'));
    // Closed by hand because the object lives to the end of the test, and buffered bytes must be
    // on disk before restore runs.
    wal.close();
    const QByteArray damaged = fileContents(home.database());

    const admin_test::Run run = home.run({"restore", backup});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(home.scalar("PRAGMA integrity_check"), QStringLiteral("ok"));
    EXPECT_EQ(home.scalar("SELECT count(*) FROM house1").toInt(), 2);
    const QStringList kept = besideDatabase(home, QStringLiteral(".before-restore-"));
    ASSERT_GE(kept.size(), 2) << kept.join(u' ').toStdString();  // the file and its side files
    // The listing is sorted by name, and the kept database's name is a prefix of its side files'
    // names, so it comes first.
    const QString keptFile = QFileInfo(home.database()).dir().filePath(kept[0]);
    EXPECT_TRUE(kept.contains(kept[0] + QStringLiteral("-wal"))) << kept.join(u' ').toStdString();
    EXPECT_EQ(fileContents(keptFile), damaged);
    EXPECT_EQ(fileContents(keptFile + QStringLiteral("-wal")), QByteArray(5000, '\x11'));
    // A log still under the database's name would be taken by SQLite as belonging to the restored
    // file.
    EXPECT_FALSE(QFile::exists(home.database() + QStringLiteral("-wal")));
    EXPECT_TRUE(run.out.contains(keptFile)) << run.out.toStdString();
}

TEST(AdminLeftovers, RestoreKeepsADatabaseDamagedInATablePageByteForByteWithItsLiveLog) {
    SKIP_FILE_ONLY();
    AdminHome home;
    ASSERT_EQ(home.run({"demo", "--units", "200"}).exitCode, 0);
    const QString backup = home.path(QStringLiteral("backup.sqlite"));
    ASSERT_EQ(home.run({"backup", backup}).exitCode, 0);
    const QString db = home.database();
    {  // a store still only in the write-ahead log: the -wal and -shm stay after closing
        sqlite3* c = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(db).constData(), &c), SQLITE_OK);
        // Without this, closing the last connection would write the log into the database and
        // delete the -wal and -shm files.
        sqlite3_db_config(c, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        ASSERT_EQ(sqlite3_exec(c, "UPDATE house7 SET G001 = G001 || '棟'", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(c);
    }
    ASSERT_GT(QFileInfo(db + "-wal").size(), 0);
    ASSERT_TRUE(QFileInfo::exists(db + "-shm"));
    {  // a page of house11's rows, which the log does not hold, overwritten in the middle
        // Page size and number come from the backup, which counts on it having the same page
        // layout as the database. Opening the database itself could checkpoint the log on close.
        // The dbstat table exists only in SQLite builds that enable it.
        const int pageSize = admin_test::scalar(backup, "PRAGMA page_size").toInt();
        const int page = admin_test::scalar(backup, "SELECT max(pageno) FROM dbstat WHERE name = 'house11'").toInt();
        ASSERT_GT(page, 2);
        QFile f(db);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Pages count from 1: with 4096-byte pages, page 7 starts at 24576, and 2048 bytes are
        // overwritten from 24592. Skipping 16 bytes leaves the page's own header whole, so the
        // damage is in its content.
        f.seek(qint64(page - 1) * pageSize + 16);
        f.write(QByteArray(pageSize / 2, '\x5A'));
    }
    // Taken after the damage and before restore, so any checkpoint or repair made while moving the
    // files would show as a difference.
    const QByteArray damaged = fileContents(db), wal = fileContents(db + "-wal"), shm = fileContents(db + "-shm");

    const admin_test::Run run = home.run({"restore", backup});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(home.scalar("PRAGMA integrity_check"), QStringLiteral("ok"));
    const QStringList kept = besideDatabase(home, QStringLiteral(".before-restore-"));
    ASSERT_EQ(kept.size(), 3) << kept.join(u' ').toStdString();  // the file, its -wal and -shm
    const QString keptFile = QFileInfo(db).dir().filePath(kept[0]);
    EXPECT_EQ(fileContents(keptFile), damaged);
    EXPECT_EQ(fileContents(keptFile + "-wal"), wal);
    EXPECT_EQ(fileContents(keptFile + "-shm"), shm);
    EXPECT_FALSE(QFile::exists(db + "-wal"));
    EXPECT_TRUE(run.out.contains(QStringLiteral("without writing its -wal into it"))) << run.out.toStdString();
}

TEST(AdminLeftovers, RestoreThroughALinkKeepsTheLinkAndLeavesTheBackupAlone) {
    SKIP_FILE_ONLY();
    AdminHome home;
    // The database lives elsewhere; 大樓's file is a link to it.
    const QString real = home.path(QStringLiteral("disk/office.sqlite"));
    QDir().mkpath(home.path(QStringLiteral("disk")));
    ASSERT_EQ(home.run({"demo", "--units", "3"}).exitCode, 0);
    ASSERT_TRUE(QFile::rename(home.database(), real));
    ASSERT_TRUE(QFile::link(real, home.database()));

    // A backup that is itself a database with stores still in its -wal.
    const QString backup = home.path(QStringLiteral("copy.sqlite"));
    {
        // The backup is made in a second home, so its two units can be told apart from the three
        // in the database it replaces.
        AdminHome other;
        ASSERT_EQ(other.run({"demo", "--units", "2"}).exitCode, 0);
        ASSERT_TRUE(QFile::copy(other.database(), backup));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(backup).constData(), &db), SQLITE_OK);
    // With automatic checkpoints off here and the one on close off below, the update stays in the
    // backup's -wal and never reaches its main file.
    testing_support::sqliteExec(db, "PRAGMA wal_autocheckpoint=0; UPDATE house6 SET F001 = 'in the log'");
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    const QByteArray file = fileContents(backup), log = fileContents(backup + "-wal"), index = fileContents(backup + "-shm");
    ASSERT_FALSE(log.isEmpty());

    const admin_test::Run run = home.run({"restore", backup});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    // Renaming a new file onto the link's path would replace the link itself; the restored file
    // has to land at the link's target.
    EXPECT_TRUE(QFileInfo(home.database()).isSymLink());
    EXPECT_EQ(QFileInfo(home.database()).symLinkTarget(), real);
    EXPECT_EQ(admin_test::scalar(real, "SELECT count(*) FROM house1").toInt(), 2);
    // This value exists only in the backup's log, so finding it shows that restore read the -wal
    // together with the main file.
    EXPECT_EQ(admin_test::scalar(real, "SELECT F001 FROM house6"), QStringLiteral("in the log"));
    // The replaced database is kept in the folder of the real file, not beside the link.
    const QStringList kept = QDir(home.path(QStringLiteral("disk"))).entryList({"office.sqlite.before-restore-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_FALSE(QFileInfo(home.path(QStringLiteral("disk/")) + kept[0]).isSymLink());
    EXPECT_EQ(admin_test::scalar(home.path(QStringLiteral("disk/")) + kept[0], "SELECT count(*) FROM house1").toInt(), 3);
    // Restore must read the backup without checkpointing it, so all three of its files are
    // compared byte for byte.
    EXPECT_EQ(fileContents(backup), file);
    EXPECT_EQ(fileContents(backup + "-wal"), log);
    EXPECT_EQ(fileContents(backup + "-shm"), index);
}

TEST(AdminLeftovers, ADamagedBackupIsRefusedNamingItAndNothingChanges) {
    SKIP_FILE_ONLY();
    AdminHome home;
    const QString backup = backupOfDemo(home);
    {  // a page past the first: the file still looks like one of ours
        QFile f(backup);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Overwrites bytes 16384 to 20479, leaving the header and first page as they were, so a
        // look at the start of the file can't reveal the damage.
        f.seek(4 * 4096);
        f.write(QByteArray(4096, '\x5A'));
    }
    const QByteArray before = fileContents(home.database());
    const admin_test::Run run = home.run({"restore", backup});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(backup)) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QLatin1String(".dalou-"))) << "a temporary name instead of the backup's: " << run.err.toStdString();
    EXPECT_EQ(fileContents(home.database()), before);
    // No kept copy means the backup was refused before the current database was moved out of the
    // way.
    EXPECT_TRUE(besideDatabase(home, QStringLiteral(".before-restore-")).isEmpty());
}
