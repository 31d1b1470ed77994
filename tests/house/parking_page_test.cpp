// The house window's parking page: its layout, the rules that tie a row to the unit, the
// space numbers' statuses as rows take, change, give back and lose numbers, and the pickers
// its cells open.
#include "house_fixture.h"

#include "house/pagecontrol.h"
#include "house/parkingpage.h"
#include "house/timestampkey.h"
#include "pickers/pickdate.h"
#include "pickers/uhouse3select.h"
#include "pools/uname3.h"
#include "pools/uname3select.h"
#include "ui/recordtoolbar.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

namespace house_test {
namespace {

using engine::Mode;
using house::ParkingPage;

const QString kUnitA = QStringLiteral("20040301090000");
const QString kUnitB = QStringLiteral("20040301090100");

// Tests that loop over cases run on one fixture: each case fills the tables, opens the window,
// then calls TearDown and deletes its rows before the next. SetUp is not run again in between, so
// a case must add everything it needs itself.
class ParkingPageTest : public HouseTest {
protected:
    // The picker was built on the data module, so it goes before the base class tears down.
    // Looping tests call this between cases and the framework calls it once more at the end;
    // resetting an empty picker does nothing.
    void TearDown() override {
        picker.reset();
        HouseTest::TearDown();
    }
    // Needed by tests that call chooseSpace, which uses this picker without creating it. The other
    // tests call open() and leave the pointer null.
    void openWithPicker() {
        open();
        picker = std::make_unique<pools::Thname3select>(*dm);
    }
    void addSpace(const QString& number, const QString& status) {
        sql(QStringLiteral("insert into house8 (H001, H002) values ('%1', '%2')").arg(number, status));
    }
    // E004 is left unset, so a unit number found there later was written by the page's rules. The
    // key K-<unit> cannot be mistaken for a 14-character time stamp. All values go through one
    // arg() call, so a percent sign inside a value is not taken for a placeholder.
    void addParking(const QString& unit, const QString& space, const QString& plate = {}) {
        sql(QStringLiteral("insert into house5 (E001, E003, E013, E016) values ('%1', %2, %3, 'K-%1')")
                .arg(unit, quoted(space), quoted(plate)));
    }
    void addResident(const QString& unit, const QString& name, const QString& phone) {
        sql(QStringLiteral("insert into house3 (C001, C002, C008) values ('%1', '%2', '%3')").arg(unit, name, phone));
    }
    engine::Dataset& rows() { return *window->house5; }
    ParkingPage& page() { return *window->parkingPage; }
    // A missing number gets its own answer, so that a number removed from the pool is not confused
    // with one whose status is blank.
    QString spaceStatus(const QString& number) {
        if (count("house8", QStringLiteral("H001 = '%1'").arg(number)) == 0)
            return QStringLiteral("(none)");
        return stored(QStringLiteral("select H002 from house8 where H001 = '%1'").arg(number));
    }
    // The inner query fixes the row order before the values are joined. A row without a number
    // still counts as an empty entry: P-1 followed by such a row reads "P-1,", while no rows at
    // all read as empty text.
    QString storedSpaces() {
        return stored("select group_concat(coalesce(E003, ''), ',') from (select E003 from house5 order by rid) s");
    }

    // The space-number cell's "..." button, then "確定" on a number.
    void chooseSpace(const QString& number) {
        // This picker is not modal: the call returns while it is open, so the steps can follow in
        // line without a timer. The row need not be in edit mode first, since choosing a number
        // starts the edit.
        page().DBGridhouse5EditButtonClick(ParkingPage::kSpaceColumn);
        QApplication::processEvents();
        ASSERT_TRUE(picker->isVisible());
        picker->findChild<QRadioButton*>("RadioButton3")->click();
        ASSERT_TRUE(picker->house8().locate("H001", number)) << number.toStdString();
        picker->SpeedButton1Click();
        QApplication::processEvents();
    }
    // Runs `inside` on the modal window that the action opens, then closes it if still open.
    template <typename W>
    void whileModal(const std::function<void()>& action, const std::function<void(W&)>& inside) {
        // Set only once a window of type W was found. A failed assertion inside the timer's
        // function leaves just that function, so this flag is what tells the test that `inside`
        // never ran.
        bool ran = false;
        // Queued before the action, because the action blocks until its modal window closes; the
        // window's own event loop then fires the timer. The blocking also keeps the captured
        // references alive while the function runs.
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            ran = true;
            inside(*w);
            // A window that `inside` did not close would keep the action from returning.
            if (w->isVisible())
                w->close();
        });
        action();
        EXPECT_TRUE(ran);
    }

