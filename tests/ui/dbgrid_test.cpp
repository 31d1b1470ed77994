// The grid conventions, one by one, on a grid of three columns: K002 (integer), K005 (text of
// 14 bytes), K014 (text of 4 bytes).
#include "ui_fixture.h"

#include "ui/celleditor.h"
#include "ui/datasetmodel.h"
#include "ui/dbgrid.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QStyle>
#include <QToolButton>

namespace ui_test {
namespace {

using engine::Mode;

// Drives a DBGrid bound to a dataset over house11 and checks what keys, clicks and focus changes
// leave behind. open() stores the rows, builds the grid and gives it the focus; key() and type()
// then send to whichever widget holds the focus, so a test relies on the grid having it. Typing
// passes through three places that the tests tell apart: the cell editor (editorText), the
// dataset's current row (list->text) and the table itself (stored, storedCount). The grid is a
// child of the window, which the fixture destroys before the dataset, so the grid does not outlive
// its data.
class GridTest : public UiFixture {
protected:
    // open({1, 2}) gives the rows (1, d1) and (2, d2) with K014 never set, and row 0 current
    // because addItems ends on first(). The rows are posted before the grid exists, so the grid
    // has no part in storing them.
    void open(std::initializer_list<int> items, bool alwaysShow = true) {
        addItems(items);
        grid = new ui::DBGrid(window.get());
        grid->setObjectName("grid");
        grid->setAlwaysShowEditor(alwaysShow);
        grid->setDataset(list.get(), {"K002", "K005", "K014"});
        show(grid);
        grid->setFocus();
        QApplication::processEvents();
    }
    // The marker text keeps a missing editor apart from an open but empty one, which gives "".
    QString editorText() const {
        ui::CellEditor* e = grid->cellEditor();
        return e ? e->text() : QStringLiteral("<no editor>");
    }
    // Reads through the grid's model, so a test can catch the model and the dataset disagreeing.
    QString cell(int row, int column) const { return grid->datasetModel()->textAt(row, column); }

    ui::DBGrid* grid = nullptr;
};

TEST_F(GridTest, ShowsTitlesWidthsAndTheCurrentRow) {
    open({1, 2});
    auto* model = grid->datasetModel();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "項次");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "銷帳日期");
    // A wider display width makes a wider column (K005 is 9 characters, K014 is 2).
    EXPECT_GT(grid->columnWidth(1), grid->columnWidth(2));
    // A value that fills the display width, a capital and digits as in an ID card number, shows
    // whole: the cell keeps a margin clear on each side of its text and cuts what does not fit.
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    // The sample is nine characters long, the display width of K005. Qt's own item painting insets
    // text by the focus frame margin plus one pixel on both sides, which is what margins adds up.
    EXPECT_GE(grid->columnWidth(1), grid->fontMetrics().horizontalAdvance("W12345678") + margins);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    // The mark in the vertical header follows the current row: row 0 has an icon and row 1 has
    // none.
    EXPECT_FALSE(model->headerData(0, Qt::Vertical, Qt::DecorationRole).isNull());
    EXPECT_TRUE(model->headerData(1, Qt::Vertical, Qt::DecorationRole).isNull());
    // The editor is shown on the current cell at once, nothing typed.
    EXPECT_EQ(editorText(), "1");
    EXPECT_EQ(list->mode(), Mode::Browse);
}

TEST_F(GridTest, TypingIntoABrowsingListMakesAnEditRequest) {
    open({1, 2});
    int beforeEdit = 0;
    list->hooks.beforeEdit = [&](engine::Dataset&) { ++beforeEdit; };
    type("5");
    EXPECT_EQ(list->mode(), Mode::Edit);
    // The count also catches a request made twice for a single key.
    EXPECT_EQ(beforeEdit, 1);
    EXPECT_EQ(editorText(), "5");  // the whole text was selected, so the key replaced it
}

TEST_F(GridTest, TypingIntoAnEmptyListStartsANewRow) {
    open({});
    EXPECT_EQ(grid->cellEditor(), nullptr);  // no row, no cell
    // Column 1 is K005, a text column, so 陳 is a value it can hold; the column can be chosen while
    // there is no row.
    grid->setSelectedColumn(1);
    type("陳");
    EXPECT_EQ(list->mode(), Mode::Insert);
    EXPECT_EQ(list->rowCount(), 1);
    EXPECT_EQ(editorText(), "陳");
}

