// The record toolbar: its buttons, the enabling rule, the mode label and each button's own check.
#include "ui_fixture.h"

#include "ui/dbedit.h"
#include "ui/recordtoolbar.h"

#include <QLabel>
#include <QToolButton>

namespace ui_test {
namespace {

using engine::Mode;
using ui::RecordAction;

// The order counts twice: it is the order of the buttons from left to right, and its positions
// match the names in open() and the letters in enabled(). Close must stay last, because enabled()
// reads only the first nine.
const std::vector<RecordAction> kAll = {RecordAction::New,   RecordAction::Edit, RecordAction::Delete,
                                        RecordAction::Post,  RecordAction::Cancel, RecordAction::First,
                                        RecordAction::Prior, RecordAction::Next, RecordAction::Last,
                                        RecordAction::Close};

// Tests either click(), which goes through the real button and so respects its enabled state, or
// call perform() on the toolbar, which skips the button and reaches the operation's own check. The
// results are read as a short string from enabled() and as the mode label's text.
class ToolbarTest : public UiFixture {
protected:
    void open(std::initializer_list<int> items) {
        addItems(items);
        // Adding items stores and moves, and both affect which move buttons are offered. Closing
        // and reopening gives the tests a known starting state.
        list->close();
        list->open();  // as a window finds it: just opened
        std::vector<ui::RecordToolbar::Button> buttons;
        // Given out of order: the toolbar puts them in the fixed order.
        const char* names[] = {"sbinsert1", "sbedit1", "sbdelete1", "sbpost1", "sbcancel1",
                               "sbfirst1",  "sbprior1", "sbnext1",  "sblast1", "sbclose1"};
        for (int i = 9; i >= 0; --i)
            buttons.push_back({kAll[size_t(i)], names[i]});
        bar = new ui::RecordToolbar(*list, buttons, "Label1", 40, window.get());
        show(bar);
    }
    // The enabled buttons as a string of action letters: N E D P C F R X L (close left out).
    QString enabled() const {
        // Letter i belongs to kAll[i]. Prior is R and Next is X, since P and N already stand for
        // post and new.
        const char letters[] = "NEDPCFRXL";
        QString out;
        for (int i = 0; i < 9; ++i)
            if (bar->button(kAll[size_t(i)])->isEnabled())
                out += QLatin1Char(letters[i]);
        return out;
    }
    QString label() const { return bar->modeLabel()->text(); }
    // Qt delivers no mouse clicks to a disabled widget, so clicking a disabled button here does
    // nothing.
    void click(RecordAction a) {
        QTest::mouseClick(bar->button(a), Qt::LeftButton);
        QApplication::processEvents();
    }