    std::unique_ptr<pools::Thname3select> picker;
};

TEST_F(ParkingPageTest, PageLayoutColumnsAndToolbar) {
    addUnit(kUnitA, "A-101");
    open();
    EXPECT_EQ(window->PageControl1->currentWidget(), window->TabSheet4) << "shown when the window opens";
    QWidget* sheet = window->TabSheet4;
    auto* idle = sheet->findChild<QPushButton*>("BitBtn1");
    auto* numbering = sheet->findChild<QPushButton*>("sbname3");
    ASSERT_TRUE(idle && numbering);
    EXPECT_EQ(idle->text(), "閒置");
    EXPECT_EQ(numbering->text(), "編號");
    EXPECT_LT(idle->x(), numbering->x());
    EXPECT_FALSE(numbering->focusPolicy() & Qt::TabFocus) << "Tab passes 編號 by";

    auto* grid = sheet->findChild<ui::DBGrid*>("DBGridhouse5");
    ASSERT_NE(grid, nullptr);
    EXPECT_GT(grid->y(), idle->geometry().bottom());
    // Listed in display order and compared by position, since the title 聯絡電話 occurs twice, at 4
    // for the owner and at 10 for the tenant. Column 9, the tenant, is the one that both accepts
    // typing and has a "..." button, so a tenant need not be one of the unit's residents.
    const struct {
        const char* title;
        bool readOnly, ellipsis;
        QStringList pickList;
    } columns[] = {
        {"開繳時間", true, true, {}},    {"車位編號", true, true, {}},       {"使用戶號", true, true, {}},
        {"車位所有權人", true, true, {}}, {"聯絡電話", false, false, {}},
        {"車位型態", false, false, {"汽車位", "機車位"}}, {"狀況", false, false, {"私有", "承租"}},
        {"管理費", false, false, {}},   {"租金", false, false, {}},         {"承租人", false, true, {}},
        {"聯絡電話", false, false, {}},  {"車牌", false, false, {}},
    };
    // Stops the test on a mismatch, because the loop below indexes the expected columns up to 11.
    ASSERT_EQ(grid->model()->columnCount(), 12);
    for (int c = 0; c < 12; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(grid->model()->headerData(c, Qt::Horizontal).toString(), columns[c].title);
        EXPECT_EQ(grid->isColumnReadOnly(c), columns[c].readOnly);
        EXPECT_EQ(grid->hasEditButton(c), columns[c].ellipsis);
        EXPECT_EQ(grid->pickList(c), columns[c].pickList);
    }
    for (const char* name : {"sbinsert5", "sbedit5", "sbdelete5", "sbpost5", "sbcancel5", "sbfirst5", "sbprior5",
                             "sbnext5", "sblast5", "Label5"})
        EXPECT_NE(sheet->findChild<QWidget*>(name), nullptr) << name;
    // Unlike the other toolbar buttons, a close button is not part of this page.
    EXPECT_EQ(sheet->findChild<QWidget*>("sbclose5"), nullptr);
    EXPECT_GT(page().toolbar()->y(), grid->geometry().bottom());
}

TEST_F(ParkingPageTest, ANewRowCarriesTheUnitsNumberAndIsTiedToTheUnitWhenStored) {
    // The empty round shows that a unit without a number still gets its row stored and tied to it
    // by E001.
    for (const QString number : {QStringLiteral("A-101"), QString()}) {
        SCOPED_TRACE(number.toStdString());
        addUnit(kUnitA, number);
        open();
        // Taken before the row starts, as a lower bound for its key. Fixed-width digits compare as
        // text in time order, and a row stored within the same second gives an equal key, hence
        // the later check for greater or equal.
        const QString before = house::timeStampKey(QDateTime::currentDateTime());
        click("sbinsert5");
        EXPECT_EQ(rows().mode(), Mode::Insert);
        EXPECT_EQ(rows().text("E004"), number) << "as soon as the row starts";
        EXPECT_EQ(window->TabSheet4->findChild<QLabel*>("Label5")->text(), "新增");
        rows().setText("E013", "ABC-123");
        click("sbpost5");
        EXPECT_EQ(rows().mode(), Mode::Browse);
        EXPECT_EQ(stored("select E001 from house5"), kUnitA);
        EXPECT_EQ(stored("select coalesce(E004, '') from house5"), number);
        const QString key = stored("select E016 from house5");
        EXPECT_EQ(key.size(), 14);
        EXPECT_GE(key, before);

        // Storing it again keeps its key.
        click("sbedit5");
        rows().setText("E010", "1500");
        click("sbpost5");
        EXPECT_EQ(stored("select E016 from house5"), key);
        EXPECT_EQ(stored("select E010 from house5"), "1500");
        // Closes this round's window so that the next open() starts afresh. The stored rows
        // outlive it and are deleted separately.
        TearDown();
        sql("delete from house1");
        sql("delete from house5");
    }
}

