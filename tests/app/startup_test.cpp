// The start-up: a database that cannot be reached is reported and no window is ever shown;
// a good one brings up hmain, and closing it ends the run with 0 and leaves nothing behind.
#include "pools/uname3select.h"
#include "pools/uname4select.h"
#include "app/startup.h"
#include "support/scripted_dialogs.h"
#include "support/ordinary_user.h"
#include "support/temp_database.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

using testing_support::ScriptedDialogs;
using testing_support::ShownBox;
using testing_support::TempDatabase;

// Replaces the whole alias file below the fixture's own folder; the callers pass lines of the form
// "name = path". It returns void because ASSERT_TRUE needs that, and a failed assertion leaves
// only this function, not the test that called it. The file is closed, and so written out, on
// return.
void writeAliases(const TempDatabase& db, const QByteArray& content) {
    const QString dir = db.dir() + QStringLiteral("/config/dalou");
    QDir().mkpath(dir);
    QFile f(dir + QStringLiteral("/aliases.conf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Hidden windows do not count here; a check that nothing is left at all needs findMainWindow.
bool anyWindowVisible() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return true;
    return false;
}

// Finds the window even while it is hidden. Callers therefore test isVisible() themselves, and a
// null result means that the window does not exist, not merely that it is out of sight.
QWidget* findMainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("hmain"))
            return w;
    return nullptr;
}

// Ends a run that would otherwise wait for an operator forever.
class Watchdog {
public:
    // Ten seconds, counted from construction. The timer belongs to the object, so leaving the
    // scope cancels it, and each run needs a Watchdog of its own, made before app::run.
    Watchdog() {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        timer_.start(10000);
    }

private:
    QTimer timer_;
};

// One way to spoil a good database. breakIt works on a fresh TempDatabase before the program
// starts, and a null mustMention leaves the wording of the error unchecked.
struct Failure {
    const char* name;
    std::function<void(TempDatabase&)> breakIt;
    const char* mustMention;  // UTF-8
};

TEST(StartUp, UnreachableDatabaseIsReportedAndNoWindowIsShown) {
    if (!TempDatabase::testServer().isEmpty())
        GTEST_SKIP() << "about the SQLite file";
    // The first case defines only "other", so the alias 大樓 cannot be resolved. The third points 大樓
    // into a folder "gone" that is not there. The last replaces the file with 4096 letters x,
    // which lack the header an SQLite file starts with.
    const Failure failures[] = {
        {"alias 大樓 not defined",
         [](TempDatabase& db) { writeAliases(db, "other = /nonexistent/other.db\n"); }, "大樓"},
        {"table missing", [](TempDatabase& db) { db.sql("drop table house7"); }, "house7"},
        // Named in the alias file, so not a first start: nothing is created in its place.
        {"database file missing",
         [](TempDatabase& db) {
             writeAliases(db, "大樓 = " + (db.dir() + "/gone/大樓.sqlite").toUtf8() + "\n");
         },
         "找不到資料庫檔案"},
        {"not a database",
         [](TempDatabase& db) {
             QFile f(db.path());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(QByteArray(4096, 'x'));
         },
         nullptr},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        TempDatabase db;
        failure.breakIt(db);
        ScriptedDialogs dialogs;

        // Should the window come up after all, close it so that the test ends.
        const Watchdog watchdog;
        bool mainWindowShown = false;
        // Queued before the run because app::run blocks. It fires once, in the first event loop
        // that gets to it.
        QTimer::singleShot(0, [&] {
            if (QWidget* w = findMainWindow(); w && w->isVisible()) {
                mainWindowShown = true;
                w->close();
            }
        });
        const int status = app::run(*qApp);
        // If the run ended without entering an event loop, the queued callback is still waiting.
        // It refers to local variables, so it has to fire here, while they exist.
        QApplication::processEvents();

        EXPECT_NE(status, 0);
        EXPECT_FALSE(mainWindowShown);
        EXPECT_FALSE(anyWindowVisible());
        // Stricter than the line above: the main window must be destroyed or never made, not just
        // hidden.
        EXPECT_EQ(findMainWindow(), nullptr);
        // An assertion rather than an expectation, since the next lines index the first box.
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].kind, ShownBox::Error);
        if (failure.mustMention) {
            EXPECT_TRUE(dialogs.shown[0].text.contains(QString::fromUtf8(failure.mustMention)))
                << dialogs.shown[0].text.toStdString();
        }
    }
}