    // Owned by the window, and destroyed with it before the list.
    ui::RecordToolbar* bar = nullptr;
};

TEST_F(ToolbarTest, ButtonsStandInTheFixedOrderFlatSquareAndWithoutFocus) {
    open({});
    // Starts below zero so that a first button at x = 0 still passes the comparison.
    int x = -1;
    for (RecordAction a : kAll) {
        QToolButton* b = bar->button(a);
        ASSERT_TRUE(b);
        EXPECT_GT(b->x(), x);
        x = b->x();
        EXPECT_TRUE(b->autoRaise());
        EXPECT_EQ(b->size(), QSize(40, 40));
        // A click must not take the focus from the field being typed in. The consequence is that
        // Post cannot count on the field having been left, and has to have the typed text written
        // itself.
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        EXPECT_FALSE(b->icon().isNull());
    }
    EXPECT_GT(bar->modeLabel()->x(), x);
    EXPECT_EQ(bar->modeLabel()->objectName(), "Label1");
    EXPECT_EQ(bar->button(RecordAction::Post)->objectName(), "sbpost1");
    EXPECT_EQ(bar->button(RecordAction::Post)->text(), "寫入");
    EXPECT_EQ(bar->button(RecordAction::Post)->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // These five show no caption, so their name must be found in the tool tip and, for screen
    // readers, in the accessible name.
    const std::pair<RecordAction, QString> pictureOnly[] = {{RecordAction::First, "第一筆"},
        {RecordAction::Prior, "上一筆"}, {RecordAction::Next, "下一筆"}, {RecordAction::Last, "最後一筆"},
        {RecordAction::Close, "關閉"}};
    for (const auto& [a, name] : pictureOnly) {
        QToolButton* b = bar->button(a);
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_EQ(b->toolTip(), name);
        EXPECT_EQ(b->accessibleName(), name);
    }
}

TEST_F(ToolbarTest, AnEmptyListOffersOnlyNew) {
    open({});
    EXPECT_EQ(enabled(), "N");
    // enabled() leaves Close out, so it is checked separately.
    EXPECT_TRUE(bar->button(RecordAction::Close)->isEnabled());
    EXPECT_EQ(label(), "瀏覽");
}

TEST_F(ToolbarTest, OneRowJustOpenedThenNext) {
    open({1});
    // Just opened, the list counts as standing at its start, so First and Prior are off. Next and
    // Last are on although there is only one row: the end is not known until a step fails.
    EXPECT_EQ(enabled(), "NEDXL");
    click(RecordAction::Next);
    EXPECT_EQ(list->currentRow(), 0);
    // The step found no row, so the list now counts as standing at its end and the two pairs of
    // move buttons have swapped.
    EXPECT_EQ(enabled(), "NEDFR");
}

TEST_F(ToolbarTest, ThreeRowsNextStaysEnabledOnTheLastRowUntilAStepFails) {
    open({1, 2, 3});
    click(RecordAction::Next);
    click(RecordAction::Next);
    EXPECT_EQ(list->currentRow(), 2);
    // The last row was reached by a step that succeeded, so neither end has been hit and all four
    // moves are offered.
    EXPECT_EQ(enabled(), "NEDFRXL");
    click(RecordAction::Next);
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(enabled(), "NEDFR");
    click(RecordAction::First);
    EXPECT_EQ(enabled(), "NEDXL");
    click(RecordAction::Last);
    // Last goes straight to the known end, so Next and Last are off without a failed step.
    EXPECT_EQ(enabled(), "NEDFR");
}

TEST_F(ToolbarTest, EditingOffersOnlyPostAndCancelAndTheLabelFollows) {
    open({1});
    click(RecordAction::Edit);
    EXPECT_EQ(label(), "修改");
    EXPECT_EQ(enabled(), "PC");
    click(RecordAction::Post);
    EXPECT_EQ(label(), "瀏覽");
    EXPECT_EQ(enabled(), "NEDFRXL");  // after a store all four moves are offered, even with one row
    click(RecordAction::New);
    EXPECT_EQ(label(), "新增");
    EXPECT_EQ(enabled(), "PC");
    click(RecordAction::Cancel);
    EXPECT_EQ(label(), "瀏覽");
    // Cancelling the new row returns to the stored one, again with all four moves offered.
    EXPECT_EQ(enabled(), "NEDFRXL");
}

TEST_F(ToolbarTest, AfterCancellingTheOnlyNewRowTheListIsEmptyAgain) {
    open({});
    click(RecordAction::New);
    click(RecordAction::Cancel);
    EXPECT_EQ(label(), "瀏覽");
    // The cancelled row was the only one, so there is nothing left to edit, delete or move to.
    EXPECT_EQ(enabled(), "N");
}

TEST_F(ToolbarTest, TheLabelStaysWhileTheListIsInactive) {
    open({1});
    click(RecordAction::Edit);
    // Closed in the middle of an edit: the buttons go off at once, but the label keeps the last
    // mode until the list is opened again.
    list->close();
    EXPECT_EQ(label(), "修改");
    EXPECT_EQ(enabled(), "");
    EXPECT_TRUE(bar->button(RecordAction::Close)->isEnabled());
    list->open();
    EXPECT_EQ(label(), "瀏覽");
}

// Each operation checks the mode itself: a state where the check fails changes nothing.
TEST_F(ToolbarTest, EachButtonChecksTheModeAgain) {
    open({1, 2});
    int hooks = 0;
    auto count = [&](engine::Dataset&) { ++hooks; };
    // One counter is given to each of the eleven hooks, by position, so an operation that gets as
    // far as running a hook is noticed even if it changes nothing visible.
    list->hooks = {count, count, count, count, count, count, count, count, count, count, count};

    // While editing: new, edit, delete and the moves do nothing.
    list->edit();
    list->setText("K002", "9");
    // edit() and setText() may have run hooks themselves, so counting starts after them.
    hooks = 0;
    for (RecordAction a : {RecordAction::New, RecordAction::Edit, RecordAction::Delete, RecordAction::First,
                           RecordAction::Prior, RecordAction::Next, RecordAction::Last}) {
        // Called directly, because the buttons are disabled in this mode and a click would never
        // reach the check being tested.
        bar->perform(a);
        EXPECT_EQ(list->mode(), Mode::Edit) << int(a);
        EXPECT_EQ(list->currentRow(), 0) << int(a);
        EXPECT_EQ(list->text("K002"), "9") << int(a);
    }
    EXPECT_EQ(hooks, 0);
    EXPECT_EQ(storedCount(), 2);

    // While browsing: post and cancel do nothing.
    list->cancel();
    hooks = 0;
    bar->perform(RecordAction::Post);
    bar->perform(RecordAction::Cancel);
    EXPECT_EQ(hooks, 0);

    // On an empty list: edit does not start a new row, delete does nothing.
    while (list->rowCount() > 0)
        list->remove();
    // Removing the rows may have run hooks as well, so the count starts again.
    hooks = 0;
    bar->perform(RecordAction::Edit);
    bar->perform(RecordAction::Delete);
    // Staying in Browse mode is the point: typing into an empty list starts a row, but the Edit
    // button must not.
    EXPECT_EQ(list->mode(), Mode::Browse);
    EXPECT_EQ(hooks, 0);
    EXPECT_TRUE(boxes.shown.empty());
}

// Unlike Ctrl+Delete in the grid, the button deletes without a question, so no answer is prepared.
TEST_F(ToolbarTest, DeleteAsksNothing) {
    open({1, 2});
    click(RecordAction::Delete);
    EXPECT_EQ(storedCount(), 1);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ToolbarTest, ARefusedPostKeepsModeLabelButtonsAndTypedValues) {
    open({1});
    auto* edit = new ui::DBEdit(window.get());
    edit->bind(list.get(), "K005");
    layout->addWidget(edit);
    edit->show();
    list->hooks.beforePost = [](engine::Dataset&) {
        ui::dialogs().message(nullptr, "不能寫入", "錯誤");
        engine::abort();
    };
    edit->setFocus();
    // The field has no selection here, so the typing is added after "d1".
    type("新值");
    click(RecordAction::Post);  // the typed text is written, then the rule refuses
    EXPECT_EQ(boxes.texts(), QStringList{"不能寫入"});
    EXPECT_EQ(list->mode(), Mode::Edit);
    EXPECT_EQ(label(), "修改");
    EXPECT_EQ(enabled(), "PC");
    EXPECT_EQ(edit->text(), "d1新值");
    EXPECT_EQ(list->text("K005"), "d1新值");
    // The field and the row both hold the new text, while the database still has the old one: the
    // refusal came after the write into the row and before the store.
    EXPECT_EQ(stored("select K005 from house11"), "d1");
}

TEST_F(ToolbarTest, AValueTheListRefusesStopsThePostSilently) {
    open({1});
    auto* edit = new ui::DBEdit(window.get());
    edit->bind(list.get(), "K002");
    layout->addWidget(edit);
    edit->show();
    edit->setFocus();
    // Makes "1x", which is no integer. The write into the row fails, so Post never gets as far as
    // storing.
    type("x");
    click(RecordAction::Post);
    ASSERT_EQ(boxes.shown.size(), 1u);  // the list's own error, once
    EXPECT_EQ(boxes.shown[0].kind, testing_support::ShownBox::Error);
    EXPECT_EQ(list->mode(), Mode::Edit);
    EXPECT_EQ(edit->text(), "1x");
}

TEST_F(ToolbarTest, CloseClosesTheWindow) {
    open({});
    click(RecordAction::Close);
    // The window is closed but not destroyed; the fixture still owns it, so it can be asked.
    EXPECT_FALSE(window->isVisible());
}

// A page with only edit, post and cancel over an empty list: edit is disabled and does
// nothing; typing into a field of the page starts the record.
TEST_F(UiFixture, TypingIntoAnEmptyPageStartsItsRecord) {
    // Uses the plain fixture and adds no items, so the list is open and empty.
    auto* bar = new ui::RecordToolbar(*list, {{RecordAction::Edit, "sbedit2"}, {RecordAction::Post, "sbpost2"},
                                              {RecordAction::Cancel, "sbcancel2"}}, "Label2", 40, window.get());
    auto* edit = new ui::DBEdit(window.get());
    edit->bind(list.get(), "K008");
    layout->addWidget(edit);
    show(bar);
    QToolButton* sbedit = bar->button(RecordAction::Edit);
    EXPECT_FALSE(sbedit->isEnabled());
    bar->perform(RecordAction::Edit);
    EXPECT_EQ(list->mode(), Mode::Browse);
    // button() gives null for an action the toolbar was not given, so callers must check before
    // using the result.
    EXPECT_EQ(bar->button(RecordAction::New), nullptr);

    edit->setFocus();
    type("業主");
    // The first key starts the new row by itself, with no button involved.
    EXPECT_EQ(list->mode(), Mode::Insert);
    EXPECT_EQ(bar->modeLabel()->text(), "新增");
    QTest::mouseClick(bar->button(RecordAction::Post), Qt::LeftButton);
    EXPECT_EQ(bar->modeLabel()->text(), "瀏覽");
    EXPECT_EQ(stored("select K008 from house11"), "業主");
    // The stored record gives Edit a row to work on, so the button is now enabled.
    EXPECT_TRUE(sbedit->isEnabled());
}

}  // namespace
}  // namespace ui_test
