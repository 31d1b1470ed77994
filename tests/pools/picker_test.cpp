// The number pickers as windows: counts, filter, showing and hiding.
#include "pools_fixture.h"

#include "engine/tablecount.h"

#include <QAccessible>
#include <QDialog>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <functional>
#include <QtTest/QTest>

namespace pools_test {
namespace {

using pools::kIdle;
using pools::kInUse;

// Drives the unit and space number pickers as windows over a temporary pool and reads their labels
// and list the way an operator would see them. Each test plans rows in house9 or house8, calls
// start(), then shows a picker through openFor, which selects the idle filter and refreshes the
// counts. Label1 carries the size of the whole pool and Label2 the rows the current filter lists.
// Rows planned after start() reach the labels at the next openFor. The helpers find the widgets by
// object name.
class PickerTest : public PoolsTest {
protected:
    QLabel* label(pools::PickerWindow& p, const char* name) { return p.findChild<QLabel*>(name); }
    // n is 1 for idle, 2 for in use and 3 for every row. A missing button gives null, so the
    // object names are part of what these tests rely on.
    QRadioButton* radio(pools::PickerWindow& p, int n) {
        return p.findChild<QRadioButton*>(QStringLiteral("RadioButton%1").arg(n));
    }
};

TEST_F(PickerTest, CountLabelsOnEveryActivation) {
    // Rows 1 to 5 are idle and 6 to 12 in use, so the three filters must list 5, 7 and 12.
    for (int i = 1; i <= 12; ++i) {
        plan("house9", QStringLiteral("U%1").arg(i), i <= 5 ? kIdle : kInUse);
        plan("house8", QStringLiteral("S%1").arg(i), i <= 5 ? kIdle : kInUse);
    }
    start();
    // The casts give both pointers one common type, which a braced list in a range-for needs.
    for (pools::PickerWindow* p : {static_cast<pools::PickerWindow*>(unitPicker.get()),
                                   static_cast<pools::PickerWindow*>(spacePicker.get())}) {
        SCOPED_TRACE(qPrintable(p->windowTitle()));
        // Before the first openFor no filter is chosen; the idle default comes from opening, not
        // from construction.
        EXPECT_FALSE(radio(*p, 1)->isChecked() || radio(*p, 2)->isChecked() || radio(*p, 3)->isChecked());
        EXPECT_EQ(p->poolView().recordCount(), 12) << "no button selected lists every row";

        p->openFor(holders->target(p->pool().callerCodes.front()), nullptr);
        EXPECT_TRUE(radio(*p, 1)->isChecked());
        EXPECT_EQ(label(*p, "Label1")->text(), "全部12筆");
        EXPECT_EQ(label(*p, "Label2")->text(), "目前5筆");

        radio(*p, 2)->click();
        EXPECT_EQ(label(*p, "Label2")->text(), "目前7筆");
        radio(*p, 3)->click();
        // text() returns a copy, so replace() only builds the expected string, 全部12筆 becoming
        // 目前12筆, and leaves Label1 as it is.
        EXPECT_EQ(label(*p, "Label2")->text(), label(*p, "Label1")->text().replace("全部", "目前"));

        // Left on 使用中 and shown again: 閒置 again, counts as at first.
        radio(*p, 2)->click();
        p->SpeedButton10Click();
        EXPECT_FALSE(p->isVisible());
        p->openFor(holders->target(p->pool().callerCodes.front()), nullptr);
        EXPECT_TRUE(radio(*p, 1)->isChecked());
        EXPECT_EQ(label(*p, "Label1")->text(), "全部12筆");
        EXPECT_EQ(label(*p, "Label2")->text(), "目前5筆");
        p->SpeedButton10Click();
    }
}

// The counts come from storage's kept counts (a pool longer than one stretch of row ids is
// not counted row by row): they stay exact whatever changes the pool, through the program or
// beside it, and a store that is rolled back leaves them as they were.
TEST_F(PickerTest, CountLabelsStayExactAcrossInsertDeleteStatusChangeAndARolledBackStore) {
    // Rows U1 to U300 are idle and U301 to U400 in use, which gives the first case its 400 and
    // 300.
    db.sql(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 400) "
                          "insert into house9 (I001, I002) select 'U' || i, case when i <= 300 then '閒置' else '使用中' end from n"));
    start();
    engine::Database& storage = dm->session().database(engine::kMainAlias);
    // The cases build on each other and must run in this order: each pair of figures is what the
    // earlier changes left plus its own. Idle goes 300, 301 with U401, 300 without U1, 299 once U2
    // is in use, and ends at 298 with U4.
    const struct {
        const char* what;
        std::function<void()> change;
        int all, idle;
    } cases[] = {
        {"as planned", [] {}, 400, 300},
        {"a number added with blanks round its status",
         [&] { db.sql(QStringLiteral("insert into house9 (I001, I002) values ('U401', ' 閒置　')")); }, 401, 301},
        {"an idle number deleted", [&] { db.sql(QStringLiteral("delete from house9 where I001 = 'U1'")); }, 400, 300},
        {"a number put to use", [&] { db.sql(QStringLiteral("update house9 set I002 = '使用中' where I001 = 'U2'")); }, 400, 299},
        {"a status rewritten with the same word", [&] { db.sql(QStringLiteral("update house9 set I002 = '閒置 ' where I001 = 'U3'")); },
         400, 299},
        {"a store of the program, rolled back",
         [&] {
             // The transaction goes out of scope at the end of the lambda without a commit, so
             // both the added U999 and the deletion of U5 are undone.
             engine::Transaction tx(storage);
             engine::Dataset pool(storage, QStringLiteral("house9.DB"));
             pool.open();
             pool.append();
             pool.setText(QStringLiteral("I001"), QStringLiteral("U999"));
             pool.setText(QStringLiteral("I002"), kIdle);
             pool.post();
             // 400 stored rows plus the uncommitted U999. A failing ASSERT here leaves only the
             // lambda; the loop still goes on to the label checks.
             ASSERT_EQ(engine::storedRowCount(storage, u"house9.DB"), 401) << "inside the transaction it counts";
             storage.exec(QStringLiteral("DELETE FROM house9 WHERE I001 = 'U5'"));
         },
         400, 299},
        {"a store of the program, kept",
         [&] {
             engine::Dataset pool(storage, QStringLiteral("house9.DB"));
             pool.open();
             // The edit below acts on the current row, so it must not run unless U4 was found.
             ASSERT_TRUE(pool.locate(QStringLiteral("I001"), QStringLiteral("U4")));
             pool.edit();
             pool.setText(QStringLiteral("I002"), kInUse);
             pool.post();
         },
         400, 298},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        unitPicker->openFor(holders->target(unitPicker->pool().callerCodes.front()), nullptr);
        EXPECT_EQ(label(*unitPicker, "Label1")->text(), QStringLiteral("全部%1筆").arg(c.all));
        EXPECT_EQ(label(*unitPicker, "Label2")->text(), QStringLiteral("目前%1筆").arg(c.idle));
        // Counting the rows directly ties the expected figure to the table itself, not just to the
        // label.
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from house9")).toInt(), c.all) << "as storage holds it";
        unitPicker->SpeedButton10Click();
    }
}

