// The unit number between the house window and the unit-number pool: picking it in the
// unit-number picker, storing, releasing with "閒置", and the planning window's clean-up.
#include "house_fixture.h"

#include "pools/uname4.h"
#include "pools/uname4select.h"

#include <QPushButton>
#include <QTimer>

namespace house_test {
namespace {

using engine::Mode;

// Both keys have the fourteen-digit form of a stored unit key and lie one minute apart. Tests that
// use both start on A and reach B with one click on sbnext1.
const QString kUnitA = QStringLiteral("20040301090000");
const QString kUnitB = QStringLiteral("20040301090100");

// Adds the number picker to the house window. Both work on the same data module, so a number
// confirmed in the picker lands in the unit being edited in the window.
class NumberTest : public HouseTest {
protected:
    void openWithPicker() {
        open();
        // The picker takes a reference to the data module, which open() creates, so it can't be
        // built any earlier.
        picker = std::make_unique<pools::Thname4select>(*dm);
    }
    void TearDown() override {
        // The picker goes first because it refers to the data module that the base class clears
        // away.
        picker.reset();
        HouseTest::TearDown();
    }
    // The unit grid's ellipsis button on the unit-number column, then "確定" on a number.
    void choose(const QString& number) {
        // 4 is the grid column of A005. The click shows the picker without blocking, so the test
        // can go on to locate the number and confirm it from here.
        window->dbgridhouse1EditButtonClick(4);
        QApplication::processEvents();
        ASSERT_TRUE(picker->isVisible());
        ASSERT_TRUE(picker->house9().locate("I001", number)) << number.toStdString();
        picker->SpeedButton1Click();
        QApplication::processEvents();
    }
    QString parkingNumbers(const QString& key) {
        // group_concat skips nulls, so coalesce keeps a row without a number visible in the
        // result: two such rows give "," and a single one gives "". Without it, two emptied rows
        // could not be told from none.
        return stored(QStringLiteral("select group_concat(coalesce(E004, ''), ',') from house5 where E001 = '%1'").arg(key));
    }

    std::unique_ptr<pools::Thname4select> picker;
};

TEST_F(NumberTest, ANewNumberForAUnitThatHadOneReleasesTheOldAndMarksTheNewOnStore) {
    addPool("A-101", "使用中");
    addPool("A-102", "閒置");
    addUnit(kUnitA, "A-101");
    addDetails(kUnitA, "A-101");
    // A second parking row for the same unit shows that the store rewrites all of them and not
    // just the current one.
    addDetails(kUnitA, "A-101");
    openWithPicker();

    choose("A-102");
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(data::handOff().PickerCaller, 3);
    EXPECT_EQ(units().mode(), Mode::Edit);
    EXPECT_EQ(units().text("A005"), "A-102");
    // The old number is kept aside when the edit takes the new one; the store needs it to know
    // which pool row to release, since A005 already holds A-102 by then.
    EXPECT_EQ(data::handOff().KeyBeforeEdit, "A-101");
    EXPECT_EQ(poolStatus("A-102"), "閒置") << "pending until the unit is stored";

    click("sbpost1");
    EXPECT_EQ(poolStatus("A-101"), "閒置");
    EXPECT_EQ(poolStatus("A-102"), "使用中");
    EXPECT_EQ(parkingNumbers(kUnitA), "A-102,A-102");
    EXPECT_EQ(stored("select A005 from house1"), "A-102");
}

TEST_F(NumberTest, AUnitStoreThatFailsChangesNeitherThePoolNorTheParkingRowsAndCanBeStoredAgain) {
    // The unit's own write fails after its rules released A-101 and rewrote the parking row;
    // or the parking row's rewrite itself fails.
    for (const char* failing : {"house1", "house5"}) {
        SCOPED_TRACE(failing);
        // Both passes use the same keys and numbers, so whatever the previous pass stored has to
        // go before the rows are added again.
        sql("delete from house1");
        sql("delete from house5");
        sql("delete from house9");
        addPool("A-101", "使用中");
        addPool("A-102", "閒置");
        addUnit(kUnitA, "A-101");
        addDetails(kUnitA, "A-101");
        openWithPicker();
        boxes.clear();
        choose("A-102");
        // The trigger is created after the choice, so that nothing but the store meets it. On
        // house5 it stops the rewrite of the parking row, on house1 the unit's own update.
        sql(QStringLiteral("create trigger refuse before update on %1 begin select raise(abort, 'disk trouble'); end")
                .arg(failing));
        click("sbpost1");
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].kind, testing_support::ShownBox::Error);
        // Pool, parking rows and unit must change together or not at all, so a failure in either
        // table has to undo the release of A-101 as well.
        EXPECT_EQ(poolStatus("A-101"), "使用中");
        EXPECT_EQ(poolStatus("A-102"), "閒置");
        EXPECT_EQ(parkingNumbers(kUnitA), "A-101");
        EXPECT_EQ(window->house5->text("E004"), "A-101");
        EXPECT_EQ(window->house5_1->mode(), Mode::Browse) << "the rule's list is not left editing";
        // The edit stays open with the chosen number in it, which is what lets the second click
        // below succeed without another visit to the picker.
        EXPECT_EQ(units().mode(), Mode::Edit);
        EXPECT_EQ(units().text("A005"), "A-102");

        sql("drop trigger refuse");
        click("sbpost1");
        EXPECT_EQ(poolStatus("A-101"), "閒置");
        EXPECT_EQ(poolStatus("A-102"), "使用中");
        EXPECT_EQ(parkingNumbers(kUnitA), "A-102");
        EXPECT_EQ(stored("select A005 from house1"), "A-102");
        // The next pass opens everything anew. The picker has to go before the data module it
        // refers to.
        picker.reset();
        window.reset();
        dm.reset();
    }
}