TEST_F(GridTest, ARefusedEditRequestTypesNothing) {
    open({1});
    // The hook runs while the list is still browsing. Ending it with engine::abort() keeps that
    // mode, and the key that caused the request is dropped too, so the editor shows 1 and not 9.
    list->hooks.beforeEdit = [](engine::Dataset&) { engine::abort(); };
    type("9");
    EXPECT_EQ(list->mode(), Mode::Browse);
    EXPECT_EQ(editorText(), "1");
}

TEST_F(GridTest, MovingToAnotherRowStoresAChangedRow) {
    open({1, 2});
    type("7");
    key(Qt::Key_Down);
    EXPECT_EQ(list->mode(), Mode::Browse);
    EXPECT_EQ(list->currentRow(), 1);
    // The table held 1 and 2. Had the 7 not been stored, the highest K002 would still be 2; the
    // count of 2 below shows that the row was updated and not added.
    EXPECT_EQ(stored("select K002 from house11 order by K002 desc limit 1"), "7");
    EXPECT_EQ(storedCount(), 2);
}

TEST_F(GridTest, MovingAwayFromAnUnchangedNewRowDropsIt) {
    open({1, 2});
    key(Qt::Key_Insert);
    ASSERT_EQ(list->mode(), Mode::Insert);
    // A row being inserted counts in the list at once, while the table still has 2.
    EXPECT_EQ(list->rowCount(), 3);
    key(Qt::Key_Down);
    EXPECT_EQ(list->mode(), Mode::Browse);
    EXPECT_EQ(list->rowCount(), 2);
    EXPECT_EQ(storedCount(), 2);
}

TEST_F(GridTest, ARefusedStoreKeepsTheRowAndTheTyping) {
    open({1, 2});
    // The hook shows its own message and then aborts. The check on boxes.texts() below expects
    // that one text alone, so the grid must not add a box for an abort.
    list->hooks.beforePost = [](engine::Dataset&) {
        ui::dialogs().message(nullptr, "不可以", "錯誤");
        engine::abort();
    };
    type("8");
    key(Qt::Key_Down);
    EXPECT_EQ(list->mode(), Mode::Edit);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(editorText(), "8");
    EXPECT_EQ(boxes.texts(), QStringList{"不可以"});
    EXPECT_EQ(stored("select count(*) from house11 where K002 = 8"), "0");
}

TEST_F(GridTest, DownOnTheLastRowStartsANewRowAtTheEnd) {
    open({1, 2});
    key(Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(list->mode(), Mode::Browse);  // landing on the last row starts nothing
    // Down on the last row starts a row unless that row is itself new and untouched. From two rows
    // the list goes to 3, stays at 3 on the next Down, and reaches 4 once the 3 has been typed and
    // stored.
    key(Qt::Key_Down);
    EXPECT_EQ(list->mode(), Mode::Insert);
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(list->rowCount(), 3);
    key(Qt::Key_Down);  // nothing typed into the new row: no second one
    EXPECT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->mode(), Mode::Insert);
    type("3");
    key(Qt::Key_Down);  // a typed new row is stored and the next one starts
    EXPECT_EQ(storedCount(), 3);
    EXPECT_EQ(list->mode(), Mode::Insert);
    EXPECT_EQ(list->rowCount(), 4);
}

TEST_F(GridTest, TabMovesBetweenCellsAndOutOfTheLastCellStartsANewRow) {
    open({1});
    key(Qt::Key_Tab);
    EXPECT_EQ(grid->selectedColumn(), 1);
    key(Qt::Key_Tab);
    EXPECT_EQ(grid->selectedColumn(), 2);
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so the test sends both.
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->selectedColumn(), 1);
    key(Qt::Key_Tab);
    // Moving between cells of a row is not an edit.
    EXPECT_EQ(list->mode(), Mode::Browse);
    key(Qt::Key_Tab);  // out of the last cell of the last row
    EXPECT_EQ(list->mode(), Mode::Insert);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(grid->selectedColumn(), 0);
    EXPECT_EQ(grid->currentIndex(), grid->datasetModel()->index(1, 0));
    EXPECT_TRUE(grid->isAncestorOf(focus()));  // Tab never left the grid
}