TEST_F(PickerTest, StatusesStoredWithBlanksAreListedUnderTheirWord) {
    // Files written by older programs may hold statuses with blanks around them; storage is
    // asked only for the rows of the selected word, and must not lose these.
    const QString statuses[] = {"閒置", " 閒置", "閒置\t", "\u3000閒置\u3000", "\n使用中", "使用中  ", "使用中",
                                "閒置中", "", "使用"};
    // Entries 0 to 3 are idle once the blanks are trimmed, including tab and ideographic space,
    // and 4 to 6 are in use. The last three are neither word: 閒置中 and 使用 show that only the whole
    // word matches.
    for (int i = 0; i < 10; ++i) {
        plan("house9", QStringLiteral("U%1").arg(i), statuses[i]);
        plan("house8", QStringLiteral("S%1").arg(i), statuses[i]);
    }
    start();
    for (pools::PickerWindow* p : {static_cast<pools::PickerWindow*>(unitPicker.get()),
                                   static_cast<pools::PickerWindow*>(spacePicker.get())}) {
        SCOPED_TRACE(qPrintable(p->windowTitle()));
        p->openFor(holders->target(p->pool().callerCodes.front()), nullptr);
        EXPECT_EQ(label(*p, "Label1")->text(), "全部10筆");
        EXPECT_EQ(label(*p, "Label2")->text(), "目前4筆");
        radio(*p, 2)->click();
        EXPECT_EQ(label(*p, "Label2")->text(), "目前3筆");
        radio(*p, 3)->click();
        // 4 and 3 make 7; the three rows with neither word appear only under this button.
        EXPECT_EQ(label(*p, "Label2")->text(), "目前10筆");
        p->SpeedButton10Click();
    }
}

