// The edit field bound to one field.
#include "ui_fixture.h"

#include "ui/dbedit.h"

namespace ui_test {
namespace {

using engine::Mode;

class EditTest : public UiFixture {
protected:
    // Rows are added before the field is bound, and the field is focused after it is shown, so a
    // test can type at once. An empty item list leaves the list without a current row.
    void open(std::initializer_list<int> items, const QString& field = "K005") {
        addItems(items);
        edit = new ui::DBEdit(window.get());
        edit->setObjectName("edit");
        edit->bind(list.get(), field);
        show(edit);
        edit->setFocus();
        QApplication::processEvents();
    }
    ui::DBEdit* edit = nullptr;
};

TEST_F(EditTest, ShowsTheCurrentRowAndFollowsMovesAndRules) {
    open({1, 2});
    EXPECT_EQ(edit->text(), "d1");
    list->next();
    EXPECT_EQ(edit->text(), "d2");
    list->edit();
    list->setText("K005", "由規則寫入");
    EXPECT_EQ(edit->text(), "由規則寫入");
}

TEST_F(EditTest, AFieldOutOfSightShowsTheCurrentRowWhenShownWithoutStartingAnEdit) {
    open({1, 2, 3});
    edit->hide();
    list->next();
    list->next();
    edit->show();
    QApplication::processEvents();
    EXPECT_EQ(edit->text(), "d3");
    // Catching up with the row on show must not count as typing, or merely showing the field would
    // open an edit.
    EXPECT_EQ(list->mode(), Mode::Browse);
    // A rule's value given while out of sight is there too, and stays the list's to store.
    edit->hide();
    list->edit();
    list->setText("K005", "由規則寫入");
    edit->show();
    EXPECT_EQ(edit->text(), "由規則寫入");
    list->post();
    EXPECT_EQ(stored("select K005 from house11 where K005 = '由規則寫入'"), "由規則寫入");
}

TEST_F(EditTest, TypingIntoAnEmptyListStartsANewRow) {
    open({});
    // The one key press both starts the row and is kept as its first character.
    type("王");
    EXPECT_EQ(list->mode(), Mode::Insert);
    EXPECT_EQ(edit->text(), "王");
}

TEST_F(EditTest, TypingMakesAnEditRequestAndLeavingWritesTheField) {
    open({1});
    type("x");
    EXPECT_EQ(list->mode(), Mode::Edit);
    // Typed text stays in the field until the focus leaves; the list still holds the old value
    // although it is already in Edit.
    EXPECT_EQ(list->text("K005"), "d1");
    before->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(list->text("K005"), "d1x");
    EXPECT_EQ(stored("select K005 from house11"), "d1");  // written, not stored
}

TEST_F(EditTest, ARefusedEditRequestTypesNothing) {
    open({1});
    // The abort in the hook refuses the edit before the character is taken, so neither text nor
    // mode changes.
    list->hooks.beforeEdit = [](engine::Dataset&) { engine::abort(); };
    type("x");
    EXPECT_EQ(edit->text(), "d1");
    EXPECT_EQ(list->mode(), Mode::Browse);
}

TEST_F(EditTest, EscapePutsTheValueBack) {
    open({1});
    type("yy");
    key(Qt::Key_Escape);
    EXPECT_EQ(edit->text(), "d1");
    EXPECT_FALSE(edit->isTyped());
}

TEST_F(EditTest, ARefusedValueStaysAndKeepsTheFocus) {
    open({1}, "K002");
    type("abc");
    before->setFocus();
    QApplication::processEvents();
    QApplication::processEvents();
    // K002 is an integer field, so 1abc is refused on leaving. One box after both rounds of events
    // shows that returning the focus does not raise the error again.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, testing_support::ShownBox::Error);
    EXPECT_EQ(edit->text(), "1abc");
    EXPECT_EQ(focus(), edit);
    EXPECT_EQ(list->mode(), Mode::Edit);
}

TEST_F(EditTest, CancellingTheRowDropsTheTyping) {
    open({1});
    type("zz");
    // The cancel comes from the list, not from a key in the field, and must still clear the typed
    // state.
    list->cancel();
    EXPECT_EQ(edit->text(), "d1");
    EXPECT_FALSE(edit->isTyped());
}

TEST_F(EditTest, TheReadOnlyVariantNeverRequestsAnEdit) {
    open({1});
    edit->setReadOnly(true);
    type("q");
    key(Qt::Key_Backspace);
    EXPECT_EQ(list->mode(), Mode::Browse);
    EXPECT_EQ(edit->text(), "d1");
}

}  // namespace
}  // namespace ui_test