TEST_F(GridTest, TypedTextIsWrittenWhenTheCellIsLeft) {
    open({1});
    grid->setSelectedColumn(1);
    type("abc");
    EXPECT_EQ(list->text("K005"), "d1");  // still only in the editor
    key(Qt::Key_Tab);
    EXPECT_EQ(list->text("K005"), "abc");
    // Leaving the cell writes into the row and not into the table, so the edit is still open.
    EXPECT_EQ(list->mode(), Mode::Edit);
}

TEST_F(GridTest, InsertKeyStartsANewRowBeforeTheCurrentOne) {
    open({1, 2});
    key(Qt::Key_Down);
    key(Qt::Key_Insert);
    EXPECT_EQ(list->mode(), Mode::Insert);
    EXPECT_EQ(list->currentRow(), 1);
    // The new row takes index 1 and pushes the row holding 2 down to index 2.
    EXPECT_EQ(cell(2, 0), "2");
    EXPECT_EQ(editorText(), "");
}

TEST_F(GridTest, EscapeUndoesTheCellThenCancelsTheRow) {
    open({1});
    grid->setSelectedColumn(1);
    type("x");
    key(Qt::Key_Tab);  // K005 := "x", written
    type("zz");
    key(Qt::Key_Escape);  // the typing in K014 goes
    // K014 was never set, so undoing the typing brings back an empty text.
    EXPECT_EQ(editorText(), "");
    EXPECT_EQ(list->mode(), Mode::Edit);
    EXPECT_EQ(list->text("K005"), "x");
    key(Qt::Key_Escape);  // nothing typed in the cell: the row's changes go
    EXPECT_EQ(list->mode(), Mode::Browse);
    EXPECT_EQ(list->text("K005"), "d1");
    // The model must drop the written "x" together with the dataset.
    EXPECT_EQ(cell(0, 1), "d1");
}

TEST_F(GridTest, EscapeOnANewRowMakesItDisappear) {
    open({1});
    key(Qt::Key_Insert);
    type("4");
    // The first Escape takes back the typed 4, the second cancels the row.
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    EXPECT_EQ(list->mode(), Mode::Browse);
    EXPECT_EQ(list->rowCount(), 1);
}

TEST_F(GridTest, CtrlDeleteAsksBeforeDeleting) {
    open({1, 2});
    // The answer is set before the key because the question is asked while the key is being
    // handled.
    boxes.answer({false});
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(storedCount(), 2);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, testing_support::ShownBox::Question);
    EXPECT_EQ(boxes.shown[0].caption, "確認");

    // The same key is pressed again with the other answer, so the answer alone decides whether the
    // row goes.
    boxes.answer({true});
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(storedCount(), 1);
    EXPECT_EQ(list->rowCount(), 1);
    EXPECT_EQ(cell(0, 0), "2");
}

TEST_F(GridTest, LeavingTheGridCancelsAnUnchangedNewRowOnly) {
    open({1});
    key(Qt::Key_Insert);
    after->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(list->mode(), Mode::Browse);
    EXPECT_EQ(list->rowCount(), 1);

    // The second half repeats the first with one difference, the typed 6, which is what keeps the
    // row.
    grid->setFocus();
    key(Qt::Key_Insert);
    type("6");
    after->setFocus();
    QApplication::processEvents();
    // A new row with typing stays open, its typing written into the row, nothing stored.
    EXPECT_EQ(list->mode(), Mode::Insert);
    EXPECT_EQ(list->text("K002"), "6");
    EXPECT_EQ(storedCount(), 1);
    EXPECT_EQ(focus(), after);
}