TEST_F(PickerTest, ARadioButtonChosenThroughTheAccessibilityInterfaceFiltersAsAClickDoes) {
    for (int i = 1; i <= 6; ++i)
        plan("house9", QStringLiteral("U%1").arg(i), i <= 2 ? kIdle : kInUse);
    start();
    unitPicker->openFor(holders->target(data::CallerCode::HouseUnitNumber), nullptr);
    // Opening leaves button 1 checked, so the order 2, 3, 1 makes every step a real change of
    // selection.
    const std::pair<int, const char*> choices[] = {{2, "目前4筆"}, {3, "目前6筆"}, {1, "目前2筆"}};
    for (const auto& [button, listed] : choices) {
        SCOPED_TRACE(button);
        QAccessibleActionInterface* act = QAccessible::queryAccessibleInterface(radio(*unitPicker, button))->actionInterface();
        ASSERT_TRUE(act);
        // A Qt button can become checked without emitting clicked, so the list is checked below as
        // well as the button's state.
        act->doAction(act->actionNames().value(0));
        QApplication::processEvents();
        EXPECT_TRUE(radio(*unitPicker, button)->isChecked());
        EXPECT_EQ(label(*unitPicker, "Label2")->text(), QString::fromUtf8(listed));
        // Dropping the two leading characters and the last one turns 目前4筆 into 4, to compare the
        // label with the rows really listed.
        EXPECT_EQ(unitPicker->poolView().recordCount(), QString::fromUtf8(listed).mid(2).chopped(1).toInt());
    }
    unitPicker->SpeedButton10Click();
}

TEST_F(PickerTest, ShowingAgainReadsNumbersStoredElsewhere) {
    plan("house8", "S1", kIdle);
    start();
    spacePicker->openFor(holders->target(data::CallerCode::ParkingSpace), nullptr);
    EXPECT_EQ(label(*spacePicker, "Label1")->text(), "全部1筆");
    spacePicker->hide();
    // Stored while the picker is hidden, so only a fresh read at the next opening can bring the
    // count to 2.
    plan("house8", "S2", kIdle);
    spacePicker->openFor(holders->target(data::CallerCode::ParkingSpace), nullptr);
    EXPECT_EQ(label(*spacePicker, "Label1")->text(), "全部2筆");
    EXPECT_EQ(label(*spacePicker, "Label2")->text(), "目前2筆");
}

TEST_F(PickerTest, CloseButtonAndCloseBoxHideAndHandBackNothing) {
    plan("house8", "S1", kIdle);
    addParking("", "");
    start();
    pools::Thname3select* p = spacePicker.get();
    EXPECT_EQ(pools::hname3select(), p);
    EXPECT_EQ(pools::hname4select(), unitPicker.get());
    EXPECT_FALSE(p->isVisible()) << "created hidden";

    p->openFor(holders->target(data::CallerCode::HouseParkingSpace), nullptr);
    EXPECT_EQ(data::handOff().PickerCaller, data::CallerCode::HouseParkingSpace);
    p->findChild<QToolButton*>("SpeedButton10")->click();
    EXPECT_FALSE(p->isVisible());
    // Opening the same pointer again works only because closing hides the window; a picker deleted
    // on close would leave p dangling.
    p->openFor(holders->target(data::CallerCode::HouseParkingSpace), nullptr);
    p->close();
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(pools::hname3select(), p) << "hidden, never destroyed";
    // S1 was listed and the holder had a free record, so a pick was possible; neither way of
    // closing may start an edit, leave a mark or touch the status.
    EXPECT_EQ(holders->house5->mode(), engine::Mode::Browse);
    EXPECT_FALSE(p->hasPendingMark());
    EXPECT_EQ(status("house8", "S1"), kIdle);
}

TEST_F(PickerTest, UsableWhileTheCallerIsAModalWindow) {
    plan("house8", "S1", kIdle);
    addParking("", "");
    start();
    QDialog caller;
    caller.resize(200, 100);
    bool clicked = false;
    // The timer fires inside the event loop of exec() below, when the caller is already modal;
    // opening the picker before exec() would not test the blocking.
    QTimer::singleShot(0, &caller, [&] {
        spacePicker->openFor(holders->target(data::CallerCode::HouseParkingSpace), &caller);
        // The native window exists only once the picker has been shown, so this has to follow
        // openFor.
        QWindow* w = spacePicker->windowHandle();
        ASSERT_NE(w, nullptr);
        QToolButton* ok = spacePicker->findChild<QToolButton*>("SpeedButton1");
        // A click through the window system, which drops input to windows a modal one blocks.
        QTest::mouseClick(w, Qt::LeftButton, {}, ok->geometry().center());
        // A delivered click runs the pick, which hides the picker; a blocked one would leave it
        // visible and clicked false.
        clicked = !spacePicker->isVisible();
        caller.accept();
    });
    caller.exec();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(holders->house5->text("E003"), "S1");
}

}  // namespace
}  // namespace pools_test
