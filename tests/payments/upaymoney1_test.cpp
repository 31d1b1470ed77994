// The receipts window: two grids, items editable, receipts read-only.
#include "support/scripted_dialogs.h"
#include "support/temp_database.h"

#include "engine/dataset.h"
#include "payments/upaymoney1.h"
#include "ui/celleditor.h"
#include "ui/datasetmodel.h"
#include "ui/dbgrid.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using engine::Mode;

// Fixture that drives the window by simulated keys. A test fills the tables through separate
// datasets first, then open() builds the window on the same database and looks up both grids.
// key() and type() act on whatever has the focus, and storedItems() asks the database itself, so a
// row still being edited in the window is not mistaken for a stored one.
class ReceiptsTest : public ::testing::Test {
protected:
    // For n = 3 the receipts are numbered 1 to 3, dated 94年6月1日 to 94年6月3日, for units A-1 to A-3.
    void addReceipts(int n) {
        engine::Dataset receipts(tdb.db(), "house10.DB");
        receipts.open();
        for (int i = 1; i <= n; ++i) {
            receipts.append();
            receipts.setText("J001", QString::number(i));
            receipts.setText("J002", QStringLiteral("94年6月%1日").arg(i));
            receipts.setText("J003", QStringLiteral("A-%1").arg(i));
            receipts.post();
        }
    }
    // K002 is not set here; it is the column the refusal test types into.
    void addItems(int n) {
        engine::Dataset items(tdb.db(), "house11.db");
        items.open();
        for (int i = 1; i <= n; ++i) {
            items.append();
            items.setText("K001", QString::number(i));
            items.setText("K007", QStringLiteral("管理費"));
            items.post();
        }
    }
    // It returns void because the ASSERT macros require it; a failed one leaves open() but not the
    // calling test.
    void open() {
        window = std::make_unique<payments::Thpaymoney1>(tdb.session());
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        // The window must be active, or focusWidget() could be null and the keys would have no
        // target.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        items = window->findChild<ui::DBGrid*>("DBGrid1");
        receipts = window->findChild<ui::DBGrid*>("DBGrid2");
        ASSERT_TRUE(items && receipts);
        QApplication::processEvents();
    }
    // The grids die with the window, so items and receipts must not be used until open() has set
    // them again.
    void close() {
        window->close();
        window.reset();
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
    void key(Qt::Key k) {
        QTest::keyClick(focus(), k);
        QApplication::processEvents();
    }
    // The focus is looked up for each character, because the first one can open a cell editor that
    // takes the focus. Key_unknown with a text lets characters without a key code, such as 二, be
    // sent.
    void type(const QString& text) {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, focus(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QApplication::processEvents();
    }
    int storedItems() { return tdb.scalar("select count(*) from house11").toInt(); }

    testing_support::TempDatabase tdb;
    testing_support::ScriptedDialogs boxes;
    // Declared after the database and the dialogs, so it is destroyed before them.
    std::unique_ptr<payments::Thpaymoney1> window;
    ui::DBGrid* items = nullptr;
    ui::DBGrid* receipts = nullptr;
};

TEST_F(ReceiptsTest, TheWindowAndItsTwoGrids) {
    open();
    EXPECT_EQ(window->windowTitle(), "繳款單據");
    EXPECT_EQ(window->size(), QSize(899, 526));
    EXPECT_EQ(items->geometry(), QRect(0, 0, 897, 193));
    EXPECT_EQ(receipts->geometry(), QRect(0, 218, 545, 279));

    const ui::DatasetModel* im = items->datasetModel();
    ASSERT_EQ(im->columnCount(), 14);
    // The number is padded to three digits: column 0 is K001, column 13 is K014.
    for (int c = 0; c < 14; ++c)
        EXPECT_EQ(im->fieldDef(c)->name, QStringLiteral("K%1").arg(c + 1, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(im->headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(), "           科目名稱");
    EXPECT_FALSE(items->isReadOnly());
    EXPECT_FALSE(items->alwaysShowEditor());
    // The focus may sit on the grid or on a child of it, such as a cell editor.
    EXPECT_TRUE(items->isAncestorOf(focus()) || focus() == items);  // first in the tab order

    const ui::DatasetModel* rm = receipts->datasetModel();
    ASSERT_EQ(rm->columnCount(), 5);
    EXPECT_EQ(rm->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "單據流水號");
    EXPECT_EQ(rm->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), "承租人");
    EXPECT_TRUE(receipts->isReadOnly());
    EXPECT_EQ(receipts->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_FALSE(receipts->showGrid());
    // Tab skips this grid; the test that moves through the receipts focuses it with setFocus().
    EXPECT_FALSE(receipts->focusPolicy() & Qt::TabFocus);
}

TEST_F(ReceiptsTest, EmptyTablesGiveTwoEmptyGridsAndAFirstItemCanBeAdded) {
    open();
    EXPECT_EQ(items->datasetModel()->rowCount(), 0);
    EXPECT_EQ(receipts->datasetModel()->rowCount(), 0);
    type("1");  // K001, the receipt number
    EXPECT_EQ(items->dataset()->mode(), Mode::Insert);
    key(Qt::Key_Tab);
    type("2");  // K002
    key(Qt::Key_Down);  // moving on stores the item
    EXPECT_EQ(storedItems(), 1);
    // In SQL a null operand makes the whole || result null, so 1/2 proves both columns were
    // stored.
    EXPECT_EQ(tdb.scalar("select K001 || '/' || K002 from house11"), "1/2");
    EXPECT_EQ(tdb.scalar("select count(*) from house10"), "0");
}

TEST_F(ReceiptsTest, MovingThroughTheReceiptsNeverChangesTheItems) {
    addReceipts(3);
    addItems(2);
    open();
    engine::Dataset* itemList = items->dataset();
    // Off the first row, so a jump back to the top would be noticed.
    itemList->next();
    const int itemRow = itemList->currentRow();
    receipts->setFocus();
    QApplication::processEvents();
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(receipts->dataset()->currentRow(), 2);
    EXPECT_EQ(itemList->currentRow(), itemRow);
    EXPECT_EQ(items->datasetModel()->rowCount(), 2);
    EXPECT_EQ(itemList->mode(), Mode::Browse);
    // Nothing can be typed, added or deleted there.
    type("9");
    key(Qt::Key_Insert);
    // From the last row this key starts a new row in the items grid; here it must not.
    key(Qt::Key_Down);
    EXPECT_EQ(receipts->dataset()->mode(), Mode::Browse);
    EXPECT_EQ(receipts->datasetModel()->rowCount(), 3);
    EXPECT_EQ(tdb.scalar("select count(*) from house10"), "3");
}

TEST_F(ReceiptsTest, ItemsSurviveClosingAndReopeningAnUnstoredOneDoesNot) {
    addItems(1);
    open();
    key(Qt::Key_Down);  // past the last row: a new item
    type("5");
    key(Qt::Key_Down);  // stored; another new one starts
    type("6");          // typed but never stored
    close();
    // One row from addItems() plus the 5; the 6 was dropped on closing.
    EXPECT_EQ(storedItems(), 2);

    open();
    EXPECT_EQ(items->datasetModel()->rowCount(), 2);
    EXPECT_EQ(items->datasetModel()->textAt(1, 0), "5");
}

TEST_F(ReceiptsTest, ANonNumberInTheItemNumberIsRefusedWithoutLosingTheRow) {
    addItems(1);
    open();
    // Columns count from 0.
    items->setSelectedColumn(1);  // K002
    type("二");
    key(Qt::Key_Down);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, testing_support::ShownBox::Error);
    EXPECT_EQ(items->dataset()->mode(), Mode::Edit);
    ASSERT_TRUE(items->cellEditor());
    EXPECT_EQ(items->cellEditor()->text(), "二");
    EXPECT_EQ(items->dataset()->rowCount(), 1);
    EXPECT_EQ(items->dataset()->text("K001"), "1");
    // Corrected, it is stored.
    key(Qt::Key_Backspace);
    type("2");
    // There is no row above, yet the attempt to move still stores the edit.
    key(Qt::Key_Up);
    EXPECT_EQ(items->dataset()->mode(), Mode::Browse);
    EXPECT_EQ(tdb.scalar("select K002 from house11"), "2");
}

TEST_F(ReceiptsTest, AMissingTableStopsTheWindow) {
    tdb.sql("drop table house11");
    // The constructor itself throws, before any show().
    EXPECT_THROW(payments::Thpaymoney1 w(tdb.session()), engine::Error);
}

}  // namespace
