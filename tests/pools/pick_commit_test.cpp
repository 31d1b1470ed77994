// Picking a number for a holding record, and keeping the status in step when the record is
// stored, changed, cancelled or released: for both pools.
#include "pools_fixture.h"

#include "data/tables.h"
#include "engine/database.h"
#include "engine/error.h"

namespace pools_test {
namespace {

using pools::kIdle;
using pools::kInUse;

// One pool with its picker and one of its holding lists.
struct Side {
    const char* name;
    QString table;
    int code;
    pools::PickerWindow* picker;
    engine::Dataset* holder;
    QString field;        // holding field
    QString otherField;   // a field of the holder that has nothing to do with the pool
};

class PickCommitTest : public PoolsTest {
protected:
    // Both pools hold N1 (in use, held by the first record), N2 and N3 (idle).
    void startWithHolders() {
        for (const QString& t : {QStringLiteral("house9"), QStringLiteral("house8")}) {
            plan(t, "N1", kInUse);
            plan(t, "N2", kIdle);
            plan(t, "N3", kIdle);
        }
        addUnit("20050619120000", "N1");
        addUnit("20050619120001", "");
        addParking("N1", "");
        addParking("", "");
        start();
    }
    std::vector<Side> sides() {
        return {{"unit numbers", "house9", data::CallerCode::HouseUnitNumber, unitPicker.get(), holders->house1.get(),
                 "A005", "A008"},
                {"space numbers", "house8", data::CallerCode::HouseParkingSpace, spacePicker.get(),
                 holders->house5.get(), "E003", "E013"}};
    }
};

TEST_F(PickCommitTest, PickedNumberBecomesInUseOnlyWhenTheHolderIsStored) {
    startWithHolders();
    for (const Side& s : sides()) {
        SCOPED_TRACE(s.name);
        s.holder->last();  // the record without a number
        pickNumber(*s.picker, s.code, "N2");

        EXPECT_FALSE(s.picker->isVisible());
        EXPECT_EQ(s.holder->mode(), engine::Mode::Edit);
        EXPECT_EQ(s.holder->text(s.field), "N2");
        EXPECT_TRUE(s.picker->hasPendingMark());
        EXPECT_EQ(status(s.table, "N2"), kIdle) << "the mark waits for the holder";

        s.holder->post();
        EXPECT_EQ(status(s.table, "N2"), kInUse);
        EXPECT_FALSE(s.picker->hasPendingMark());
        EXPECT_EQ(status(s.table, "N1"), kInUse);
        EXPECT_EQ(status(s.table, "N3"), kIdle);
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

// Two desks pick the same idle number and both store: the desk that stores first gets it; the
// other desk's store is refused with the pool's message and rolled back with its rules (its old
// number stays in use, its record keeps what storage held), while the operator's typing stays.
TEST_F(PickCommitTest, TwoDesksPickingTheSameIdleNumberGiveItToExactlyOne) {
    startWithHolders();
    std::unique_ptr<engine::Database> otherDesk = engine::Database::open(db.location(), data::schema());
    for (const Side& s : sides()) {
        SCOPED_TRACE(s.name);
        const pools::Pool& pool = s.picker->pool();
        s.holder->first();  // holds N1
        pickNumber(*s.picker, s.code, "N2");
        s.holder->setText(s.otherField, "typed here");

        // The other desk picked N2 as well and stored first: its mark is the same conditional update.
        engine::Dataset theirPool(*otherDesk, s.table + ".db");
        theirPool.open();
        ASSERT_TRUE(theirPool.locate(pool.numberField, "N2"));
        theirPool.edit();
        theirPool.setText(pool.statusField, kInUse);
        theirPool.post();

        try {
            s.holder->post();
            ADD_FAILURE() << "the second store of N2 was not refused";
        } catch (const engine::Refusal& r) {
            EXPECT_EQ(r.text(), pool.inUseText);
            EXPECT_EQ(r.caption(), pools::kErrorWindowCaption);
        }
        EXPECT_EQ(status(s.table, "N2"), kInUse);
        EXPECT_EQ(status(s.table, "N1"), kInUse) << "the release of the old number was rolled back";
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from %1 where %2 = 'N2'")
                                .arg(s.holder->table().name(), s.field)), "0");
        EXPECT_EQ(s.holder->mode(), engine::Mode::Edit) << "the operator's typing stays";
        EXPECT_EQ(s.holder->text(s.field), "N2");
        EXPECT_EQ(s.holder->text(s.otherField), "typed here");
        s.holder->cancel();
    }
}

TEST_F(PickCommitTest, ANewNumberReleasesTheOldOneWhenStored) {
    startWithHolders();
    for (const Side& s : sides()) {
        SCOPED_TRACE(s.name);
        s.holder->first();  // holds N1
        pickNumber(*s.picker, s.code, "N3");
        EXPECT_EQ(data::handOff().KeyBeforeEdit, "N1");
        s.holder->post();
        EXPECT_EQ(status(s.table, "N1"), kIdle);
        EXPECT_EQ(status(s.table, "N3"), kInUse);
        EXPECT_EQ(status(s.table, "N2"), kIdle);
    }
}

TEST_F(PickCommitTest, PickingTwiceBeforeStoringMarksOnlyTheSecond) {
    startWithHolders();
    for (const Side& s : sides()) {
        SCOPED_TRACE(s.name);
        s.holder->last();
        pickNumber(*s.picker, s.code, "N2");
        pickNumber(*s.picker, s.code, "N3");
        EXPECT_EQ(s.holder->text(s.field), "N3");
        s.holder->post();
        EXPECT_EQ(status(s.table, "N2"), kIdle);
        EXPECT_EQ(status(s.table, "N3"), kInUse);
    }
}

TEST_F(PickCommitTest, CancellingTheHolderDropsTheMarkSoNoLaterStoreCommitsIt) {
    startWithHolders();
    for (const Side& s : sides()) {
        SCOPED_TRACE(s.name);
        s.holder->last();
        pickNumber(*s.picker, s.code, "N2");
        s.holder->cancel();
        EXPECT_FALSE(s.picker->hasPendingMark());
        EXPECT_EQ(s.holder->text(s.field), "");

        // Another record is changed and stored: N2 stays idle.
        s.holder->first();
        s.holder->edit();
        s.holder->setText(s.otherField, "x");
        s.holder->post();
        EXPECT_EQ(status(s.table, "N2"), kIdle);
    }
}

TEST_F(PickCommitTest, AMarkLeftByARecordThatWasNeverStoredIsNotCommittedByAnother) {
    startWithHolders();
    for (const Side& s : sides()) {
        SCOPED_TRACE(s.name);
        s.holder->last();
        pickNumber(*s.picker, s.code, "N2");
        // The holding window re-reads its list (a closed list loses its edit without a cancel).
        s.holder->close();
        s.holder->open();
        s.holder->edit();
        s.holder->setText(s.otherField, "y");
        s.holder->post();
        EXPECT_EQ(status(s.table, "N2"), kIdle);
        EXPECT_FALSE(s.picker->hasPendingMark());
    }
}

TEST_F(PickCommitTest, EditingAnotherFieldOfTheHolderChangesNoStatus) {
    startWithHolders();
    for (const Side& s : sides()) {
        SCOPED_TRACE(s.name);
        s.holder->first();
        s.holder->edit();
        s.holder->setText(s.otherField, "changed");
        s.holder->post();
        EXPECT_EQ(status(s.table, "N1"), kInUse);
        EXPECT_EQ(status(s.table, "N2"), kIdle);
        EXPECT_EQ(status(s.table, "N3"), kIdle);
    }
}

TEST_F(PickCommitTest, ANumberInUseIsRefusedAndNothingChanges) {
    startWithHolders();
    const char* refusals[] = {"戶號使用中", "車位使用中"};
    int i = 0;
    for (const Side& s : sides()) {
        SCOPED_TRACE(s.name);
        dialogs.clear();
        s.holder->last();
        pickNumber(*s.picker, s.code, "N1");
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, QString::fromUtf8(refusals[i++]));
        EXPECT_EQ(dialogs.shown[0].caption, "錯誤視窗");
        EXPECT_FALSE(s.picker->isVisible());
        EXPECT_EQ(s.holder->mode(), engine::Mode::Browse);
        EXPECT_EQ(s.holder->text(s.field), "");
        EXPECT_FALSE(s.picker->hasPendingMark());
        EXPECT_EQ(status(s.table, "N1"), kInUse);
    }
}

TEST_F(PickCommitTest, StatusWordsWithBlanksCountAsThePlainWord) {
    plan("house8", " S1 ", "  閒置 ");
    plan("house8", "S2", " 使用中");
    addParking("", "");
    start();
    spacePicker->openFor(holders->target(data::CallerCode::HouseParkingSpace), nullptr);
    EXPECT_EQ(spacePicker->findChild<QLabel*>("Label2")->text(), "目前1筆") << "the idle filter lists S1 only";
    spacePicker->SpeedButton1Click();
    EXPECT_EQ(holders->house5->text("E003"), "S1") << "handed back without its blanks";
    holders->house5->post();
    EXPECT_EQ(status("house8", " S1 "), kInUse);

    pickNumber(*spacePicker, data::CallerCode::HouseParkingSpace, "S2");
    ASSERT_EQ(dialogs.texts(), QStringList{"車位使用中"});
}

TEST_F(PickCommitTest, ThePickGoesToTheTargetHandedOverAtOpeningAndNowhereOnceItsListIsGone) {
    plan("house8", "S1", kIdle);
    addParking("", "");
    start();
    // Opened from the parking window, then from the house window's parking page: the last wins.
    spacePicker->openFor(holders->target(data::CallerCode::ParkingSpace), nullptr);
    pickNumber(*spacePicker, data::CallerCode::HouseParkingSpace, "S1");
    EXPECT_EQ(holders->house5->text("E003"), "S1");
    EXPECT_EQ(holders->car5->mode(), engine::Mode::Browse);
    holders->house5->cancel();

    spacePicker->openFor(holders->target(data::CallerCode::ParkingSpace), nullptr);
    holders->car5.reset();  // the window that opened it closed
    spacePicker->SpeedButton1Click();
    EXPECT_FALSE(spacePicker->hasPendingMark());
    EXPECT_EQ(holders->house5->mode(), engine::Mode::Browse);
    EXPECT_EQ(data::handOff().PickerCaller, data::CallerCode::ParkingSpace) << "still written";
}

TEST_F(PickCommitTest, OkOnAnEmptyListHandsBackAnEmptyNumber) {
    plan("house8", "S1", kInUse);
    addParking("S1", "");
    start();
    spacePicker->openFor(holders->target(data::CallerCode::ParkingSpace), nullptr);
    ASSERT_EQ(spacePicker->poolView().rowCount(), 0);
    spacePicker->SpeedButton1Click();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(holders->car5->mode(), engine::Mode::Edit);
    EXPECT_EQ(holders->car5->text("E003"), "");
    EXPECT_FALSE(spacePicker->hasPendingMark());
    holders->car5->post();
    EXPECT_EQ(status("house8", "S1"), kIdle) << "the row gave its number up";
}

TEST_F(PickCommitTest, AStatusThatIsNeitherWordHandsBackNothingAndMarksNothing) {
    plan("house8", "S1", "");
    addParking("", "");
    start();
    pickNumber(*spacePicker, data::CallerCode::HouseParkingSpace, "S1");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(holders->house5->text("E003"), "");
    EXPECT_FALSE(spacePicker->hasPendingMark());
    EXPECT_EQ(data::handOff().PickedNumber, "");
}

TEST_F(PickCommitTest, PickingIntoAnEmptyListStartsARecordThatKeepsTheNumber) {
    plan("house8", "S1", kIdle);
    start();
    // The new record's before-insert rule empties PickedNumber; the number must still arrive.
    pickNumber(*spacePicker, data::CallerCode::ParkingSpace, "S1");
    EXPECT_EQ(holders->car5->mode(), engine::Mode::Insert);
    EXPECT_EQ(holders->car5->text("E003"), "S1");
    holders->car5->post();
    EXPECT_EQ(status("house8", "S1"), kInUse);
}

TEST_F(PickCommitTest, TheCallerCodeChoosesTheList) {
    plan("house8", "S1", kIdle);
    plan("house9", "U1", kIdle);
    addParking("", "");
    addUnit("20050619120000", "");
    start();

    pickNumber(*spacePicker, data::CallerCode::ParkingSpace, "S1");
    EXPECT_EQ(holders->car5->text("E003"), "S1");
    EXPECT_EQ(holders->house5->mode(), engine::Mode::Browse) << "the house window's parking page is untouched";
    holders->car5->cancel();

    // A picker shown with a code it does not serve writes nothing and marks nothing.
    pickNumber(*unitPicker, data::CallerCode::HouseParkingSpace, "U1");
    EXPECT_EQ(holders->house5->mode(), engine::Mode::Browse);
    EXPECT_EQ(holders->house1->mode(), engine::Mode::Browse);
    EXPECT_FALSE(unitPicker->hasPendingMark());
    EXPECT_EQ(data::handOff().PickedNumber, "U1");

    pickNumber(*unitPicker, data::CallerCode::HouseUnitNumber, "U1");
    EXPECT_EQ(holders->house1->text("A005"), "U1");
    EXPECT_EQ(holders->house5->mode(), engine::Mode::Browse);
}

TEST_F(PickCommitTest, ReleasingANumberPlannedAfterStartUpFindsIt) {
    plan("house8", "S1", kIdle);
    addParking("S9", "");
    start();
    // Planned (and taken) through another view after the shared views were read.
    plan("house8", "S9", kInUse);
    pickNumber(*spacePicker, data::CallerCode::HouseParkingSpace, "S1");
    holders->house5->post();
    EXPECT_EQ(status("house8", "S9"), kIdle);
    EXPECT_EQ(status("house8", "S1"), kInUse);
}

TEST_F(PickCommitTest, ReleaseButton) {
    plan("house8", "S1", kInUse);
    addParking("", "");
    addParking("S1", "");
    addParking("GONE", "");
    start();
    engine::Dataset& rows = *holders->car5;
    const pools::Pool& pool = pools::spaceNumberPool();

    // No number: nothing is asked.
    rows.first();
    EXPECT_FALSE(pools::releaseButton(pool, *dm, rows, nullptr));
    EXPECT_TRUE(dialogs.shown.empty());

    // No answered: nothing changes.
    rows.next();
    EXPECT_FALSE(pools::releaseButton(pool, *dm, rows, nullptr));
    EXPECT_EQ(dialogs.texts(), QStringList{"確定閒置車位!"});
    EXPECT_EQ(status("house8", "S1"), kInUse);

    // Yes: the number is idle and the row lets it go.
    dialogs.answer({true});
    EXPECT_TRUE(pools::releaseButton(pool, *dm, rows, nullptr));
    EXPECT_EQ(status("house8", "S1"), kIdle);
    EXPECT_EQ(rows.mode(), engine::Mode::Browse);
    EXPECT_EQ(db.scalar("select count(*) from house5 where E003 = 'S1'"), "0");

    // A number no longer in the pool: asked, then nothing changes.
    dialogs.clear();
    dialogs.answer({true});
    rows.last();
    EXPECT_FALSE(pools::releaseButton(pool, *dm, rows, nullptr));
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(rows.text("E003"), "GONE");
    EXPECT_EQ(rows.mode(), engine::Mode::Browse);
}

TEST_F(PickCommitTest, ReleaseButtonWhoseRecordStoreIsRefusedLeavesTheNumberInUse) {
    plan("house8", "S1", kInUse);
    addParking("S1", "");
    start();
    engine::Dataset& rows = *holders->car5;
    rows.first();
    rows.hooks.beforePost = [](engine::Dataset&) { throw engine::Abort(); };
    dialogs.answer({true});
    EXPECT_THROW(pools::releaseButton(pools::spaceNumberPool(), *dm, rows, nullptr), engine::Abort);
    // The status and the record are one transaction: neither changed.
    EXPECT_EQ(status("house8", "S1"), kInUse);
    EXPECT_EQ(rows.mode(), engine::Mode::Browse);
    EXPECT_EQ(rows.text("E003"), "S1");
    EXPECT_EQ(db.scalar("select count(*) from house5 where E003 = 'S1'"), "1");
}

}  // namespace
}  // namespace pools_test
