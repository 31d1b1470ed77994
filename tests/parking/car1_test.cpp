// The parking window on a temporary database: its layout, its list's rules with the space
// number pool, the cells that open pickers, and the two buttons above the grid.

#include "parking/car1_fixture.h"

#include "pickers/uhouse3select.h"
#include "pickers/uhouseselect.h"
#include "ui/celleditor.h"
#include "ui/look.h"
#include "ui/recordtoolbar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace parking_test {
namespace {

using parking::Thcar1;

// Checks the parking window by opening it over a fresh temporary database in each test, acting
// through its buttons and cells, and comparing the list on screen with what was stored. A pick
// changes just the row being edited; the pool of space numbers follows when the row is posted, and
// cancelling leaves it alone. Pickers and window exchange values through data::handOff(), so
// several tests also check what remains there. Where a dialog is modal, withModal is given the
// script for the dialog first and the action that opens it second.
TEST(Thcar1, AnEmptyTableShowsNoRowsAndOnlyNewAndCloseAndTheLayoutIsTheOperatorsOne) {
    CarWorld w;
    w.open();
    Thcar1& win = *w.window;
    EXPECT_EQ(win.windowTitle(), QStringLiteral("停車場管理"));
    EXPECT_EQ(win.size(), QSize(908, 526));
    EXPECT_EQ(win.Label2->text(), QStringLiteral("全部0筆"));
    EXPECT_EQ(win.Label1->text(), QStringLiteral("瀏覽"));
    // With no row there is nothing to edit, delete or move to, and with no edit under way nothing
    // to post or cancel, which leaves the two buttons named in the last check.
    for (const char* name : {"sbinsert", "sbedit", "sbdelete", "sbpost", "sbcancel", "sbfirst", "sbprior", "sbnext",
                             "sblast", "sbclose"}) {
        SCOPED_TRACE(name);
        QToolButton* b = w.find<QToolButton>(name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->size(), QSize(41, 41));
        EXPECT_EQ(b->isEnabled(), QByteArray(name) == "sbinsert" || QByteArray(name) == "sbclose");
    }

    // The grid: twelve columns titled by the fields' labels; the first three typed into by no
    // one; "..." buttons on the date, space, unit, owner and tenant cells; two pick lists.
    ui::DBGrid* grid = win.DBGridhouse5;
    // Compared by position, which matters because 聯絡電話 stands twice: at 4 for the owner and at 10
    // for the tenant.
    const QStringList titles{"開繳時間", "車位編號", "使用戶號", "車位所有權人", "聯絡電話", "車位型態",
                             "狀況",     "管理費",   "租金",     "承租人",       "聯絡電話", "車牌"};
    ASSERT_EQ(grid->model()->columnCount(), titles.size());
    for (int c = 0; c < titles.size(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(grid->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
        // The column constants are positions in the grid. UnitNumber is 2, so columns 0 to 2
        // refuse typing, while Owner at 3 has a button and can still be typed into.
        EXPECT_EQ(grid->isColumnReadOnly(c), c <= Thcar1::UnitNumber);
        EXPECT_EQ(grid->hasEditButton(c), c <= Thcar1::Owner || c == Thcar1::Tenant);
    }
    EXPECT_EQ(grid->pickList(Thcar1::SpaceType), (QStringList{"汽車位", "機車位"}));
    EXPECT_EQ(grid->pickList(Thcar1::Status), (QStringList{"私有", "承租"}));

    // The two small buttons: magenta captions; Tab skips 編號.
    EXPECT_EQ(win.BitBtn1->text(), QStringLiteral("閒置"));
    EXPECT_EQ(win.sbname3->text(), QStringLiteral("編號"));
    for (QPushButton* b : {win.BitBtn1, win.sbname3})
        EXPECT_EQ(b->palette().color(QPalette::ButtonText), ui::kCaptionMagenta);
    EXPECT_FALSE(win.sbname3->focusPolicy() & Qt::TabFocus);
    EXPECT_LT(win.sbname3->x(), win.Label2->x());
    EXPECT_TRUE(w.boxes.shown.empty());

    // Escape never closes the window.
    QTest::keyClick(&win, Qt::Key_Escape);
    EXPECT_TRUE(win.isVisible());
}

TEST(Thcar1, CountAndToolbarFollowTheListAndDeleteAsksNothingAndKeepsTheNumberInUse) {
    CarWorld w;
    w.addStandardRows();
    // Added by SQL, so the list opens with two rows and one is left after the delete. That is also
    // why the delete button must still be enabled at the end.
    w.sql(QStringLiteral("insert into house5 (E003) values ('P3')"));
    w.open();
    EXPECT_EQ(w.window->Label2->text(), QStringLiteral("全部2筆"));
    w.click("sbdelete");
    EXPECT_TRUE(w.boxes.shown.empty());
    EXPECT_EQ(w.stored("select count(*) from house5"), "1");
    EXPECT_EQ(w.window->Label2->text(), QStringLiteral("全部1筆"));
    // Deleting a row does not give its number back to the pool. A number becomes idle through 閒置,
    // or when the row is stored with another one.
    EXPECT_EQ(w.space("P1"), QStringLiteral("使用中"));
    EXPECT_TRUE(w.find<QToolButton>("sbdelete")->isEnabled());
}

// Each case starts from the standard rows (row 1 holds P1, which is in use) and ends stored or
// cancelled; then the row and the pool are read back.
TEST(Thcar1, SpaceNumbersFollowTheRowWhenItIsStoredAndNotWhenItIsCancelled) {
    // act must finish with a post or a cancel. e003 is the number the row should then hold, and p1
    // and p2 are the states the pool should then show for P1 and P2.
    struct Case {
        const char* what;
        std::function<void(CarWorld&)> act;
        const char* e003;
        const char* p1;
        const char* p2;
    };
    const Case cases[] = {
        {"rent edited and stored",
         [](CarWorld& w) {
             w.list().edit();
             w.list().setText(QStringLiteral("E010"), QStringLiteral("1200"));
             w.click("sbpost");
         },
         "P1", "使用中", "閒置"},
        {"another number picked and stored",
         [](CarWorld& w) {
             // The pick puts the list into edit mode and shows P2 in the row at once. Posting then
             // does two things to the pool: P1, which the row gave up, goes idle and P2 goes into
             // use.
             w.pickSpace(QStringLiteral("P2"));
             EXPECT_EQ(w.list().text(QStringLiteral("E003")), QStringLiteral("P2"));
             EXPECT_EQ(w.window->Label1->text(), QStringLiteral("修改"));
             w.click("sbpost");
         },
         "P2", "閒置", "使用中"},
        {"picked, cancelled, then another edit stored",
         [](CarWorld& w) {
             // A cancelled pick must leave no trace. If P2 were remembered past the cancel, the
             // later post, which changes just E013, would take P2 and release P1.
             w.pickSpace(QStringLiteral("P2"));
             w.click("sbcancel");
             EXPECT_EQ(w.list().text(QStringLiteral("E003")), QStringLiteral("P1"));
             w.list().edit();
             w.list().setText(QStringLiteral("E013"), QStringLiteral("ABC-123"));
             w.click("sbpost");
         },
         "P1", "使用中", "閒置"},
        {"picked twice: only the second is taken",
         [](CarWorld& w) {
             // The pool is settled against the number finally stored, not pick by pick. P2 was
             // passed over and stays idle, P3 is in use, and P1 is released because the row held
             // it before the edit.
             w.pickSpace(QStringLiteral("P2"));
             w.pickSpace(QStringLiteral("P3"));
             w.click("sbpost");
             EXPECT_EQ(w.space("P3"), QStringLiteral("使用中"));
         },
         "P3", "閒置", "閒置"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CarWorld w;
        w.addStandardRows();
        w.open();
        c.act(w);
        EXPECT_EQ(w.list().mode(), engine::Mode::Browse);
        EXPECT_EQ(w.row("E003"), QString::fromUtf8(c.e003));
        EXPECT_EQ(w.space("P1"), QString::fromUtf8(c.p1));
        EXPECT_EQ(w.space("P2"), QString::fromUtf8(c.p2));
        // Nothing about the number held before the edit may remain once the edit has been settled,
        // whether by a post or by a cancel.
        EXPECT_TRUE(data::handOff().KeyBeforeEdit.isEmpty());
        EXPECT_TRUE(w.boxes.shown.empty()) << w.boxes.texts().join('|').toStdString();
    }
}

// The unit cell: what the picker hands back goes into E004 and E001 (nothing: both emptied);
// the space number stays.
TEST(Thcar1, TheUnitCellWritesWhatTheUnitPickerHandsBack) {
    // inPicker plays the operator inside the open dialog; e004 and e001 are what the row should
    // hold after the post.
    struct Case {
        const char* what;
        std::function<void(pickers::Thhouseselect&)> inPicker;
        const char* e004;
        const char* e001;
    };
    // Builds the script for a normal choice: filter by number, confirm, leave by the close box.
    // The closure keeps just the pointer, which is fine for the string literal passed here.
    auto confirm = [](const char* number) {
        return [number](pickers::Thhouseselect& p) {
            p.ComboBox3->setEditText(QString::fromLatin1(number));
            p.SpeedButton1->click();
            p.close();
        };
    };
    const Case cases[] = {
        {"a unit confirmed", confirm("A-2"), "A-2", "k2"},
        {"confirmed, then the close button",
         [](pickers::Thhouseselect& p) {
             p.SpeedButton1->click();
             p.SpeedButton10->click();
         },
         "", ""},
        {"the close box alone", [](pickers::Thhouseselect& p) { p.close(); }, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CarWorld w;
        w.addStandardRows();
        w.open();
        w.withModal(
            [&](QWidget* modal) {
                auto* picker = qobject_cast<pickers::Thhouseselect*>(modal);
                ASSERT_NE(picker, nullptr);
                c.inPicker(*picker);
            },
            [&] { w.ellipsis(Thcar1::UnitNumber); });
        EXPECT_EQ(w.list().mode(), engine::Mode::Edit);
        // The flag is down again as soon as the picker has returned, before the row is posted.
        EXPECT_EQ(data::handOff().UnitPickerFromParking, 0);
        w.click("sbpost");
        EXPECT_EQ(w.row("E004"), QString::fromUtf8(c.e004));
        EXPECT_EQ(w.row("E001"), QString::fromUtf8(c.e001));
        // The post goes through the same store that settles space numbers. As the number did not
        // change, P1 must be neither dropped from the row nor released.
        EXPECT_EQ(w.row("E003"), QStringLiteral("P1"));
        EXPECT_EQ(w.space("P1"), QStringLiteral("使用中"));
    }
}

// The owner and tenant cells offer every resident of the community and fill their own pair of
// fields with the chosen one's name and phone.
TEST(Thcar1, TheOwnerAndTenantCellsOfferEveryResidentAndFillTheirPair) {
    // Both cells open the same kind of picker, so code is what distinguishes the caller, and name
    // and phone are the pair of fields that caller fills.
    struct Case { int column; int code; const char* name; const char* phone; };
    const Case cases[] = {
        {Thcar1::Owner, data::CallerCode::ParkingOwner, "E005", "E006"},
        {Thcar1::Tenant, data::CallerCode::ParkingTenant, "E011", "E012"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CarWorld w;
        w.addStandardRows();
        w.sql(QStringLiteral("insert into house3 (C001, C002, C008) values ('k1', '王小明', '02-1111'), "
                             "('k2', '陳大華', '02-2222')"));
        w.open();
        // Starts at a value no record count can have, so a picker that never opened is not
        // mistaken for an empty one.
        int offered = -1;
        w.withModal(
            [&](QWidget* modal) {
                auto* picker = qobject_cast<pickers::Thhouse3select*>(modal);
                ASSERT_NE(picker, nullptr);
                offered = picker->house3().recordCount();
                ASSERT_TRUE(picker->house3().locate(QStringLiteral("C002"), QStringLiteral("陳大華")));  // another unit's
                picker->SpeedButton1->click();
            },
            [&] { w.ellipsis(c.column); });
        EXPECT_EQ(offered, 2);
        EXPECT_EQ(data::handOff().PickerCaller, c.code);
        w.click("sbpost");
        EXPECT_EQ(w.row(c.name), QStringLiteral("陳大華"));
        EXPECT_EQ(w.row(c.phone), QStringLiteral("02-2222"));
    }
}

TEST(Thcar1, TheDateCellWritesTheDateFormsAndLeavesTheSecondKey) {
    CarWorld w;
    w.addStandardRows();
    // Gives E016 a known value beforehand, so that any rewriting of it by the date pick would
    // show.
    w.sql(QStringLiteral("update house5 set E016 = '20040305101010'"));
    w.open();
    w.withModal([](QWidget* calendar) { calendar->close(); }, [&] { w.ellipsis(Thcar1::StartDate); });
    const data::HandOff& h = data::handOff();
    // A copy, because h refers to the live hand-off and the post empties it. Comparing the stored
    // row with h afterwards would compare it with empty strings.
    const data::HandOff picked = h;
    ASSERT_FALSE(picked.PickedDateRoc.isEmpty());
    EXPECT_EQ(w.list().mode(), engine::Mode::Edit);
    w.click("sbpost");
    EXPECT_EQ(w.row("E002"), picked.PickedDateRoc);
    EXPECT_EQ(w.row("E014"), picked.PickedDateGregorian);
    EXPECT_EQ(w.row("E015"), picked.PickedMonth);
    EXPECT_EQ(w.row("E016"), QStringLiteral("20040305101010"));
    EXPECT_TRUE(h.PickedDateRoc.isEmpty()) << "emptied after the store";
}

// 閒置 on the current row: nothing without a number; the question, and on Yes the number idle
// and the row stored without it.
TEST(Thcar1, TheIdleButtonReleasesTheRowsNumberAfterYes) {
    // e003 is the number the row starts with, answer the reply made ready for the question, asked
    // whether the question should appear; stored and p1 are the row's number and P1's state
    // afterwards.
    struct Case { const char* what; const char* e003; bool answer; bool asked; const char* stored; const char* p1; };
    const Case cases[] = {
        {"no number", "", true, false, "", "使用中"},
        {"Yes", "P1", true, true, "", "閒置"},
        {"No", "P1", false, true, "P1", "使用中"},
        {"a number the pool lacks", "P9", true, true, "P9", "使用中"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CarWorld w;
        w.addStandardRows();
        w.sql(QStringLiteral("update house5 set E003 = '%1'").arg(QString::fromUtf8(c.e003)));
        w.open();
        w.boxes.answer({c.answer});
        w.click("BitBtn1");
        // Fatal on a mismatch, since the lines below read the first box shown.
        ASSERT_EQ(w.boxes.shown.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(w.boxes.shown[0].text, QStringLiteral("確定閒置車位!"));
            EXPECT_EQ(w.boxes.shown[0].caption, QStringLiteral("確認"));
        }
        EXPECT_EQ(w.row("E003"), QString::fromUtf8(c.stored));
        EXPECT_EQ(w.space("P1"), QString::fromUtf8(c.p1));
        EXPECT_EQ(w.list().mode(), engine::Mode::Browse);
    }
}

// 閒置 writes the text pending in a cell before its store begins: a value the row refuses is
// reported with no transaction open, and nothing is released.
TEST(Thcar1, TheIdleButtonWritesPendingCellTextBeforeItsStoreBegins) {
    CarWorld w;
    w.addStandardRows();
    w.open();
    std::vector<int> depths;
    // Notes the transaction depth at the moment a box appears, where 0 means that none is open. A
    // box shown inside a transaction would hold it open until someone answers.
    w.boxes.onShow = [&] { depths.push_back(w.list().database().transactionDepth()); };
    ui::DBGrid* grid = w.window->DBGridhouse5;
    grid->setFocus(Qt::MouseFocusReason);
    grid->setSelectedColumn(Thcar1::Fee);
    // Lets the grid react to the focus and the chosen column, so that the cell editor exists
    // before keys are sent to it.
    QApplication::processEvents();
    ASSERT_NE(grid->cellEditor(), nullptr);
    // The text is still in the editor and not yet in the row, and letters are refused for a fee.
    // Pressing the button is what forces it into the row.
    QTest::keyClicks(grid->cellEditor()->lineEdit(), "abc");
    w.boxes.answer({true});
    w.click("BitBtn1");
    // Without at least one box the loop below would pass having checked nothing.
    ASSERT_FALSE(depths.empty());
    for (int d : depths)
        EXPECT_EQ(d, 0) << "a box was shown inside a transaction";
    EXPECT_EQ(w.space("P1"), QStringLiteral("使用中"));
    EXPECT_EQ(w.row("E003"), QStringLiteral("P1"));
}

TEST(Thcar1, NumberingDropsANewRowBeforeThePlanningWindowOpensAndRereadsAfter) {
    CarWorld w;
    w.addStandardRows();
    w.open();
    w.click("sbinsert");
    ASSERT_EQ(w.list().mode(), engine::Mode::Insert);
    // The first lambda runs while the planning window is open, so Browse and a count of 1 show
    // that the unsaved row was dropped before it opened, not after it closed.
    w.withModal(
        [&](QWidget* planning) {
            EXPECT_EQ(planning->windowTitle(), QStringLiteral("車位編號規劃"));
            EXPECT_EQ(w.list().mode(), engine::Mode::Browse);
            EXPECT_EQ(w.list().recordCount(), 1);
            // Elsewhere meanwhile: the row's number emptied, as deleting it from the pool does.
            w.sql(QStringLiteral("update house5 set E003 = ''"));
        },
        [&] { w.click("sbname3"); });
    EXPECT_EQ(w.stored("select count(*) from house5"), "1");
    // The SQL above went round the window's list, which still had P1 loaded. The empty number
    // appears here because the list is read again when the planning window closes.
    EXPECT_EQ(w.list().text(QStringLiteral("E003")), QString());
}

TEST(Thcar1, ReturningToTheWindowHidesTheSpaceNumberPicker) {
    CarWorld w;
    w.addStandardRows();
    w.open();
    // This picker is not modal: the call returns with it still on screen, so no withModal is
    // needed.
    w.ellipsis(Thcar1::SpaceNumber);
    ASSERT_TRUE(w.spacePicker->isVisible());
    EXPECT_EQ(data::handOff().PickerCaller, data::CallerCode::ParkingSpace);
    w.activate();
    w.window->FormActivate();  // offscreen activation is not always reported
    EXPECT_FALSE(w.spacePicker->isVisible());
}

}  // namespace
}  // namespace parking_test
