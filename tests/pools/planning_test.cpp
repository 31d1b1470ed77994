// The planning windows: new rows, refusals, the ten buttons and deleting a number.
#include "pools_fixture.h"
#include "pools/uname3.h"
#include "pools/uname4.h"
#include "ui/celleditor.h"
#include "ui/recordtoolbar.h"
#include "ui/datasetmodel.h"
#include "ui/dbgrid.h"

#include <QLineEdit>
#include <QToolButton>
#include <QtTest/QTest>

namespace pools_test {
namespace {

using pools::kIdle;
using pools::kInUse;
using ui::RecordAction;

// Drives the planning windows for unit numbers (house9) and space numbers (house8) through their
// numbered buttons, then checks the dataset's mode, the dialogs shown and what storage holds.
// Showing a window reads the pool, so rows a test relies on are planned before open(). Deleting a
// number can reach beyond the pool: after a second question it is also emptied in the records that
// hold it. Answers to such questions are queued with dialogs.answer() before the button is
// clicked.
class PlanningTest : public PoolsTest {
protected:
    std::unique_ptr<pools::PlanningWindow> open(bool units) {
        std::unique_ptr<pools::PlanningWindow> w;
        if (units)
            w = std::make_unique<pools::Thname4>(*dm, &*holders);
        else
            w = std::make_unique<pools::Thname3>(*dm);
        w->show();
        return w;
    }
    QToolButton* button(pools::PlanningWindow& w, int n) {
        return w.findChild<QToolButton*>(QStringLiteral("SpeedButton%1").arg(n));
    }
    // The enabled state of SpeedButton1 to SpeedButton9 as a string of 1 and 0.
    QString enabling(pools::PlanningWindow& w) {
        QString s;
        for (int n = 1; n <= 9; ++n)
            s += button(w, n)->isEnabled() ? '1' : '0';
        return s;
    }
};

// One planning window with its pool table and the refusal shown when a row is stored without a
// number.
struct WindowCase {
    bool units;
    const char* table;
    const char* emptyMessage;
};
const WindowCase kWindows[] = {{true, "house9", "戶號未輸入"}, {false, "house8", "車位編號未輸入"}};

TEST_F(PlanningTest, ANewRowIsIdleBeforeTypingAndAnEmptyNumberIsRefused) {
    start();
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.table);
        dialogs.clear();
        auto w = open(c.units);
        engine::Dataset& v = w->poolView();
        button(*w, 1)->click();  // 新增
        ASSERT_EQ(v.mode(), engine::Mode::Insert);
        auto* grid = w->findChild<ui::DBGrid*>("DBGrid1");
        // Column 0 is the number and column 1 the status. The idle word must already be visible in
        // the unsaved row, yet must not count as a change, or an untouched row could not be told
        // from a typed one.
        EXPECT_EQ(grid->datasetModel()->textAt(v.currentRow(), 1), kIdle);
        EXPECT_FALSE(v.isModified());
        EXPECT_TRUE(grid->isColumnReadOnly(1));
        EXPECT_FALSE(grid->isColumnReadOnly(0));

        button(*w, 3)->click();  // 寫入
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, QString::fromUtf8(c.emptyMessage));
        EXPECT_EQ(dialogs.shown[0].caption, "錯誤");
        // A refused store keeps the row open, so the number can be typed in and the same row
        // stored below.
        EXPECT_EQ(v.mode(), engine::Mode::Insert);
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from %1").arg(c.table)), "0");

        // The field is set by index because the number field is named differently in the two
        // tables.
        v.setText(0, "N1");
        button(*w, 3)->click();
        EXPECT_EQ(v.mode(), engine::Mode::Browse);
        EXPECT_EQ(status(c.table, "N1"), kIdle);
    }
}

