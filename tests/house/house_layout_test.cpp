// The house window as the operator first sees it: caption, size, controls and their order,
// the unit grid's columns and pick lists, the page control, the tab order.
#include "house_fixture.h"

#include "house/pagecontrol.h"
#include "ui/datasetmodel.h"
#include "ui/enterkey.h"

#include <QPushButton>

namespace house_test {
namespace {

TEST_F(HouseTest, FrameHeaderGridToolbarAndPages) {
    // The unit has to be stored before open(): with an empty unit list the page control is
    // disabled, and a disabled control could not take its turn in the tab walk at the end.
    addUnit(QStringLiteral("20040301090000"), QStringLiteral("A-101"));
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("房屋資料"));
    EXPECT_EQ(window->size(), QSize(904, 566));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "fixed border";
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);

    const std::pair<const char*, const char*> header[] = {
        {"sbname1", "社區別儲存"}, {"sbname2", "棟別管理"}, {"BitBtn3", "閒置"}, {"BitBtn2", "編號"}};
    // Starting at -1 lets the first button stand at the very left edge; after that a button must
    // start strictly right of the previous one, so two at the same x fail.
    int x = -1;
    for (const auto& [name, caption] : header) {
        auto* b = find<QAbstractButton>(name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QString::fromUtf8(caption));
        EXPECT_GT(b->x(), x) << name << " stands right of the one before";
        x = b->x();
    }
    // The mask tests the Tab bit alone, so a policy that takes the focus by mouse click would
    // still pass here. The toolbar buttons further down are held to NoFocus outright.
    EXPECT_EQ(button("sbname1")->focusPolicy() & Qt::TabFocus, 0) << "skipped by Tab";
    EXPECT_EQ(button("sbname2")->focusPolicy() & Qt::TabFocus, 0);

    auto* grid = find<ui::DBGrid>("dbgridhouse1");
    auto* model = grid->datasetModel();
    const QStringList titles{"社區別", "棟別", "樓層", "面積(坪)", "戶號", "房屋狀況", "房屋型態", "座落地址", "郵遞區號"};
    ASSERT_EQ(model->columnCount(), titles.size());
    for (int c = 0; c < titles.size(); ++c)
        EXPECT_EQ(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titles[c]) << c;
    for (int c = 0; c < titles.size(); ++c) {
        // Column 4 is 戶號. Its cell carries the button that opens the number picker, so read-only
        // and edit button go together on this column and are both absent from the other eight.
        EXPECT_EQ(grid->isColumnReadOnly(c), c == 4) << c;
        EXPECT_EQ(grid->hasEditButton(c), c == 4) << c;
    }
    const QStringList floors = grid->pickList(2);
    // Two basements plus fifty floors make 52: "b1" and "b2" at 0 and 1, "1" at 2, and so "50" at
    // 51.
    ASSERT_EQ(floors.size(), 52);
    EXPECT_EQ(floors.first(), "b1");
    EXPECT_EQ(floors[1], "b2");
    EXPECT_EQ(floors[2], "1");
    EXPECT_EQ(floors.last(), "50");
    EXPECT_EQ(grid->pickList(5), QStringList({"自住", "出租", "空屋", "法拍"}));
    EXPECT_EQ(grid->pickList(6), QStringList({"住宅", "公司", "店鋪", "住宅公司", "住宅店鋪"}));

    const char* tools[] = {"sbinsert1", "sbedit1", "sbdelete1", "sbpost1", "sbcancel1",
                           "sbfirst1",  "sbprior1", "sbnext1",  "sblast1", "sbclose1"};
    x = -1;
    for (const char* name : tools) {
        QToolButton* b = button(name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->size(), QSize(40, 40)) << name;
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << name;
        // x() and y() count from a button's own parent, so the position is mapped to the window
        // before buttons are compared.
        const QPoint at = b->mapTo(window.get(), QPoint());
        EXPECT_GT(at.x(), x) << name;
        EXPECT_GT(at.y(), grid->geometry().bottom()) << name << " below the grid";
        x = at.x();
    }
    EXPECT_EQ(button("sbnext1")->accessibleName(), "下一筆");
    EXPECT_EQ(find<QLabel>("Label1")->text(), "瀏覽");

    auto* pages = find<QTabWidget>("PageControl1");
    ASSERT_EQ(pages->count(), 4);
    const char* sheets[] = {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4"};
    const QStringList captions{"所有權人資料", "住戶資料", "管理費設定", "停車場管理"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pages->widget(i)->objectName(), sheets[i]);
        EXPECT_EQ(pages->tabText(i), captions[i]);
    }
    EXPECT_EQ(pages->currentWidget()->objectName(), "TabSheet4") << "the parking page shows at opening";
    EXPECT_NE(qobject_cast<house::BlueCaptionTabBar*>(pages->tabBar()), nullptr) << "tabs drawn by the window";
    EXPECT_GT(pages->geometry().top(), button("sbinsert1")->mapTo(window.get(), QPoint()).y());

    // Tab order: the unit grid, the page control, 編號, 閒置.
    QWidget* chain[] = {grid, pages, find<QPushButton>("BitBtn2"), find<QPushButton>("BitBtn3")};
    grid->setFocus();
    QApplication::processEvents();
    for (int i = 1; i < 4; ++i) {
        // The focus may rest on an inner widget, such as the tab bar inside the page control. The
        // walk therefore climbs to the owning control before moving on, and the check below
        // accepts a descendant of the expected control.
        QWidget* w = ui::controlOf(QApplication::focusWidget());
        ASSERT_TRUE(ui::focusNextControl(w));
        QApplication::processEvents();
        QWidget* now = QApplication::focusWidget();
        EXPECT_TRUE(now == chain[i] || chain[i]->isAncestorOf(now)) << i;
    }

    // With the variable unset or empty no picture is written; otherwise its value is taken as the
    // directory to save into.
    if (const QString shots = qEnvironmentVariable("DALOU_SHOTS"); !shots.isEmpty())
        window->grab().save(shots + QStringLiteral("/hhouse1.png"));
}

}  // namespace
}  // namespace house_test
