// The building block of the house window's pages: a grid page and a form page built on the
// window's restricted lists, as the page files build them.
#include "house_fixture.h"

#include "house/pageblock.h"
#include "ui/celleditor.h"
#include "ui/dbedit.h"
#include "ui/recordtoolbar.h"

#include <QComboBox>

namespace house_test {
namespace {

using engine::Mode;
using ui::RecordAction;

// SetUp gives detail rows to the first unit alone, and the tests step to the second with
// units().next() to see a page without rows.
const QString kUnitA = QStringLiteral("20240101080000");
const QString kUnitB = QStringLiteral("20240101080001");

// The 3 passed to the base is the suffix of every generated name, such as sbpost3 and Label3.
// Columns are addressed by their position in the addGrid list: 0 is C006, 1 is C002 and 2 is C004.
class GridPage : public house::PageBlock {
public:
    explicit GridPage(house::Thhouse1& w) : PageBlock(*w.house3, w.TabSheet2, 3) {
        using enum RecordAction;
        addToolbar({New, Edit, Delete, Post, Cancel, First, Prior, Next, Last}, {0, 200});
        addGrid(QStringLiteral("DBGridhouse3"),
                {{.field = "C006", .readOnly = true, .ellipsis = [this] { writeField("C006", "93年3月5日"); }},
                 {.field = "C002"},
                 {.field = "C004", .pickList = QStringList{"男", "女"}}},
                {0, 0, 880, 190});
    }
};

// The form counterpart, bound to a list where the unit may have no record yet.
class FormPage : public house::PageBlock {
public:
    explicit FormPage(house::Thhouse1& w) : PageBlock(*w.house2, w.TabSheet1, 2) {
        using enum RecordAction;
        addToolbar({Post, Edit, Cancel}, {0, 200});
        addField(QStringLiteral("所有權人"), QStringLiteral("DBEdit1"), QStringLiteral("B002"), {4, 20, 120, 22});
        // The trailing true makes the field read-only and takes it out of the focus order, which
        // the form test checks on DBEdit4.
        addField(QStringLiteral("取得時間"), QStringLiteral("DBEdit4"), QStringLiteral("B005"), {130, 20, 100, 22},
                 true);
        // B008 has no editor on this page, so the button's effect has to be read from the record
        // and not from a control.
        addButton(QStringLiteral("sbcopy1"), QStringLiteral("複"), {240, 20, 24, 22},
                  [this] { writeField("B008", "中山路1號"); });
    }
};

class PageBlockTest : public HouseTest {
protected:
    void SetUp() override {
        addUnit(kUnitA);
        addUnit(kUnitB);
        addDetails(kUnitA);
    }
};

TEST_F(PageBlockTest, AGridPageShowsTheUnitsRowsWithItsColumnsAndToolbar) {
    open();
    GridPage page(*window);
    ui::DBGrid* grid = page.grid();
    EXPECT_EQ(grid->objectName(), "DBGridhouse3");
    EXPECT_EQ(page.list().rowCount(), 1);
    EXPECT_TRUE(grid->isColumnReadOnly(0));
    EXPECT_TRUE(grid->hasEditButton(0));
    EXPECT_FALSE(grid->isColumnReadOnly(1));
    EXPECT_EQ(grid->pickList(2), (QStringList{"男", "女"}));
    // Buttons and label named after the page, in the fixed order, following the list.
    const char* names[] = {"sbinsert3", "sbedit3", "sbdelete3", "sbpost3", "sbcancel3",
                           "sbfirst3",  "sbprior3", "sbnext3",  "sblast3"};
    for (const char* name : names)
        EXPECT_NE(window->TabSheet2->findChild<QToolButton*>(name), nullptr) << name;
    EXPECT_EQ(page.toolbar()->modeLabel()->objectName(), "Label3");

    // The "..." action runs the page's rule: an edit request, then the field.
    emit grid->editButtonClicked(0);
    // Nothing requested an edit beforehand: writeField itself takes the list out of Browse.
    EXPECT_EQ(page.list().mode(), Mode::Edit);
    EXPECT_EQ(page.list().text("C006"), "93年3月5日");
    EXPECT_EQ(page.toolbar()->modeLabel()->text(), "修改");
    // Drops the written date, so the move to the next unit starts with nothing unstored.
    page.list().cancel();

    // Another unit: its rows (none).
    units().next();
    EXPECT_EQ(page.list().rowCount(), 0);
}

TEST_F(PageBlockTest, AFormPageStartsTheRecordOnTheFirstEditRequest) {
    open();
    units().next();  // unit B: no owner yet
    // Built after the move, so the toolbar must take its state from the list as it stands, not
    // from a later change.
    FormPage page(*window);
    auto* name = window->TabSheet1->findChild<ui::DBEdit*>("DBEdit1");
    auto* date = window->TabSheet1->findChild<ui::DBEdit*>("DBEdit4");
    ASSERT_TRUE(name && date);
    EXPECT_TRUE(date->isReadOnly());
    EXPECT_EQ(date->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(page.toolbar()->button(RecordAction::Edit)->isEnabled()) << "nothing to edit yet";
    click("sbcopy1");
    // With no row to edit, the same writeField that gave Edit on the grid page starts a new record
    // here.
    EXPECT_EQ(page.list().mode(), Mode::Insert);
    EXPECT_EQ(page.list().text("B008"), "中山路1號");
    EXPECT_EQ(page.toolbar()->modeLabel()->text(), "新增");
}

}  // namespace
}  // namespace house_test
