// The main window and the way its menu opens work windows.
#include "app/umain.h"
#include "app/workwindow.h"
#include "data/udatamodule1.h"
#include "engine/error.h"
#include "support/scripted_dialogs.h"
#include "support/temp_database.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testing_support::ScriptedDialogs;
using testing_support::ShownBox;
using testing_support::TempDatabase;

// Builds the real main window, triggers its menu commands and looks at what opens, what is
// reported and what is left afterwards. Opening a work window blocks in a nested event loop until
// that window closes. The tests therefore queue a zero-delay timer first, which fires inside that
// loop, inspects the active modal widget and closes it. Message boxes are read from the scripted
// dialogs' list, and the tests that use real work windows hand the data module to the main window
// before triggering a command.
TEST(Thmain, CaptionSizeBorderAndMenu) {
    app::Thmain hmain;
    hmain.show();
    // Lets the events queued by show() be handled before sizes and flags are read.
    QApplication::processEvents();

    EXPECT_EQ(hmain.windowTitle(), QStringLiteral("hmain"));
    EXPECT_EQ(hmain.centralWidget()->size(), QSize(792, 546));
    EXPECT_EQ(hmain.minimumSize(), hmain.maximumSize()) << "the border is fixed";
    const Qt::WindowFlags flags = hmain.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(hmain.font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(hmain.font().pointSize(), 8);

    auto* menu = hmain.findChild<QMenuBar*>(QStringLiteral("MainMenu1"));
    ASSERT_NE(menu, nullptr);
    // "aaa" as before, then the billing menu (its commands: payments/billing_windows_test.cpp)
    // the books' menu (tests/books/expense_window_test.cpp) and the change log's menu.
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("aaa"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("收費"));
    EXPECT_EQ(menu->actions()[2]->text(), QStringLiteral("帳務"));
    EXPECT_EQ(menu->actions()[3]->text(), QStringLiteral("紀錄"));
    auto* n1 = hmain.findChild<QMenu*>(QStringLiteral("N1"));
    ASSERT_NE(n1, nullptr);
    const QList<QAction*> commands = n1->actions();
    ASSERT_EQ(commands.size(), 3);
    EXPECT_EQ(commands[0]->objectName(), QStringLiteral("N2"));
    EXPECT_EQ(commands[0]->text(), QStringLiteral("房屋資料"));
    EXPECT_EQ(commands[1]->objectName(), QStringLiteral("N3"));
    EXPECT_EQ(commands[1]->text(), QStringLiteral("停車場管理"));
    EXPECT_EQ(commands[2]->objectName(), QStringLiteral("N4"));
    EXPECT_EQ(commands[2]->text(), QStringLiteral("繳費"));
    for (QAction* command : commands)
        EXPECT_TRUE(command->isEnabled()) << command->objectName().toStdString();

    // "MS Sans Serif" is not installed here: it must come out as a plain sans serif.
    EXPECT_TRUE(QFont::substitutes(QStringLiteral("MS Sans Serif")).contains(QFontInfo(hmain.font()).family(), Qt::CaseInsensitive))
        << QFontInfo(hmain.font()).family().toStdString();

    // DALOU_SHOTS=<folder> keeps a picture of the window for a look by eye.
    if (const QString shots = qEnvironmentVariable("DALOU_SHOTS"); !shots.isEmpty())
        hmain.grab().save(shots + QStringLiteral("/hmain.png"));
}

// The factory throws before any dialog exists, and nothing here catches it, so an exception
// leaving openWorkWindow would fail the test.
TEST(OpenWorkWindow, AWindowThatCannotBeCreatedIsReportedAndTheOwnerStaysUsable) {
    ScriptedDialogs dialogs;
    app::Thmain hmain;
    hmain.show();

    // The return type has to be written out: a body that only throws would be deduced as returning
    // void.
    app::openWorkWindow(&hmain, []() -> std::unique_ptr<QDialog> {
        throw engine::Error(QStringLiteral("找不到資料表：house10.DB"));
    });

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, ShownBox::Error);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("找不到資料表：house10.DB"));
    EXPECT_TRUE(hmain.isEnabled());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(hmain.findChildren<QDialog*>().isEmpty()) << "no window remains";
}

