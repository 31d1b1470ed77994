// The one field binding behind the edit field and the grid's cell editor: every way of changing
// a bound control's text reaches the row, both controls answer the same keys, and controls let
// go of a list that goes away.
#include "ui_fixture.h"

#include "ui/celleditor.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/pendingedits.h"
#include "ui/recordtoolbar.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QToolButton>

namespace ui_test {
namespace {

using engine::Mode;

// Picks the control that a BindingTest run works on. Each TEST_P below runs once per value, so the
// edit field and the grid's cell editor have to pass the same checks.
enum class Host { Edit, Grid };

// Hides the difference between the two controls: open() builds the one asked for, line() finds its
// line edit, and written() gives what the row receives. The tests themselves hardly need to know
// which control they have.
class BindingTest : public UiFixture, public ::testing::WithParamInterface<Host> {
protected:
    // One stored item whose K005 is "d1"; the control shows K005 and has the focus.
    QLineEdit* open() {
        addItems({1});
        if (GetParam() == Host::Edit) {
            auto* edit = new ui::DBEdit(window.get());
            edit->bind(list.get(), "K005");
            show(edit);
            edit->setFocus();
        } else {
            // K005 is the only column, so it is the current cell from the start and its editor
            // opens with the focus.
            grid = new ui::DBGrid(window.get());
            grid->setDataset(list.get(), {"K005"});
            show(grid);
            grid->setFocus();
        }
        QApplication::processEvents();
        return line();
    }
    // Looks the line edit up on each call, because the grid's belongs to the current cell editor
    // and may not be open. A test should call this again after typing instead of relying on an
    // earlier pointer.
    QLineEdit* line() const {
        if (grid)
            return grid->cellEditor() ? grid->cellEditor()->lineEdit() : nullptr;
        return qobject_cast<QLineEdit*>(window->findChild<ui::DBEdit*>());
    }
    // What the row holds once the controls have written what they hold typed.
    QString written() {
        // Typed text stays in the control until it is left or told to write, so reading the list
        // without this call would give the old value.
        ui::writePendingEdits(*list);
        return list->text("K005");
    }
    // Stays null in the DBEdit runs, and line() uses that to choose its branch.
    ui::DBGrid* grid = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Controls, BindingTest, ::testing::Values(Host::Edit, Host::Grid),
                         [](const auto& info) { return info.param == Host::Edit ? "DBEdit" : "Grid"; });

TEST_P(BindingTest, EveryWayOfChangingTheTextReachesTheRow) {
    struct Way {
        const char* name;
        std::function<void(QLineEdit*)> change;
        QString expected;
    };
    const Way ways[] = {
        {"accessible value", [](QLineEdit* l) {
             QAccessible::queryAccessibleInterface(l)->setText(QAccessible::Value, QStringLiteral("無障礙"));
         }, QStringLiteral("無障礙")},
        {"accessible editable text", [](QLineEdit* l) {
             QAccessibleInterface* a = QAccessible::queryAccessibleInterface(l);
             // Inside a lambda a failed ASSERT leaves only the lambda; the test goes on and fails
             // again at the value check.
             ASSERT_TRUE(a->editableTextInterface());
             a->editableTextInterface()->insertText(0, QStringLiteral("前"));
         }, QStringLiteral("前d1")},
        {"paste", [](QLineEdit* l) {
             QGuiApplication::clipboard()->setText(QStringLiteral("貼上"));
             // With the whole text selected the paste replaces "d1"; otherwise it would be
             // inserted beside it.
             l->selectAll();
             QTest::keyClick(l, Qt::Key_V, Qt::ControlModifier);
         }, QStringLiteral("貼上")},
        {"input method commit", [](QLineEdit* l) {
             // Clears any selection and puts the cursor at the end, so the commit is appended to
             // "d1" and does not replace it.
             l->end(false);
             QInputMethodEvent commit;
             commit.setCommitString(QStringLiteral("陳"));
             QApplication::sendEvent(l, &commit);
         }, QStringLiteral("d1陳")},
        {"delete to the start of the word", [](QLineEdit* l) {
             // "d1" is a single word, so deleting from its end empties the field. The null QString
             // expected compares equal to an empty one.
             l->end(false);
             QTest::keyClick(l, Qt::Key_Backspace, Qt::ControlModifier);
         }, QString()},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        QLineEdit* l = open();
        ASSERT_TRUE(l);
        way.change(l);
        QApplication::processEvents();
        EXPECT_EQ(list->mode(), Mode::Edit);
        EXPECT_EQ(written(), way.expected);
        list->cancel();
        // Each way needs a fresh window and list within one test, so the fixture is taken down and
        // set up by hand. The database outlives this, hence the delete; without it open() would
        // add a second row. The grid died with the window, so its pointer is cleared before line()
        // can use it.
        TearDown();
        grid = nullptr;
        tdb.sql("delete from house11");
        SetUp();
    }
}

TEST_P(BindingTest, APasteOrCommitLongerThanTheFieldIsCutToItsSizeNeverInsideACharacter) {
    // K005 holds 14 bytes; "d1x" takes 3, so five Chinese characters (10 bytes) still fit.
    const std::pair<const char*, std::function<void(QLineEdit*, const QString&)>> ways[] = {
        {"paste", [](QLineEdit* l, const QString& t) {
             QGuiApplication::clipboard()->setText(t);
             QTest::keyClick(l, Qt::Key_V, Qt::ControlModifier);
         }},
        {"input method commit", [](QLineEdit* l, const QString& t) {
             QInputMethodEvent commit;
             commit.setCommitString(t);
             QApplication::sendEvent(l, &commit);
         }},
    };
    for (const auto& [name, put] : ways) {
        SCOPED_TRACE(name);
        QLineEdit* l = open();
        l->end(false);
        type("x");
        // 3 + 10 = 13 bytes leaves one free, and a sixth character needs two. The text therefore
        // ends at 13 bytes, not at 14 with half a character.
        put(line(), QStringLiteral("一二三四五六七"));
        QApplication::processEvents();
        EXPECT_EQ(line()->text(), "d1x一二三四五");
        EXPECT_EQ(written(), "d1x一二三四五");
        list->cancel();
        TearDown();
        grid = nullptr;
        tdb.sql("delete from house11");
        SetUp();
    }
}

TEST_P(BindingTest, AChangeTheListRefusesIsUndone) {
    QLineEdit* l = open();
    // Set after open(), so the refusal meets only the change made by the test.
    list->hooks.beforeEdit = [](engine::Dataset&) { engine::abort(); };
    QAccessible::queryAccessibleInterface(l)->setText(QAccessible::Value, QStringLiteral("不可"));
    QApplication::processEvents();
    EXPECT_EQ(list->mode(), Mode::Browse);
    // The text must go back by itself, or the control would show a value that the row never took.
    EXPECT_EQ(line()->text(), "d1");
}

TEST_P(BindingTest, ControlsLetGoOfAListThatGoesAway) {
    open();
    auto* bar = new ui::RecordToolbar(*list, {{ui::RecordAction::Edit, "sbedit"}, {ui::RecordAction::Close, "sbclose"}},
                                      "Label1", 40, window.get());
    type("x");
    // The reverse of TearDown(), which destroys the window first. Here the controls outlive the
    // list, with an edit open and an "x" still typed.
    list.reset();
    // Typing, leaving the control and clicking reach no list and do nothing.
    type("y");
    before->setFocus();
    QApplication::processEvents();
    QTest::mouseClick(bar->button(ui::RecordAction::Edit), Qt::LeftButton);
    EXPECT_FALSE(bar->button(ui::RecordAction::Edit)->isEnabled());
    // Close acts on the window and needs no list, so it stays enabled.
    EXPECT_TRUE(bar->button(ui::RecordAction::Close)->isEnabled());
    if (grid)
        EXPECT_EQ(grid->dataset(), nullptr);
    // Destroys the controls now, while their list is already gone. TearDown() then finds an empty
    // pointer.
    window.reset();
}

}  // namespace
}  // namespace ui_test
