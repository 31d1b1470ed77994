// The database file under faults: what is not our database is refused and left untouched, a
// read-only file or folder is said at opening, files and folders are made private whatever the
// umask, and a write lock held by another connection is seen.
#include "data/tables.h"
#include "engine/database.h"
#include "engine/error.h"
#include "engine/storagefile.h"
#include "support/ordinary_user.h"
#include "support/temp_database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

using testing_support::AsOrdinaryUser;
using testing_support::TempDatabase;

namespace {

const engine::Location at(const QString& path) { return {engine::Location::Backend::Sqlite, path}; }

// Turns the outcome of an open into text, so a test can compare one string: the engine's message
// on refusal, "(opened)" on success. Only engine::Error is caught; another exception type leaves
// the helper and fails the test.
QString openError(const QString& path) {
    try {
        engine::Database::open(at(path), data::schema());
    } catch (const engine::Error& e) {
        return e.message();
    }
    return QStringLiteral("(opened)");
}

// Gives a value to compare before and after an open. A regular file yields the SHA-256 of its
// contents, so a change of its mode alone is not noticed. Anything else yields its whole st_mode,
// type bits included. stat follows links, so a link to a device counts as the device, and reading
// a pipe without a writer could block the test.
QByteArray fingerprint(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QByteArray::number(int(st.st_mode));  // never read a pipe or a device
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Works through SQLite directly, so a test can build files the engine would not make. sqlite3_open
// creates a missing file and sqlite3_exec runs each statement in the semicolon-separated text. A
// failed ASSERT here returns from this helper only; the calling test goes on.
void rawSql(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Keeps just the nine permission bits. A path that cannot be examined gives -1, which equals no
// expected mode, so a missing file fails the comparison.
int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Covers both ways SQLite journals: -wal and -shm in WAL mode, -journal for a rollback journal.
bool sideFilesExist(const QString& path) {
    return QFileInfo::exists(path + "-wal") || QFileInfo::exists(path + "-shm") || QFileInfo::exists(path + "-journal");
}

}  // namespace

TEST(StorageFile, WhatIsNotOurDatabaseIsNamedAndLeftExactlyAsItWas) {
    // With a test server set there is no local file to examine, so the test ends here as skipped.
    if (!TempDatabase::testServer().isEmpty())
        GTEST_SKIP() << "about the SQLite file";
    TempDatabase t;
    const QString path = t.dir() + "/x.sqlite";
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* mustSay;
    };
    // The makers capture path by reference and run later, one per turn of the loop. The WAL case
    // matters for the side-file check: that mode is stored in the file itself, so merely reading
    // such a database normally creates -wal and -shm beside it.
    const Case cases[] = {
        {"zero-byte file", [&] { QFile f(path); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }, "空的"},
        {"text file", [&] { QFile f(path); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write(QByteArray(5000, 'x')); }, "不是資料庫"},
        {"another program's SQLite file",
         [&] { rawSql(path, "PRAGMA application_id = 7; CREATE TABLE house1 (A001 TEXT); CREATE TABLE notes (t TEXT)"); },
         "別的程式"},
        {"SQLite file without our tables",
         [&] { rawSql(path, "PRAGMA journal_mode=WAL; CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('x')"); },
         "沒有本系統的資料表"},
        {"folder", [&] { QDir().mkpath(path); }, "資料夾"},
        {"named pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }, "管線"},
        {"device", [&] { ASSERT_TRUE(QFile::link("/dev/null", path)); }, "裝置"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left. Both calls are needed: this one deals with a folder,
        // and QFile::remove with files, pipes and links, removing a link and not its target.
        QDir(path).removeRecursively();
        QFile::remove(path);
        c.make();
        const QByteArray before = fingerprint(path);
        const QString message = openError(path);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.mustSay))) << message.toStdString();
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
        EXPECT_EQ(fingerprint(path), before);
        EXPECT_FALSE(sideFilesExist(path));
    }
}

TEST(StorageFile, ADatabaseMadeBeforeTheApplicationIdIsStillOursAndGetsIt) {
    if (!TempDatabase::testServer().isEmpty())
        GTEST_SKIP() << "about the SQLite file";
    TempDatabase t;
    // 0 is SQLite's default, the value a file has when no program ever set an id.
    rawSql(t.path(), "PRAGMA application_id = 0");
    EXPECT_EQ(t.scalar("PRAGMA application_id"), "0");
    engine::Database::open(at(t.path()), data::schema());
    EXPECT_EQ(t.scalar("PRAGMA application_id"), QString::number(engine::storagefile::kApplicationId));
}