TEST(OpenWorkWindow, ShowsModallyAndFreesTheWindowWhateverTheResult) {
    app::Thmain hmain;
    hmain.show();
    for (int result : {QDialog::Accepted, QDialog::Rejected}) {
        // QPointer turns null when its dialog is deleted, so it serves both to recognise the modal
        // window and to prove afterwards that it was freed.
        QPointer<QDialog> opened;
        bool wasModal = false;
        // Must be queued before the call below, which returns only once the dialog is done.
        // Capturing by reference is fine because the timer fires while this round's locals are
        // still alive.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            wasModal = modal && modal == opened;
            if (opened)
                opened->done(result);
        });
        app::openWorkWindow(&hmain, [&] {
            auto w = std::make_unique<QDialog>(&hmain);
            // The plain pointer is noted before ownership passes to the caller. The dialog is also
            // a child of hmain, which is still alive at the check below, so a null pointer there
            // means it was freed on closing and not along with its parent.
            opened = w.get();
            return w;
        });
        EXPECT_TRUE(wasModal);
        EXPECT_TRUE(opened.isNull()) << "freed after closing with result " << result;
    }
}

TEST(Thmain, EachCommandOpensAFreshWindowModallyAndFreesIt) {
    TempDatabase db;
    ScriptedDialogs dialogs;
    data::TDataModule1 module(db.session());
    app::Thmain hmain;
    hmain.setDataModule(&module);
    hmain.show();

    struct Command { QAction* action; const char* caption; };
    // The captions are those of the opened windows and can differ from the menu texts: N4 reads 繳費
    // in the menu but opens 繳款單據.
    for (const Command& c : {Command{hmain.N2, "房屋資料"}, Command{hmain.N3, "停車場管理"},
                            Command{hmain.N4, "繳款單據"}}) {
        for (int round = 0; round < 2; ++round) {  // chosen again: a new window each time
            SCOPED_TRACE(c.caption);
            QPointer<QWidget> opened;
            QString caption;
            QTimer::singleShot(0, [&] {
                opened = QApplication::activeModalWidget();
                if (opened) {
                    // The caption is copied before close(), since the window is gone by the time
                    // trigger() returns. If no window opens, it stays empty and the comparison
                    // fails.
                    caption = opened->windowTitle();
                    opened->close();
                }
            });
            c.action->trigger();
            EXPECT_EQ(caption, QString::fromUtf8(c.caption));
            EXPECT_TRUE(opened.isNull()) << "freed when closed";
        }
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

// Chooses N4 from inside the nested loop of the window N2 opened. The title of the active window
// must not change, and only one dialog may exist under the main window.
TEST(Thmain, ACommandGivenWhileAWorkWindowIsOpenDoesNothing) {
    TempDatabase db;
    ScriptedDialogs dialogs;
    data::TDataModule1 module(db.session());
    app::Thmain hmain;
    hmain.setDataModule(&module);
    hmain.show();

    QString first, afterSecond;
    int windows = 0;
    QTimer::singleShot(0, [&] {
        QWidget* house = QApplication::activeModalWidget();
        if (!house)
            return;
        first = house->windowTitle();
        // The accessibility interface triggers a command past the modal block, as this does.
        hmain.N4->activate(QAction::Trigger);
        afterSecond = QApplication::activeModalWidget()->windowTitle();
        // Counted before the house window closes. findChildren searches the whole tree below
        // hmain, so a dialog parented to another child would count too.
        windows = int(hmain.findChildren<QDialog*>().size());
        house->close();
    });
    hmain.N2->trigger();
    EXPECT_EQ(first, QStringLiteral("房屋資料"));
    EXPECT_EQ(afterSecond, QStringLiteral("房屋資料"));
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(hmain.findChildren<QDialog*>().isEmpty());
}

TEST(Thmain, N4WithTheReceiptsTableMissingReportsItAndTheMainWindowStaysUsable) {
    TempDatabase db;
    // The table goes before the data module is made, so the module and the window only ever meet a
    // database without it.
    db.sql(QStringLiteral("drop table house10"));
    ScriptedDialogs dialogs;
    data::TDataModule1 module(db.session());
    app::Thmain hmain;
    hmain.setDataModule(&module);
    hmain.show();

    bool modalSeen = false;
    // Expected to find nothing. Should a window open after all, this closes it, so the test fails
    // on modalSeen and does not hang in the modal loop.
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            modalSeen = true;
            w->close();
        }
    });
    hmain.N4->trigger();
    // With no window opened, no nested loop need have run the timer. Running it here makes the
    // modalSeen check mean something, and does so while the captured variable still exists.
    QApplication::processEvents();

    EXPECT_FALSE(modalSeen);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, ShownBox::Error);
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("house10"), Qt::CaseInsensitive));
    EXPECT_TRUE(hmain.isEnabled());
    // The command itself must stay available too, so that the operator can choose it again after
    // the error.
    EXPECT_TRUE(hmain.N4->isEnabled());
    EXPECT_TRUE(hmain.findChildren<QDialog*>().isEmpty()) << "no window remains";
}

}  // namespace
