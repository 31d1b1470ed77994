// Escape never closes a work window, a planning window or a picker.
#include "data/udatamodule1.h"
#include "engine/dataset.h"
#include "house/uhouse1.h"
#include "parking/ucar1.h"
#include "payments/upaymoney1.h"
#include "pickers/uhouseselect.h"
#include "pickers/uname1.h"
#include "pickers/uname2.h"
#include "pools/uname3.h"
#include "pools/uname3select.h"
#include "pools/uname4.h"
#include "pools/uname4select.h"
#include "support/scripted_dialogs.h"
#include "support/temp_database.h"
#include "ui/dbgrid.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// Shows real windows over a temporary database and sends them key presses, as an operator at the
// keyboard would.
class EscapeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One unit with an area of 30 gives the house grid a row to edit.
        db.sql("insert into house1 (A001, A005, A009) values ('20240101080000', 'A-1', 30)");
        dm = std::make_unique<data::TDataModule1>(db.session());
    }
    // dm works on the session of db, so it is released while db still exists.
    void TearDown() override { dm.reset(); }

    // Keyboard focus exists only in an active window, so the helper waits for activation before
    // any key is sent.
    static void show(QDialog& w) {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // The target is looked up at each press because an earlier key may have moved the focus. With
    // no focused control the key goes to the window. Pending events are then handled, so a close
    // they cause is seen by the next check.
    static void key(Qt::Key k) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        QTest::keyClick(target, k);
        QApplication::processEvents();
    }

    testing_support::TempDatabase db;
    testing_support::ScriptedDialogs boxes;
    std::unique_ptr<data::TDataModule1> dm;
};

TEST_F(EscapeTest, NoWindowClosesOnEscapeWhereverTheFocusIs) {
    using Make = std::function<std::unique_ptr<QDialog>(data::TDataModule1&, testing_support::TempDatabase&)>;
    // By default a QDialog is rejected and hidden on Escape, so each of these windows has to
    // prevent that itself. The makers share one signature, though most need only dm and one needs
    // the session.
    const std::pair<const char*, Make> windows[] = {
        {"房屋資料", [](auto& dm, auto&) { return std::make_unique<house::Thhouse1>(dm); }},
        {"停車場管理", [](auto& dm, auto&) { return std::make_unique<parking::Thcar1>(dm); }},
        {"戶號選擇", [](auto& dm, auto&) { return std::make_unique<pickers::Thhouseselect>(dm); }},
        {"繳款單據", [](auto&, auto& db) { return std::make_unique<payments::Thpaymoney1>(db.session()); }},
        {"戶號編號規劃", [](auto& dm, auto&) { return std::make_unique<pools::Thname4>(dm, nullptr); }},
        {"車位編號規劃", [](auto& dm, auto&) { return std::make_unique<pools::Thname3>(dm); }},
        {"選擇戶號", [](auto& dm, auto&) { return std::make_unique<pools::Thname4select>(dm); }},
        {"使用車位狀態", [](auto& dm, auto&) { return std::make_unique<pools::Thname3select>(dm); }},
        {"請輸入社區名稱", [](auto& dm, auto&) { return std::make_unique<pickers::Thname1>(dm); }},
        {"棟別設定", [](auto& dm, auto&) { return std::make_unique<pickers::Thname2>(dm, nullptr); }},
    };
    for (const auto& [caption, make] : windows) {
        SCOPED_TRACE(caption);
        // The window lives for one turn of the loop, so it cannot keep the focus from the next
        // one.
        std::unique_ptr<QDialog> w = make(*dm, db);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(caption));
        show(*w);
        // A focused control may use up the first press, for example to leave an editor, so a
        // second one is sent to get past it.
        key(Qt::Key_Escape);
        key(Qt::Key_Escape);
        // Away from any control that uses the key: the window itself.
        w->setFocus();
        key(Qt::Key_Escape);
        EXPECT_TRUE(w->isVisible());
    }
}

TEST_F(EscapeTest, EscapeAfterEnterInTheHouseWindowKeepsTheUnitEdit) {
    house::Thhouse1 w(*dm);
    show(w);
    auto* grid = w.findChild<ui::DBGrid*>("dbgridhouse1");
    grid->setFocus();
    grid->setSelectedColumn(3);  // area
    QApplication::processEvents();
    // Typing into the selected cell starts an edit that replaces the 30 with 5.
    QTest::keyClicks(QApplication::focusWidget(), "5");
    key(Qt::Key_Return);  // on to the next control
    EXPECT_FALSE(grid->isAncestorOf(QApplication::focusWidget())) << "Enter left the grid";
    key(Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    // An Escape that cancelled the edit would leave Edit mode and bring back the 30. The 5 must
    // remain, still in an open edit.
    EXPECT_EQ(w.house1->mode(), engine::Mode::Edit);
    EXPECT_EQ(w.house1->text("A009"), "5");
}

}  // namespace