TEST_F(NumberTest, ANewUnitTakesAPickedNumberWhenStored) {
    addPool("A-102", "閒置");
    openWithPicker();
    click("sbinsert1");
    choose("A-102");
    // Taking the number must leave a new unit in insert mode; an edit mode here would mean the
    // choice had restarted or stored the record.
    EXPECT_EQ(units().mode(), Mode::Insert);
    click("sbpost1");
    EXPECT_EQ(poolStatus("A-102"), "使用中");
    EXPECT_EQ(stored("select A005 from house1"), "A-102");
}

TEST_F(NumberTest, ChoosingTwiceBeforeStoringMarksOnlyTheSecond) {
    addPool("A-102", "閒置");
    addPool("A-103", "閒置");
    addUnit(kUnitA);
    openWithPicker();
    choose("A-102");
    // Choosing writes nothing to the pool, so the second choice merely replaces the pending number
    // and A-102 needs no release. Both pool rows are settled by the single store that follows.
    choose("A-103");
    click("sbpost1");
    EXPECT_EQ(poolStatus("A-102"), "閒置");
    EXPECT_EQ(poolStatus("A-103"), "使用中");
    EXPECT_EQ(stored("select A005 from house1"), "A-103");
}

TEST_F(NumberTest, CancellingTheUnitAfterChoosingLeavesTheNumberIdleForTheNextStore) {
    addPool("A-102", "閒置");
    addUnit(kUnitA);
    addUnit(kUnitB);
    openWithPicker();
    choose("A-102");
    click("sbcancel1");
    // The next store belongs to another unit and changes only its building. If the cancelled
    // choice were still remembered, this store would mark A-102 as in use although no unit holds
    // it.
    click("sbnext1");
    click("sbedit1");
    units().setText("A003", "B棟");
    click("sbpost1");
    EXPECT_EQ(poolStatus("A-102"), "閒置");
    EXPECT_EQ(count("house1", "A005 is not null"), 0);
}

TEST_F(NumberTest, ReleaseButtonAsksNothingWithoutANumberAndOnYesFreesTheNumberAndTheParkingRows) {
    addPool("A-101", "使用中");
    addUnit(kUnitA);
    addUnit(kUnitB, "A-101");
    addDetails(kUnitB, "A-101");
    openWithPicker();

    click("BitBtn3");
    EXPECT_TRUE(boxes.shown.empty()) << "a unit without a number: nothing asked";

    click("sbnext1");
    click("BitBtn3");  // unanswered: No
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, testing_support::ShownBox::Question);
    EXPECT_EQ(boxes.shown[0].caption, "確認");
    EXPECT_EQ(poolStatus("A-101"), "使用中");

    // Queues a Yes for the next question, so this click goes through where the previous one was
    // turned down.
    boxes.answer({true});
    click("BitBtn3");
    EXPECT_EQ(poolStatus("A-101"), "閒置");
    // coalesce makes the check indifferent to whether the release leaves null or an empty text in
    // A005.
    EXPECT_EQ(stored(QStringLiteral("select coalesce(A005, '') from house1 where A001 = '%1'").arg(kUnitB)), "");
    EXPECT_EQ(parkingNumbers(kUnitB), "");
    EXPECT_EQ(units().mode(), Mode::Browse);
}

TEST_F(NumberTest, ActivationHidesThePicker) {
    addPool("A-102", "閒置");
    addUnit(kUnitA);
    openWithPicker();
    window->dbgridhouse1EditButtonClick(4);
    QApplication::processEvents();
    ASSERT_TRUE(picker->isVisible());
    window->FormActivate();
    EXPECT_FALSE(picker->isVisible());
}

TEST_F(NumberTest, NumberingCancelsTheUnitEditAndThePlanningWindowsDeleteCleansUpThisWindowsLists) {
    addPool("A-101", "使用中");
    addPool("A-102", "閒置");
    addUnit(kUnitA, "A-101");
    addDetails(kUnitA, "A-101");
    addDetails(kUnitA, "A-101");
    openWithPicker();
    click("sbedit1");
    // An unsaved change is left pending on purpose: it must be gone by the time the planning
    // window is up, and must not reach the table later.
    units().setText("A003", "沒有寫入");

    // Deleting a number that is in use asks twice, first about the deletion and then about taking
    // it out of the parking rows, so two answers are queued.
    boxes.answer({true, true});
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* hname4 = qobject_cast<pools::Thname4*>(QApplication::activeModalWidget());
        ASSERT_NE(hname4, nullptr);
        ran = true;
        EXPECT_EQ(units().mode(), Mode::Browse) << "the unit edit was cancelled first";
        ASSERT_TRUE(hname4->house9().locate("I001", "A-101"));
        hname4->findChild<QToolButton*>("SpeedButton5")->click();
        hname4->close();
    });
    click("BitBtn2");
    ASSERT_TRUE(ran);
    EXPECT_EQ(boxes.texts(), QStringList({"確定刪除!", "將從停車場中移除戶號"}));
    EXPECT_EQ(count("house9", "I001 = 'A-101'"), 0);
    EXPECT_EQ(stored("select coalesce(A005, '') from house1"), "");
    EXPECT_EQ(stored("select A003 from house1"), "") << "the cancelled edit was not stored";
    // Two parking rows, both emptied, joined by one comma: the rows themselves stay and lose just
    // their number.
    EXPECT_EQ(parkingNumbers(kUnitA), ",");
    // The house window was open all along, so its own lists have to show the clean-up without
    // being reopened.
    EXPECT_EQ(window->house5->text("E004"), "");
    EXPECT_EQ(units().text("A005"), "");
}

}  // namespace
}  // namespace house_test