// Runs the program on a database that start-up must refuse, and returns the one error shown.
QString refusedStart() {
    ScriptedDialogs dialogs;
    const Watchdog watchdog;
    bool mainWindowShown = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* w = findMainWindow(); w && w->isVisible()) {
            mainWindowShown = true;
            w->close();
        }
    });
    const int status = app::run(*qApp);
    QApplication::processEvents();
    EXPECT_NE(status, 0);
    EXPECT_FALSE(mainWindowShown);
    EXPECT_FALSE(anyWindowVisible());
    // The size is tested first so that shown[0] is read only when there is one. ASSERT macros
    // cannot be used in a function that returns a value, so the failure is recorded by hand and an
    // empty text returned, which then also fails the callers' checks on the wording.
    if (dialogs.shown.size() != 1 || dialogs.shown[0].kind != ShownBox::Error) {
        ADD_FAILURE() << "expected one error box, got " << dialogs.texts().join(" | ").toStdString();
        return {};
    }
    return dialogs.shown[0].text;
}

TEST(StartUp, FileFaultsAreSaidBeforeAnyWindowAndLeaveNothingBehind) {
    if (!TempDatabase::testServer().isEmpty())
        GTEST_SKIP() << "about the SQLite file";
    struct Case {
        const char* name;
        std::function<QString(const TempDatabase&)> breakIt;  // returns the path the message must name
        const char* mustSay;
        // Permission bits do not hold back the superuser, so the read-only cases must run as an
        // ordinary user for the fault to appear at all.
        bool ordinaryUser;
    };
    const auto folderOf = [](const TempDatabase& db) { return QFileInfo(db.path()).absolutePath(); };
    // Mode 0400 lets the owner read the file but not write it; 0500 lets the owner list and enter
    // the folder but not create anything in it. The message must name the thing at fault, so the
    // second case returns the folder and the others the database path.
    const Case cases[] = {
        {"read-only file",
         [](const TempDatabase& db) { ::chmod(QFile::encodeName(db.path()).constData(), 0400); return db.path(); },
         "資料庫檔案是唯讀的", true},
        {"read-only folder",
         [&](const TempDatabase& db) { ::chmod(QFile::encodeName(folderOf(db)).constData(), 0500); return folderOf(db); },
         "資料夾是唯讀的", true},
        {"folder at the path",
         [](const TempDatabase& db) { QFile::remove(db.path()); QDir().mkpath(db.path()); return db.path(); },
         "資料夾", false},
        {"zero-byte file",
         [](const TempDatabase& db) { QFile f(db.path()); f.open(QIODevice::WriteOnly | QIODevice::Truncate); return db.path(); },
         "空的", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDatabase db;
        const QString named = c.breakIt(db);
        // Taken after the damage and before the run, to show later that the refused start did not
        // write to the file. The zero-byte file, for one, must still have 0 bytes.
        const qint64 size = QFileInfo(db.path()).size();
        QString message;
        {
            // Lives only for the inner block, so the test has its own rights back before it
            // inspects the files and resets the folder's mode.
            std::unique_ptr<testing_support::AsOrdinaryUser> user;
            if (c.ordinaryUser)
                user = std::make_unique<testing_support::AsOrdinaryUser>(db.dir());
            message = refusedStart();
        }
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.mustSay))) << message.toStdString();
        EXPECT_TRUE(message.contains(named)) << message.toStdString();
        // SQLite makes these two files when it opens a database in write-ahead mode; a refused
        // start must not leave them.
        EXPECT_FALSE(QFileInfo::exists(db.path() + "-wal"));
        EXPECT_FALSE(QFileInfo::exists(db.path() + "-shm"));
        EXPECT_EQ(QFileInfo(db.path()).size(), size);
        ::chmod(QFile::encodeName(folderOf(db)).constData(), 0700);
    }
}

