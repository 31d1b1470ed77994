// The first start after installing: with no alias file and no database file, the program
// offers to create the database (empty or a demo), says where it will be, and goes on to the
// main window; or ends when the operator says so.
#include "app/firststart.h"
#include "app/startup.h"
#include "engine/knownfiles.h"
#include "support/leftover_files.h"
#include "support/scripted_dialogs.h"
#include "support/temp_database.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testing_support::ScriptedDialogs;
using testing_support::TempDatabase;

// The timer callback in runAnswering fills this while the program runs, and the tests read it
// after the run has ended. The defaults mean that nothing was seen: an empty path says that no
// visible window named hfirststart came up, which two of the tests below rely on.
struct Seen {
    QString path;          // the path the offer showed
    // Tells something only when path is not empty, as it also stays false when there was no offer.
    bool escapeClosed = false;
    bool mainWindowShown = false;
};

// Plays the operator: answers the offer with the named button (after trying Escape), then
// closes the main window when it comes up. Gives up after ten seconds.
Seen runAnswering(const char* button) {
    Seen seen;
    QTimer operatorTimer;
    int ticks = 0;
    QObject::connect(&operatorTimer, &QTimer::timeout, [&] {
        // At 20 ms a tick, 500 ticks are ten seconds. The condition stays true from then on, so
        // each later tick asks for the end again. The status 99 marks the timeout and is checked
        // after the run.
        if (++ticks > 500) {
            QCoreApplication::exit(99);
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            return;
        }
        // The list is a snapshot of plain pointers and also holds hidden windows, hence the
        // visibility test. Each tick acts on one window and returns at once, because a click or a
        // close may destroy widgets that are still in the list.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (w->objectName() == QLatin1String("hfirststart")) {
                seen.path = w->findChild<QLabel*>("lblpath")->text();
                // The key is delivered before keyClick returns, so visibility can be read on the
                // next line. The button is clicked only if the window withstood Escape.
                QTest::keyClick(w, Qt::Key_Escape);
                seen.escapeClosed = !w->isVisible();
                if (w->isVisible())
                    w->findChild<QPushButton*>(button)->click();
                return;
            }
            if (w->objectName() == QLatin1String("hmain")) {
                seen.mainWindowShown = true;
                w->close();
                return;
            }
        }
    });
    operatorTimer.start(20);
    // Blocks until the program ends. The timer was started before it and fires in whatever event
    // loop the program is running, the offer's own included.
    const int status = app::run(*qApp);
    QApplication::processEvents();
    EXPECT_NE(status, 99) << "the run did not end";
    // The status must agree with what was seen: 0 after a main window that was closed, 1 when none
    // came up, whether the operator quit or an error stopped the start.
    if (!seen.mainWindowShown)
        EXPECT_EQ(status, 1);
    else
        EXPECT_EQ(status, 0);
    return seen;
}

TEST(FirstStart, OffersToCreateTheDatabaseAndSaysWhereItIs) {
    if (!TempDatabase::testServer().isEmpty())
        GTEST_SKIP() << "about the SQLite file";
    struct Case {
        const char* button;
        bool created;
        int units;  // rows of house1 afterwards
    } cases[] = {
        {"btnempty", true, 0},
        {"btndemo", true, app::kFirstStartDemoUnits},
        {"btnquit", false, 0},
    };
    // Each answer gets its own temporary database, whose file is deleted to make the computer look
    // newly installed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        TempDatabase tdb;
        const QString file = tdb.path();
        ASSERT_TRUE(QFile::remove(file));
        // With the list left in place, the missing file would count as a lost database and give an
        // error instead of an offer, as the test of a database that is gone shows.
        QFile::remove(engine::knownfiles::listPath());  // the fixture's database was never here
        ScriptedDialogs dialogs;

        const Seen seen = runAnswering(c.button);

        EXPECT_EQ(seen.path, file);
        EXPECT_FALSE(seen.escapeClosed);
        // The window and the file go together: both exist after "btnempty" and "btndemo", and
        // neither after "btnquit".
        EXPECT_EQ(seen.mainWindowShown, c.created);
        EXPECT_EQ(QFile::exists(file), c.created);
        EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(u'\n').toStdString();
        if (!c.created)
            continue;
        EXPECT_EQ(tdb.scalar("select count(*) from house1").toInt(), c.units);
        // A demo says it is one wherever the community's name shows.
        if (c.units > 0) {
            EXPECT_TRUE(tdb.scalar("select F001 from house6").startsWith(QStringLiteral("【示範】")));
            EXPECT_EQ(tdb.scalar("select count(*) from house1 where A002 not like '【示範】%'").toInt(), 0);
        }
    }
}

TEST(FirstStart, SideFilesOfAnEarlierDatabaseAreMovedAsideAndSaid) {
    if (!TempDatabase::testServer().isEmpty())
        GTEST_SKIP() << "about the SQLite file";
    // These are the names SQLite gives to its write-ahead log, shared-memory index and rollback
    // journal. Left beside a new database of the same name, they could be taken for its own.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        SCOPED_TRACE(suffix);
        TempDatabase tdb;
        const QString file = tdb.path();
        ASSERT_TRUE(QFile::remove(file));
        QFile::remove(engine::knownfiles::listPath());
        const QByteArray left = testing_support::leaveSideFile(file, QString::fromLatin1(suffix));
        ScriptedDialogs dialogs;

        const Seen seen = runAnswering("btnempty");

        EXPECT_TRUE(seen.mainWindowShown);
        const QStringList moved = QFileInfo(file).dir().entryList({QFileInfo(file).fileName() + ".leftover-*"}, QDir::Files);
        ASSERT_EQ(moved.size(), 1);
        EXPECT_EQ(testing_support::fileContents(QFileInfo(file).dir().filePath(moved[0])), left);
        // Contents are compared, not existence, because SQLite may by now have made a side file of
        // its own under the same name.
        EXPECT_NE(testing_support::fileContents(file + QLatin1String(suffix)), left);
        ASSERT_EQ(dialogs.texts().size(), 1);
        EXPECT_TRUE(dialogs.texts()[0].contains(moved[0])) << dialogs.texts()[0].toStdString();
        EXPECT_EQ(tdb.scalar("PRAGMA integrity_check"), QStringLiteral("ok"));
        EXPECT_EQ(tdb.scalar("select count(*) from house1").toInt(), 0);
    }
}

TEST(FirstStart, ADatabaseThatWasHereAndIsGoneIsAnErrorNotAFirstStart) {
    if (!TempDatabase::testServer().isEmpty())
        GTEST_SKIP() << "about the SQLite file";
    TempDatabase tdb;  // made on this computer
    const QString file = tdb.path();
    // The known-files list is deliberately kept here, unlike in the tests above. That entry is
    // what tells a lost database from a first start.
    ASSERT_TRUE(QFile::rename(file, file + ".moved"));
    ScriptedDialogs dialogs;

    const Seen seen = runAnswering("btnempty");

    EXPECT_TRUE(seen.path.isEmpty()) << "the first-start window was offered";
    EXPECT_FALSE(seen.mainWindowShown);
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].contains(file)) << dialogs.texts()[0].toStdString();
}

TEST(FirstStart, AnExistingDatabaseIsOpenedWithoutAnOffer) {
    TempDatabase tdb;
    ScriptedDialogs dialogs;
    // Had an offer come up, "btnquit" would have ended the run without a main window, so the
    // checks below would fail.
    const Seen seen = runAnswering("btnquit");
    EXPECT_TRUE(seen.path.isEmpty());
    EXPECT_TRUE(seen.mainWindowShown);
    EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