TEST(StorageFile, ReadOnlyFileFolderOrSideFileIsSaidAtOpeningAndLeavesNoSideFiles) {
    if (!TempDatabase::testServer().isEmpty())
        GTEST_SKIP() << "about the SQLite file";
    struct Case {
        const char* name;
        const char* chmodWhat;  // "file", "folder" or "shm"
        int mode;
        const char* mustSay;    // nullptr: opens, the side file mended
        bool sideFileOfAnother = false;
    };
    const Case cases[] = {
        {"read-only file", "file", 0400, "資料庫檔案是唯讀的"},
        {"read-only folder", "folder", 0500, "資料夾是唯讀的"},
        {"read-only side file of another user", "shm", 0444, "附屬檔案是唯讀的", true},
        {"read-only side file of ours, left from an earlier fault", "shm", 0400, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Root is needed here because the side file must belong to someone else.
        if (c.sideFileOfAnother && ::geteuid() != 0)
            continue;  // only root can hand a file to another user
        // A fresh database for each case keeps one case's modes and side files from reaching the
        // next.
        TempDatabase t;
        const QString folder = QFileInfo(t.path()).absolutePath();
        const QString what = QString::fromLatin1(c.chmodWhat);
        const QString chmodPath = what == "folder" ? folder : what == "shm" ? t.path() + "-shm" : t.path();
        // The side file is created empty before its mode is taken away, since it may not exist at
        // this point.
        if (what == "shm") {
            QFile shm(chmodPath);
            ASSERT_TRUE(shm.open(QIODevice::WriteOnly));
        }
        ASSERT_EQ(::chmod(QFile::encodeName(chmodPath).constData(), mode_t(c.mode)), 0);
        {
            // Permission bits do not stop root, so the open must run as an ordinary user to meet
            // the fault. The object lives for this block only, and the chmod that restores access
            // comes after it is gone.
            const AsOrdinaryUser user(t.dir(), c.sideFileOfAnother ? chmodPath : QString());
            const QString message = openError(t.path());
            if (c.mustSay) {
                EXPECT_TRUE(message.contains(QString::fromUtf8(c.mustSay))) << message.toStdString();
                // The message must name the path at fault: the folder or the side file in those
                // cases, not the database.
                EXPECT_TRUE(message.contains(chmodPath)) << message.toStdString();
                EXPECT_FALSE(QFileInfo::exists(t.path() + "-wal"));
            } else {
                EXPECT_EQ(message, "(opened)");
                // Made writable; SQLite may also remove it when the last connection closes.
                if (QFileInfo::exists(chmodPath))
                    EXPECT_EQ(modeOf(chmodPath), 0600);
            }
        }
        ::chmod(QFile::encodeName(chmodPath).constData(), 0700);
    }
}

TEST(StorageFile, CreatedFoldersAre700AndTheFile600WhateverTheUmaskAndNothingIsLeftBeside) {
    if (!TempDatabase::testServer().isEmpty())
        GTEST_SKIP() << "about the SQLite file";
    TempDatabase t;
    const QString path = t.dir() + "/new/office/大樓.sqlite";
    // With a umask of 0 nothing is masked off, so the private modes checked below must come from
    // the creating code. The umask belongs to the whole process and is therefore put back.
    const mode_t old = ::umask(0);
    engine::Database::create(at(path), data::schema());
    ::umask(old);
    EXPECT_EQ(modeOf(t.dir() + "/new"), 0700);
    EXPECT_EQ(modeOf(t.dir() + "/new/office"), 0700);
    EXPECT_EQ(modeOf(path), 0600);
    // Hidden entries are listed too, so a leftover temporary or side file of any name fails the
    // check.
    EXPECT_EQ(QDir(t.dir() + "/new/office").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"大樓.sqlite"});
    EXPECT_TRUE(engine::storagefile::exposure(path).isEmpty());
}

TEST(StorageFile, FilesOpenToOthersAreListedAndMadePrivate) {
    if (!TempDatabase::testServer().isEmpty())
        GTEST_SKIP() << "about the SQLite file";
    TempDatabase t;
    const QString folder = QFileInfo(t.path()).absolutePath();
    ::chmod(QFile::encodeName(t.path()).constData(), 0644);
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    const QStringList open = engine::storagefile::exposure(t.path());
    // Must stop the test on a wrong size, as the next checks index the list: the file first, then
    // its folder.
    ASSERT_EQ(open.size(), 2) << open.join('\n').toStdString();
    EXPECT_TRUE(open[0].contains(t.path()) && open[0].contains("644"));
    EXPECT_TRUE(open[1].contains(folder) && open[1].contains("777"));

    EXPECT_EQ(engine::storagefile::makePrivate(t.path()).size(), 2);
    EXPECT_EQ(modeOf(t.path()), 0600);
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_TRUE(engine::storagefile::exposure(t.path()).isEmpty());
}

TEST(StorageFile, AFolderOthersCanOnlyListIsNoExposureOneTheyCanWriteIs) {
    if (!TempDatabase::testServer().isEmpty())
        GTEST_SKIP() << "about the SQLite file";
    TempDatabase t;
    const QString folder = QFileInfo(t.path()).absolutePath();
    // Write permission for group or others decides. 0755 & 022 is 0, so no exposure; 0775 & 022 is
    // 020 and 0757 & 022 is 002, so both are exposed.
    const struct {
        mode_t folder;
        bool exposed;
    } cases[] = {{0700, false}, {0750, false}, {0755, false}, {0711, false}, {0775, true}, {0757, true}, {0777, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.folder);
        ::chmod(QFile::encodeName(folder).constData(), c.folder);
        const QStringList found = engine::storagefile::exposure(t.path());
        EXPECT_EQ(!found.isEmpty(), c.exposed) << found.join('\n').toStdString();
        EXPECT_EQ(engine::storagefile::makePrivate(t.path()).isEmpty(), !c.exposed);
        // makePrivate leaves an unexposed folder alone: 0750 stays 0750, while 0775 becomes 0700.
        EXPECT_EQ(modeOf(folder), c.exposed ? 0700 : int(c.folder));
    }
    ::chmod(QFile::encodeName(folder).constData(), 0700);
}

TEST(StorageFile, AWriteLockHeldByAnotherConnectionIsSeen) {
    if (!TempDatabase::testServer().isEmpty())
        GTEST_SKIP() << "about the SQLite file";
    TempDatabase t;
    engine::Database& db = t.db();
    EXPECT_FALSE(db.writeLockedElsewhere());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(t.path()).constData(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would take none until the first write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(db.writeLockedElsewhere());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_FALSE(db.writeLockedElsewhere());
    // Shows that asking about the lock left this connection usable for writing.
    db.exec("INSERT INTO house7 (G001) VALUES ('A棟')");  // the connection still stores
}