TEST_F(PlanningTest, NewReplacesAnUnchangedRowAndStopsAtARefusedOne) {
    start();
    auto w = open(true);
    engine::Dataset& v = w->poolView();
    auto* grid = w->findChild<ui::DBGrid*>("DBGrid1");
    button(*w, 1)->click();
    button(*w, 1)->click();
    EXPECT_EQ(v.mode(), engine::Mode::Insert);
    // rowCount() includes the unsaved row, so 1 means that the second click did not add another
    // beside it.
    EXPECT_EQ(v.rowCount(), 1) << "the untouched row was replaced";
    EXPECT_TRUE(dialogs.shown.empty());

    // Typed and then rubbed out: a changed row without a number.
    grid->setFocus();
    // The first key opens the cell editor on the grid. The next key must go to the editor's own
    // key target, since that is where typing now lands.
    QTest::keyClick(grid, Qt::Key_A);
    ASSERT_NE(grid->cellEditor(), nullptr);
    QTest::keyClick(grid->cellEditor()->keyTarget(), Qt::Key_Backspace);
    button(*w, 1)->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"戶號未輸入"});
    EXPECT_EQ(v.rowCount(), 1) << "no second row";
    EXPECT_EQ(v.mode(), engine::Mode::Insert);
    // The text is empty again but the row still counts as changed, so New tries to store it first
    // and stops at the refusal instead of replacing it.
    EXPECT_TRUE(v.isModified());
}

TEST_F(PlanningTest, ButtonsFollowModeAndPosition) {
    start();
    auto w = open(false);
    engine::Dataset& v = w->poolView();
    auto* label = w->findChild<QLabel*>("Label1");
    //                 new edit post cancel delete first prior next last
    EXPECT_EQ(enabling(*w), "110000000") << "empty pool";
    EXPECT_EQ(label->text(), "瀏覽");

    button(*w, 2)->click();  // 修改 on an empty pool starts a new row
    EXPECT_EQ(v.mode(), engine::Mode::Insert);
    EXPECT_EQ(v.text("H002"), kIdle);
    EXPECT_EQ(label->text(), "新增");
    // While inserting, only Edit is disabled; the move buttons stay enabled even though the pool
    // has no other row.
    EXPECT_EQ(enabling(*w), "101111111");

    button(*w, 5)->click();  // 刪除 drops the new row without a question
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(v.rowCount(), 0);
    EXPECT_EQ(label->text(), "瀏覽");

    for (const char* n : {"P1", "P2"}) {
        button(*w, 1)->click();
        v.setText("H001", n);
        button(*w, 3)->click();
    }
    // Activating reads the pool again and puts the cursor on the first row, which is why First and
    // Prior are off in the next check.
    w->FormActivate();
    EXPECT_EQ(enabling(*w), "110010011") << "two rows, just read";
    button(*w, 9)->click();
    // On the last row the pair is reversed: First and Prior are on, Next and Last off.
    EXPECT_EQ(enabling(*w), "110011100");
    button(*w, 2)->click();
    EXPECT_EQ(label->text(), "修改");
    EXPECT_EQ(enabling(*w), "101111100") << "editing the last row: still at the end";
    button(*w, 4)->click();  // 取消
    EXPECT_EQ(label->text(), "瀏覽");
    EXPECT_EQ(enabling(*w), "110011111") << "cancelling re-positions: every move allowed";
    EXPECT_EQ(v.mode(), engine::Mode::Browse);
}

TEST_F(PlanningTest, ShowingTheWindowReadsThePoolAsStored) {
    start();
    auto w = std::make_unique<pools::Thname4>(*dm, nullptr);
    // Stored after the window was built but before it is shown, so the row is seen only if showing
    // does the reading.
    plan("house9", "U1", kIdle);
    w->show();
    EXPECT_EQ(w->poolView().rowCount(), 1);
}

