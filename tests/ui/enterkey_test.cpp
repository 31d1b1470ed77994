// The Enter key moves the focus on in tab order and stores nothing.
#include "ui_fixture.h"

#include "ui/celleditor.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/enterkey.h"

namespace ui_test {
namespace {

using engine::Mode;

class EnterTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        addItems({1, 2});
        grid = new ui::DBGrid(window.get());
        grid->setObjectName("grid");
        grid->setDataset(list.get(), {"K002", "K005"});
        edit = new ui::DBEdit(window.get());
        edit->bind(list.get(), "K008");
        layout->addWidget(edit);
        ui::EnterKeyFilter::install(window.get());
        show(grid);
        // Tab order: before, grid, edit (its place in the layout does not matter), after.
        QWidget::setTabOrder(before, grid);
        QWidget::setTabOrder(grid, edit);
        QWidget::setTabOrder(edit, after);
        before->setFocus();
        QApplication::processEvents();
    }
    ui::DBGrid* grid = nullptr;
    ui::DBEdit* edit = nullptr;
};

TEST_F(EnterTest, EnterMovesTheFocusThroughTheControlsAndOutOfTheGrid) {
    key(Qt::Key_Return);
    ASSERT_TRUE(grid->isAncestorOf(focus()));
    EXPECT_TRUE(grid->cellEditor());
    type("7");
    key(Qt::Key_Enter);  // leaves the grid rather than moving to the next cell
    EXPECT_EQ(focus(), edit);
    EXPECT_EQ(grid->selectedColumn(), 0);
    type("備註");
    key(Qt::Key_Return);
    EXPECT_EQ(focus(), after);
    // Nothing was stored: the row is still being edited, with what was typed written into it.
    EXPECT_EQ(list->mode(), Mode::Edit);
    EXPECT_EQ(list->text("K002"), "7");
    EXPECT_EQ(list->text("K008"), "備註");
    EXPECT_EQ(stored("select count(*) from house11 where K002 = 7"), "0");
}

TEST_F(EnterTest, EnterDoesNotReachTheFocusedControl) {
    bool reached = false;
    QObject::connect(after, &QLineEdit::returnPressed, [&] { reached = true; });
    after->setFocus();
    key(Qt::Key_Return);
    EXPECT_FALSE(reached);
    EXPECT_NE(focus(), after);  // wrapped round to the first control
}

TEST_F(EnterTest, OtherWindowsKeepTheirEnterKey) {
    QWidget other;
    auto* field = new QLineEdit(&other);
    bool reached = false;
    QObject::connect(field, &QLineEdit::returnPressed, [&] { reached = true; });
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(reached);
}

}  // namespace
}  // namespace ui_test