TEST_F(GridTest, ANonNumberInAnIntegerColumnIsRefusedAndKept) {
    open({1});
    // The editor accepts the x; the number is checked when the cell is left, here by Down.
    type("12x");
    key(Qt::Key_Down);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, testing_support::ShownBox::Error);
    EXPECT_EQ(list->mode(), Mode::Edit);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(editorText(), "12x");
    EXPECT_EQ(storedCount(), 1);
    EXPECT_EQ(stored("select K002 from house11"), "1");
    // Leaving the grid is refused the same way; the operator comes back to the cell.
    boxes.clear();
    after->setFocus();
    QApplication::processEvents();
    QApplication::processEvents();
    // The boxes were cleared just before, so this one comes from the attempt to leave and is not
    // repeated when the focus returns.
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(grid->isAncestorOf(focus()));
    EXPECT_EQ(editorText(), "12x");
}

TEST_F(GridTest, TypingStopsAtTheFieldSize) {
    open({1});
    grid->setSelectedColumn(2);  // K014: 4 bytes
    // The letters a and b take one byte each and 陳 takes two, as in Big5, which fills the 4 bytes;
    // the x would be the fifth. In UTF-8 陳 would take three and not fit.
    type("ab陳x");
    EXPECT_EQ(editorText(), "ab陳");
}

TEST_F(GridTest, ValuesWrittenByRulesShowAtOnce) {
    open({1});
    list->edit();
    list->setText("K002", "42");
    QApplication::processEvents();
    EXPECT_EQ(cell(0, 0), "42");
    // The value was set on the dataset behind the open editor, so the editor has to refresh as
    // well as the cell.
    EXPECT_EQ(editorText(), "42");
    EXPECT_EQ(grid->datasetModel()->data(grid->datasetModel()->index(0, 0), Qt::DisplayRole).toString(), "42");
}

TEST_F(GridTest, ReadOnlyColumnsTakeNoTypingAndTheirButtonReportsTheColumn) {
    open({1});
    grid->setColumnReadOnly(1, true);
    grid->setEditButton(1, true);
    grid->setSelectedColumn(1);
    QSignalSpy clicked(grid, &ui::DBGrid::editButtonClicked);
    type("q");
    EXPECT_EQ(list->mode(), Mode::Browse);
    EXPECT_EQ(editorText(), "d1");
    // A read-only column still gets an editor, since that is where its button lives.
    ASSERT_TRUE(grid->cellEditor());
    QToolButton* dots = grid->cellEditor()->ellipsisButton();
    ASSERT_TRUE(dots->isVisible());
    QTest::mouseClick(dots, Qt::LeftButton);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 1);
    // A handler's engine error is shown, not thrown into the event loop.
    QObject::connect(grid, &ui::DBGrid::editButtonClicked, [&] { list->setText("K002", "x"); });
    QTest::mouseClick(dots, Qt::LeftButton);
    // No box was shown before the second click, so this one is the error from the handler.
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(GridTest, PickListsAreEditableDropDownsOfFifteenRows) {
    open({1});
    QStringList items;
    for (int i = 1; i <= 20; ++i)
        items << QString::number(i);
    grid->setPickList(2, items);
    grid->setSelectedColumn(2);
    ASSERT_TRUE(grid->cellEditor());
    QComboBox* combo = grid->cellEditor()->comboBox();
    ASSERT_TRUE(combo);
    EXPECT_TRUE(combo->isEditable());
    // Twenty items are more than the fifteen visible ones, so the limit matters here.
    EXPECT_EQ(combo->maxVisibleItems(), 15);
    EXPECT_EQ(combo->count(), 20);
    // Choosing an item is typing: an edit request, then the value.
    combo->setCurrentIndex(2);
    // Qt emits textActivated for a choice by the user and not for setCurrentIndex(), so the test
    // emits it itself. Index 2 counts from 0 and is the item "3".
    emit combo->textActivated(combo->currentText());
    EXPECT_EQ(list->mode(), Mode::Edit);
    grid->setSelectedColumn(1);
    EXPECT_EQ(list->text("K014"), "3");
    // Free text stays allowed.
    grid->setSelectedColumn(2);
    type("zz");
    grid->setSelectedColumn(1);
    EXPECT_EQ(list->text("K014"), "zz");
}