TEST(StartUp, ADamagedPageIsSaidWithinSecondsAndTheProgramEnds) {
    if (!TempDatabase::testServer().isEmpty())
        GTEST_SKIP() << "about the SQLite file";
    TempDatabase db;
    {  // a page past the first: the file opens without complaint
        // ReadWrite matters, as WriteOnly alone would truncate the file. The write covers bytes
        // 16384 to 20479, which is the fifth page when pages are 4096 bytes. The block closes the
        // file before the program opens it.
        QFile f(db.path());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(4 * 4096);
        f.write(QByteArray(4096, '\x5A'));
    }
    ScriptedDialogs dialogs;
    const Watchdog watchdog;
    // Exactly 1, so a run that the watchdog had to end with 99 fails. This is what holds the
    // program to seconds.
    EXPECT_EQ(app::run(*qApp), 1);
    QApplication::processEvents();
    ASSERT_EQ(dialogs.shown.size(), 1u) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(dialogs.shown[0].kind, ShownBox::Error);
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("已經損壞"))) << dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(dialogs.shown[0].text.contains(db.path())) << dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("dalou-admin restore")));
}

TEST(StartUp, AWriteLockHeldByAnotherProgramIsSaidAtStart) {
    if (!TempDatabase::testServer().isEmpty())
        GTEST_SKIP() << "about the SQLite file";
    TempDatabase db;
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db.path()).constData(), &other), SQLITE_OK);
    sqlite3_exec(other, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first change. In
    // write-ahead mode others can still read, so the program has to notice that it cannot write.
    // The lock is held over the whole start and given up only after refusedStart has returned.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const QString message = refusedStart();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(message.contains(QStringLiteral("鎖定"))) << message.toStdString();
    EXPECT_TRUE(message.contains(db.path())) << message.toStdString();
}

TEST(StartUp, AFileOthersCanReadIsWarnedAboutAndTheProgramGoesOn) {
    if (!TempDatabase::testServer().isEmpty())
        GTEST_SKIP() << "about the SQLite file";
    TempDatabase db;
    ::chmod(QFile::encodeName(db.path()).constData(), 0644);
    ScriptedDialogs dialogs;
    const Watchdog watchdog;
    // A value no correct run gives: if the window never comes up, the count stays 99 and the check
    // for 1 fails.
    size_t boxesBeforeWindow = 99;
    QTimer::singleShot(0, [&] {
        if (QWidget* w = findMainWindow(); w && w->isVisible()) {
            // Counted while the window is up and before it is closed, so a warning that came only
            // later would not be included.
            boxesBeforeWindow = dialogs.shown.size();
            w->close();
        }
    });
    EXPECT_EQ(app::run(*qApp), 0);
    EXPECT_EQ(boxesBeforeWindow, 1u);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // A Message, not an Error: mode 0644 lets the group and others read the file, which is worth a
    // warning but does not stop the start.
    EXPECT_EQ(dialogs.shown[0].kind, ShownBox::Message);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("注意"));
    EXPECT_TRUE(dialogs.shown[0].text.contains(db.path() + QStringLiteral(" 的權限是 644"))) << dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("check --repair")));
}

TEST(StartUp, ShowsMainWindowCentredAndClosingItEndsWithZero) {
    TempDatabase db;
    ScriptedDialogs dialogs;
    QString caption;
    QPoint centre, screenCentre;
    bool pickersHidden = false;
    const Watchdog watchdog;
    // Everything about the living window is copied here, because it no longer exists once app::run
    // has returned.
    QTimer::singleShot(0, [&] {
        QWidget* w = findMainWindow();
        if (!w || !w->isVisible())
            return;  // the watchdog ends the loop and the checks below fail
        // Both number pickers exist from the start, hidden.
        pickersHidden = pools::hname3select() && pools::hname4select()
                        && !pools::hname3select()->isVisible() && !pools::hname4select()->isVisible();
        caption = w->windowTitle();
        // The frame is included in this centre. The check below adds the distances across and
        // down: 4 and 4 make 8 and pass, 5 and 4 make 9 and fail.
        centre = w->frameGeometry().center();
        screenCentre = w->screen()->availableGeometry().center();
        w->close();
    });
    const int status = app::run(*qApp);
    QApplication::processEvents();

    EXPECT_EQ(status, 0);
    EXPECT_EQ(caption, QStringLiteral("hmain"));
    EXPECT_TRUE(pickersHidden);
    EXPECT_EQ(pools::hname3select(), nullptr);  // gone with the program's end
    EXPECT_EQ(pools::hname4select(), nullptr);
    // Placed before it is shown, when its frame is not yet known: centred within the frame's width.
    EXPECT_LE((centre - screenCentre).manhattanLength(), 8);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(findMainWindow(), nullptr);  // destroyed on the way out
}

}  // namespace