// Each scenario runs on unit A with one stored row holding P-1 (使用中) and the idle numbers
// P-2 and P-3.
TEST_F(ParkingPageTest, SpaceNumberStatusesFollowTheRows) {
    // A status changes when the row is stored, not when a number is chosen. With P-2 and then P-3
    // chosen before one store, P-1 goes back to 閒置, P-2 never leaves it and P-3 becomes 使用中.
    // Deleting the row does not release its number: P-1 stays 使用中.
    const struct {
        const char* what;
        std::function<void()> steps;
        const char* rowsAfter;  // E003 of the stored rows
        const char* p1;
        const char* p2;
        const char* p3;
    } cases[] = {
        {"a new number for a row that had one", [this] { chooseSpace("P-2"); click("sbpost5"); }, "P-2", "閒置",
         "使用中", "閒置"},
        {"the rent edited, the number untouched",
         [this] { click("sbedit5"); rows().setText("E010", "900"); click("sbpost5"); }, "P-1", "使用中", "閒置",
         "閒置"},
        {"two choices before storing", [this] { chooseSpace("P-2"); chooseSpace("P-3"); click("sbpost5"); }, "P-3",
         "閒置", "閒置", "使用中"},
        {"a choice, then the edit cancelled and another row stored",
         [this] {
             // Cancelling must also forget the choice of P-2. Were it still waiting, storing the
             // next row, which has no number, would mark P-2 as 使用中 though no row holds it.
             chooseSpace("P-2");
             click("sbcancel5");
             click("sbinsert5");
             click("sbpost5");
         },
         "P-1,", "使用中", "閒置", "閒置"},
        {"a number chosen for a new row", [this] { click("sbinsert5"); chooseSpace("P-3"); click("sbpost5"); },
         "P-1,P-3", "使用中", "閒置", "使用中"},
        {"the row deleted", [this] { rows().remove(); }, "", "使用中", "閒置", "閒置"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        addUnit(kUnitA, "A-101");
        addParking(kUnitA, "P-1");
        addSpace("P-1", "使用中");
        addSpace("P-2", "閒置");
        addSpace("P-3", "閒置");
        openWithPicker();
        c.steps();
        EXPECT_EQ(rows().mode(), Mode::Browse);
        EXPECT_EQ(storedSpaces(), c.rowsAfter);
        EXPECT_EQ(spaceStatus("P-1"), c.p1);
        EXPECT_EQ(spaceStatus("P-2"), c.p2);
        EXPECT_EQ(spaceStatus("P-3"), c.p3);
        // A choice left waiting here could be applied by the store of some later, unrelated row.
        EXPECT_FALSE(picker->hasPendingMark());
        TearDown();
        for (const char* table : {"house1", "house5", "house8"})
            sql(QStringLiteral("delete from %1").arg(table));
    }
}

TEST_F(ParkingPageTest, IdleButtonGivesTheRowsNumberBackAfterYes) {
    // In the last case the question is still asked, but the pool has no entry to set to 閒置, so the
    // release does not happen and the row keeps P-1.
    const struct {
        const char* what;
        const char* space;     // the row's number
        bool inPool;
        int answer;  // -1: none asked for
        bool asked;
        const char* rowAfter;
        const char* statusAfter;
    } cases[] = {
        {"a row without a number", "", true, -1, false, "", "(none)"},
        {"No", "P-1", true, 0, true, "P-1", "使用中"},
        {"Yes", "P-1", true, 1, true, "", "閒置"},
        {"Yes, the number no longer planned", "P-1", false, 1, true, "P-1", "(none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        addUnit(kUnitA, "A-101");
        addParking(kUnitA, c.space);
        // A row without a number has nothing to add to the pool, whatever inPool says.
        if (c.inPool && *c.space)
            addSpace(c.space, "使用中");
        open();
        // An answer is queued just for the cases that expect the question; the first one must
        // return before asking.
        if (c.answer >= 0)
            boxes.answer({c.answer == 1});
        click("BitBtn1");
        if (c.asked) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].kind, testing_support::ShownBox::Question);
            EXPECT_EQ(boxes.shown[0].text, "確定閒置車位!");
            EXPECT_EQ(boxes.shown[0].caption, "確認");
        } else {
            EXPECT_TRUE(boxes.shown.empty());
        }
        EXPECT_EQ(rows().mode(), Mode::Browse);
        EXPECT_EQ(stored("select coalesce(E003, '') from house5"), c.rowAfter);
        // The row on screen has to agree with storage, so a release that reached just one of them
        // fails here.
        EXPECT_EQ(rows().text("E003"), c.rowAfter);
        // Only a released row is stored again, and its rules write the unit's number.
        const bool released = c.answer == 1 && c.inPool;
        EXPECT_EQ(stored("select coalesce(E004, '') from house5"), released ? "A-101" : "");
        if (*c.space)
            EXPECT_EQ(spaceStatus(c.space), c.statusAfter);
        // Without this the next case would count this case's question as well and fail its check
        // for a single box.
        boxes.clear();
        TearDown();
        for (const char* table : {"house1", "house5", "house8"})
            sql(QStringLiteral("delete from %1").arg(table));
    }
}