TEST_F(GridTest, ADropDownIsBuiltOnlyWhereAPickListIsTypedIn) {
    open({1});
    grid->setPickList(2, {QStringLiteral("a"), QStringLiteral("b")});
    grid->setReadOnly(true);
    grid->setSelectedColumn(2);
    // findChild searches all descendants, so null means there is no drop-down anywhere in the
    // grid.
    EXPECT_EQ(grid->findChild<QComboBox*>(), nullptr) << "a grid only read builds none";
    grid->setReadOnly(false);
    grid->setSelectedColumn(1);
    // The focus goes to the window and back to give the grid a new focus-in event; setFocus() on a
    // widget that already has the focus sends none.
    window->setFocus();
    grid->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(grid->cellEditor());
    EXPECT_EQ(grid->findChild<QComboBox*>(), nullptr) << "nor does a column without a pick list";
    grid->setSelectedColumn(2);
    ASSERT_TRUE(grid->cellEditor());
    ASSERT_TRUE(grid->cellEditor()->comboBox());
    // The drop-down made late still hands the grid its keys: Escape undoes the typing there.
    type("zz");
    EXPECT_EQ(editorText(), "zz");
    key(Qt::Key_Escape);
    EXPECT_NE(editorText(), "zz");
}

TEST_F(GridTest, TheEditorCanWaitForTheFirstKeystroke) {
    open({1, 2}, false);
    EXPECT_EQ(grid->cellEditor(), nullptr);
    key(Qt::Key_Down);
    EXPECT_EQ(grid->cellEditor(), nullptr);
    // The key that opens the editor must also arrive in it, so the 9 is not lost.
    type("9");
    ASSERT_NE(grid->cellEditor(), nullptr);
    EXPECT_EQ(editorText(), "9");
    EXPECT_EQ(list->mode(), Mode::Edit);
    key(Qt::Key_Escape);  // the typing goes and the editor closes
    EXPECT_EQ(grid->cellEditor(), nullptr);
    // Closing the editor undoes the typing but not the edit request, so a second Escape is needed
    // to return to browsing.
    EXPECT_EQ(list->mode(), Mode::Edit);
    key(Qt::Key_Escape);
    EXPECT_EQ(list->mode(), Mode::Browse);
}

TEST_F(GridTest, AClickOnAnotherRowMovesTheList) {
    open({1, 2, 3});
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // grid.
    const QRect r = grid->visualRect(grid->datasetModel()->index(2, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(grid->selectedColumn(), 1);
    EXPECT_EQ(editorText(), "d3");
}

TEST_F(GridTest, AReadOnlyGridOnlyBrowses) {
    open({1, 2});
    grid->setReadOnly(true);
    grid->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(grid->cellEditor(), nullptr);
    type("5");
    key(Qt::Key_Insert);
    // With yes as the answer waiting, a deletion that was wrongly offered would go through and
    // show in the count.
    boxes.answer({true});
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(list->mode(), Mode::Browse);
    EXPECT_EQ(storedCount(), 2);
    key(Qt::Key_Down);
    // On a writable grid this second Down would start a new row; here the list stays on row 1 of
    // two.
    key(Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(list->rowCount(), 2);
}

TEST_F(GridTest, MovingKeysFollowTheList) {
    open({1, 2, 3, 4, 5});
    struct Case { Qt::Key key; Qt::KeyboardModifiers mods; int row; };
    // The cases run on from one another: from row 0 to 4, 3, 0, 4, 0 and 1. With five rows a page
    // step goes from one end to the other.
    const Case cases[] = {{Qt::Key_End, Qt::ControlModifier, 4}, {Qt::Key_Up, {}, 3},
                          {Qt::Key_Home, Qt::ControlModifier, 0}, {Qt::Key_PageDown, {}, 4},
                          {Qt::Key_PageUp, {}, 0}, {Qt::Key_Down, {}, 1}};
    for (const Case& c : cases) {
        key(c.key, c.mods);
        EXPECT_EQ(list->currentRow(), c.row) << c.key;
        EXPECT_EQ(grid->currentIndex().row(), c.row) << c.key;
    }
    // Two of the keys landed on the last row, and neither started a new one.
    EXPECT_EQ(list->mode(), Mode::Browse);
}

}  // namespace
}  // namespace ui_test