TEST_F(PlanningTest, DeletingASpaceNumberTakesItFromTheFirstRowThatHoldsIt) {
    // A refused first question changes nothing. Yes then No deletes the pool row but leaves the
    // parking rows alone; Yes twice also empties the number in the first of them.
    struct Case {
        std::initializer_list<bool> answers;
        int questions;
        bool poolRowGone;
        bool firstRowEmptied;
    } const cases[] = {
        {{false}, 1, false, false},
        {{true, false}, 2, true, false},
        {{true, true}, 2, true, true},
    };
    for (const Case& c : cases) {
        // The trace number identifies the case: 10, 20 or 21.
        SCOPED_TRACE(c.questions * 10 + c.firstRowEmptied);
        db.sql("delete from house8");
        db.sql("delete from house5");
        plan("house8", "P1", kInUse);
        addParking("P1", "", "first");
        addParking("P1", "", "second");
        // The fixture is started only in the first round. Later rounds keep the same open views
        // while the tables are refilled beneath them.
        if (!dm)
            start();
        // Changed after the shared views were read: the clean-up must not write old values back.
        db.sql("update house5 set E013 = 'first, renewed' where E013 = 'first'");
        dialogs.clear();
        dialogs.answer(c.answers);
        // The parking page's list shows the rows as they were before the delete.
        engine::Dataset& page = *holders->house5;
        // The page is read after the renaming but before the delete, so its copy of the row still
        // holds P1 when that number goes.
        page.refresh();
        ASSERT_TRUE(page.locate("E013", "first, renewed"));
        // No box is on screen while a write transaction is open.
        dialogs.onShow = [this] { EXPECT_EQ(db.db().transactionDepth(), 0); };

        auto w = open(false);
        ASSERT_TRUE(w->poolView().locate("H001", "P1"));
        button(*w, 5)->click();
        dialogs.onShow = nullptr;
        // Editing another field of the row on the page never writes the deleted number back.
        page.edit();
        page.setText("E002", "甲");
        page.post();

        EXPECT_EQ(int(dialogs.shown.size()), c.questions);
        if (c.questions == 2) {
            EXPECT_EQ(dialogs.shown[1].text, "將從停車場移除編號");
        }
        EXPECT_EQ(status("house8", "P1") == "(none)", c.poolRowGone);
        EXPECT_EQ(db.scalar("select E003 from house5 where E013 = 'first, renewed'"), c.firstRowEmptied ? "" : "P1");
        // The second row keeps P1 even after Yes twice, because a space number is removed from one
        // row only.
        EXPECT_EQ(db.scalar("select E003 from house5 where E013 = 'second'"), "P1");
    }
}

TEST_F(PlanningTest, DeletingAUnitNumberCleansTheHouseWindowsLists) {
    plan("house9", "U1", kInUse);
    plan("house9", "U2", kIdle);
    addUnit("20050619120000", "U1");
    addParking("S1", "U1", "a");
    addParking("S2", "U1", "b");
    addParking("S3", "U7", "c");
    start();
    dialogs.onShow = [this] { EXPECT_EQ(db.db().transactionDepth(), 0); };

    // U2 is held by no listed parking row: only the first question.
    dialogs.answer({true, true});
    {
        auto w = open(true);
        ASSERT_TRUE(w->poolView().locate("I001", "U2"));
        button(*w, 5)->click();
    }
    EXPECT_EQ(dialogs.texts(), QStringList{"確定刪除!"});
    EXPECT_EQ(status("house9", "U2"), "(none)");

    dialogs.clear();
    dialogs.answer({true, true});
    {
        auto w = open(true);
        ASSERT_TRUE(w->poolView().locate("I001", "U1"));
        button(*w, 5)->click();
    }
    EXPECT_EQ(dialogs.texts(), (QStringList{"確定刪除!", "將從停車場中移除戶號"}));
    EXPECT_EQ(status("house9", "U1"), "(none)");
    // Unlike a space number, a unit number is emptied in all the parking rows that hold it, here a
    // and b. Row c holds U7 and must keep it, and the unit record's A005 is emptied too.
    EXPECT_EQ(db.scalar("select count(*) from house5 where E004 = 'U1'"), "0");
    EXPECT_EQ(db.scalar("select E004 from house5 where E013 = 'c'"), "U7");
    EXPECT_EQ(db.scalar("select A005 from house1"), "");
}

TEST_F(PlanningTest, WithoutAHouseWindowAUnitNumberIsDeletedAfterOneQuestion) {
    plan("house9", "U1", kInUse);
    addUnit("20050619120000", "U1");
    start();
    dialogs.answer({true, true});
    // With a null holder there are no lists to clean: the pool row goes after one question, and
    // the unit record keeps U1.
    pools::Thname4 w(*dm, nullptr);
    w.show();
    // U1 is the only row, so it is current once the window is shown and needs no locate().
    button(w, 5)->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"確定刪除!"});
    EXPECT_EQ(status("house9", "U1"), "(none)");
    EXPECT_EQ(db.scalar("select A005 from house1"), "U1");
}

}  // namespace
}  // namespace pools_test