TEST_F(ParkingPageTest, NumberingDropsTheUnstoredChangeAndRereadsTheRowsAfterThePlanningWindow) {
    addUnit(kUnitA, "A-101");
    addParking(kUnitA, "P-1", "OLD-1");
    addSpace("P-1", "使用中");
    open();
    click("sbedit5");
    rows().setText("E013", "NEW-1");

    // The deletion asks twice, so both answers are queued before the planning window opens and are
    // used in turn.
    boxes.answer({true, true});
    whileModal<pools::Thname3>([this] { click("sbname3"); }, [this](pools::Thname3& hname3) {
        EXPECT_EQ(rows().mode(), Mode::Browse) << "the page's change was dropped first";
        ASSERT_TRUE(hname3.house8().locate("H001", "P-1"));
        // The click runs the whole deletion, both questions included, while the planning window is
        // still open.
        hname3.findChild<QToolButton*>("SpeedButton5")->click();
    });
    EXPECT_EQ(boxes.texts(), QStringList({"確定刪除!", "將從停車場移除編號"}));
    EXPECT_EQ(spaceStatus("P-1"), "(none)");
    // Removing a number from the pool also clears it from the parking row that held it.
    EXPECT_EQ(stored("select coalesce(E003, '') from house5"), "");
    EXPECT_EQ(stored("select E013 from house5"), "OLD-1");
    EXPECT_EQ(rows().text("E003"), "") << "read again, not shown from the row read before";

    // Storing the row afterwards does not bring the number back.
    click("sbedit5");
    rows().setText("E010", "100");
    click("sbpost5");
    EXPECT_EQ(stored("select coalesce(E003, '') from house5"), "");
}

TEST_F(ParkingPageTest, DateAndUnitNumberCellsWriteTheirFields) {
    addUnit(kUnitA, "A-101");
    addParking(kUnitA, "P-1");
    open();
    // The function checks just the title and chooses no day; the helper then closes the calendar.
    // Closing it this way still writes the day it opened on, which is why today's date is expected
    // below.
    whileModal<QDialog>([this] { page().DBGridhouse5EditButtonClick(ParkingPage::kDateColumn); },
                        [](QDialog& calendar) { EXPECT_EQ(calendar.windowTitle(), "日期"); });
    const QDate today = QDate::currentDate();
    EXPECT_EQ(rows().mode(), Mode::Edit);
    // One picked day fills three fields: the ROC date text, the Gregorian text and the month as a
    // plain number, for example 3 for a day in March.
    EXPECT_EQ(rows().text("E002"), pickers::rocDateText(today));
    EXPECT_EQ(rows().text("E014"), pickers::gregorianDateText(today));
    EXPECT_EQ(rows().text("E015"), QString::number(today.month()));
    EXPECT_EQ(rows().text("E016"), "K-" + kUnitA) << "the row's key is not the picked day";
    // Emptied first, so the A-101 read next can come only from the cell's action and not from an
    // earlier write.
    rows().setText("E004", "");
    page().DBGridhouse5EditButtonClick(ParkingPage::kUnitNumberColumn);
    EXPECT_EQ(rows().text("E004"), "A-101");
    // Must be ignored: the row keeps its values and can still be stored.
    page().DBGridhouse5EditButtonClick(7);  // a column without an action
    click("sbpost5");
    // In standard SQL, joining with a null gives null, so this comparison also proves that all
    // four fields are filled.
    EXPECT_EQ(stored("select E002 || '|' || E014 || '|' || E015 || '|' || E016 from house5"),
              QStringLiteral("%1|%2|%3|K-%4").arg(pickers::rocDateText(today), pickers::gregorianDateText(today),
                                                   QString::number(today.month()), kUnitA));
}

TEST_F(ParkingPageTest, OwnerAndTenantCellsOfferOnlyTheUnitsResidents) {
    addUnit(kUnitA, "A-101");
    addUnit(kUnitB, "A-102");
    addResident(kUnitA, "王小明", "0911");
    addResident(kUnitA, "李美華", "0922");
    addResident(kUnitB, "陳大文", "0933");
    addParking(kUnitA, "P-1");
    open();
    // One picker window serves both cells. The caller code says which cell opened it, and the
    // chosen name and phone must land in that cell's own pair of fields.
    const struct {
        int column;
        int code;
        const char* nameField;
        const char* phoneField;
    } cases[] = {
        {ParkingPage::kOwnerColumn, data::CallerCode::HouseParkingOwner, "E005", "E006"},
        {ParkingPage::kTenantColumn, data::CallerCode::HouseParkingTenant, "E011", "E012"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        whileModal<pickers::Thhouse3select>(
            [&] { page().DBGridhouse5EditButtonClick(c.column); },
            [&](pickers::Thhouse3select& w) {
                EXPECT_EQ(data::handOff().PickerCaller, c.code);
                // Three residents are stored, two of them in unit A. The list holds those two,
                // while Label1 still gives the total over all units.
                EXPECT_EQ(w.house3().rowCount(), 2);
                EXPECT_EQ(w.Label1->text(), "全部3筆");
                EXPECT_EQ(w.Label2->text(), "目前2筆");
                // A resident of unit B, to show that the search too stays within the current unit.
                w.Edit1->setText("陳大文");
                w.SpeedButton2->click();
                // The boxes are not cleared between the two cases, so the latest text is the one
                // to compare.
                EXPECT_EQ(boxes.texts().last(), "沒這筆資料");
                // The failed search must leave the list usable, with both residents still in it.
                ASSERT_TRUE(w.house3().locate("C002", "李美華"));
                w.SpeedButton1->click();
            });
        EXPECT_EQ(rows().mode(), Mode::Edit);
        EXPECT_EQ(rows().text(c.nameField), "李美華");
        EXPECT_EQ(rows().text(c.phoneField), "0922");
        // Returns the row to Browse, so that in the second case Edit is again the result of the
        // picker's choice.
        click("sbcancel5");
    }
}

// As an operator does it: a new row, a space number from the picker, an owner from the unit's
// residents, stored; then the pool as storage holds it.
TEST_F(ParkingPageTest, OperatorGivesTheUnitANewSpaceWithAnOwner) {
    addUnit(kUnitA, "A-101");
    addResident(kUnitA, "王小明", "0911-111111");
    addSpace("P-7", "閒置");
    addSpace("P-8", "閒置");
    openWithPicker();

    click("sbinsert5");
    chooseSpace("P-8");
    EXPECT_EQ(rows().text("E003"), "P-8");
    EXPECT_EQ(spaceStatus("P-8"), "閒置") << "pending until the row is stored";
    // Confirmed without locating anyone: the unit has a single resident, so the list's current row
    // is 王小明.
    whileModal<pickers::Thhouse3select>([this] { page().DBGridhouse5EditButtonClick(ParkingPage::kOwnerColumn); },
                                        [](pickers::Thhouse3select& w) { w.SpeedButton1->click(); });
    window->FormActivate();  // the house window is active again: the number picker hides
    EXPECT_FALSE(picker->isVisible());
    // The row is still the one started by sbinsert5; neither picker stored it or ended its insert.
    rows().setText("E007", "汽車位");
    click("sbpost5");

    EXPECT_EQ(rows().mode(), Mode::Browse);
    // E001 and E004 were never entered by the operator. They come from the unit when the row is
    // started and stored.
    EXPECT_EQ(stored("select E001 || '|' || E003 || '|' || E004 || '|' || E005 || '|' || E006 || '|' || E007 from house5"),
              QStringLiteral("%1|P-8|A-101|王小明|0911-111111|汽車位").arg(kUnitA));
    // The store turns the waiting choice into 使用中, and P-7 shows that a number not chosen is left
    // alone.
    EXPECT_EQ(spaceStatus("P-8"), "使用中");
    EXPECT_EQ(spaceStatus("P-7"), "閒置");
    EXPECT_EQ(window->TabSheet4->findChild<QLabel*>("Label5")->text(), "瀏覽");
}

}  // namespace
}  // namespace house_test
