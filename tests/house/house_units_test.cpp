// The unit list's rules: the pages following the current unit, new units, stores, the unit
// number carried into parking rows, and deletion with its cascade.
#include "house_fixture.h"

#include "billing/credit.h"
#include "billing/payments.h"
#include "billing/unitpay.h"
#include "data/consistency.h"
#include "house/timestampkey.h"

#include <QRegularExpression>

namespace house_test {
namespace {

using engine::Mode;

// Drives the real window against a temporary database and compares three things: what the tables
// hold, what the page datasets show and which boxes appeared. Rows go in with plain SQL before
// open(), then buttons are pressed by object name. A unit in house1 is tied to its rows in house2
// to house5 by the key in A001, while its number in A005 is tied to a status row in house9. The
// database lives as long as the fixture object, so a test that loops over cases has to close the
// window and empty the tables itself before the next pass.
const QString kUnitA = QStringLiteral("20040301090000");
// Tests that lay down both units rely on kUnitA being current after open() and on this one being
// reached by a single step forward.
const QString kUnitB = QStringLiteral("20040301090100");

TEST_F(HouseTest, WithNoUnitsThePagesAreDisabledAndOnlyNewAndCloseAreOffered) {
    open();
    EXPECT_FALSE(find<QTabWidget>("PageControl1")->isEnabled());
    // Even the navigation and store buttons are off, because with no row there is neither a
    // position to move from nor an edit to finish.
    for (const char* name : {"sbedit1", "sbdelete1", "sbpost1", "sbcancel1", "sbfirst1", "sbprior1", "sbnext1", "sblast1"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    EXPECT_TRUE(button("sbinsert1")->isEnabled());
    EXPECT_TRUE(button("sbclose1")->isEnabled());
    EXPECT_EQ(find<QLabel>("Label1")->text(), "瀏覽");

    // The first unit stored enables them.
    click("sbinsert1");
    EXPECT_EQ(find<QLabel>("Label1")->text(), "新增");
    units().setText("A003", "A棟");
    click("sbpost1");
    EXPECT_TRUE(find<QTabWidget>("PageControl1")->isEnabled());
    EXPECT_EQ(find<QLabel>("Label1")->text(), "瀏覽");
}

TEST_F(HouseTest, ANewUnitTakesTheCommunityAtOnceAndItsKeyOnlyWhenStored) {
    sql("insert into house6 (F001) values ('翠湖花園')");
    addUnit(kUnitA);
    addDetails(kUnitA);
    sql("insert into house5 (E002) values ('outsider')");  // a parking row of no unit
    open();
    // The unit's own parking row is the only one listed. The outsider row has NULL in E001, so it
    // belongs to no key.
    ASSERT_EQ(window->house5->rowCount(), 1);

    ASSERT_TRUE(find<QTabWidget>("PageControl1")->isEnabled());
    click("sbinsert1");
    EXPECT_FALSE(find<QTabWidget>("PageControl1")->isEnabled()) << "no page rows for a unit without a key";
    EXPECT_EQ(units().text("A002"), "翠湖花園");
    EXPECT_EQ(units().text("A001"), "");
    // The parking page is the sharp case here: the new unit's A001 is still empty, and an empty
    // key must not pick up the outsider row whose E001 is NULL.
    for (engine::Dataset* page : {window->house2.get(), window->house3.get(), window->house4.get(), window->house5.get()})
        EXPECT_TRUE(page->isEmpty()) << page->tableFileName().toStdString() << ": a unit without a key has no detail rows";

    units().setText("A003", "B棟");
    // One second of slack keeps the lower bound below the new key even if the clock has barely
    // moved. Keys are 14 digits wide, so comparing them as text orders them by time.
    const QString before = house::timeStampKey(QDateTime::currentDateTime().addSecs(-1));
    click("sbpost1");
    const QString key = stored("select A001 from house1 where A003 = 'B棟'");
    EXPECT_TRUE(QRegularExpression("^[0-9]{14}$").match(key).hasMatch()) << key.toStdString();
    EXPECT_GE(key, before);
    EXPECT_EQ(stored("select A002 from house1 where A003 = 'B棟'"), "翠湖花園");
    EXPECT_TRUE(find<QTabWidget>("PageControl1")->isEnabled());
}

// A key resolves only whole seconds, and three stores in a tight loop normally fall within one.
// The store therefore has to find a free key by itself and without asking, which the empty list of
// boxes confirms.
TEST_F(HouseTest, TwoUnitsStoredWithinOneSecondNeverShareAKey) {
    open();
    for (int i = 0; i < 3; ++i) {
        units().append();
        units().setText("A003", QStringLiteral("棟%1").arg(i));
        units().post();
    }
    EXPECT_EQ(count("house1"), 3);
    EXPECT_EQ(stored("select count(distinct A001) from house1"), "3");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(HouseTest, MovingToAnotherUnitShowsItsRowsOnEveryPage) {
    addUnit(kUnitA);
    addUnit(kUnitB);
    addDetails(kUnitA);
    addDetails(kUnitB);
    sql(QStringLiteral("insert into house3 (C001, C002) values ('%1', '李四')").arg(kUnitB));
    sql(QStringLiteral("insert into house3 (C001, C002) values ('%1 ', '差一個空白')").arg(kUnitB));
    open();
    // Unit A has one resident. Unit B is given three rows below, of which two carry its exact key.
    EXPECT_EQ(window->house3->rowCount(), 1);
    EXPECT_EQ(window->house5->text("E001"), kUnitA);
    click("sbnext1");
    EXPECT_EQ(units().text("A001"), kUnitB);
    EXPECT_EQ(window->house2->text("B001"), kUnitB);
    EXPECT_EQ(window->house3->rowCount(), 2) << "exact comparison: a trailing blank is another key";
    EXPECT_EQ(window->house4->text("D001"), kUnitB);
    EXPECT_EQ(window->house5->text("E001"), kUnitB);
}

TEST_F(HouseTest, EditingTheAreaChangesNoPoolStatusAndCarriesNothingIntoTheParkingRows) {
    addPool("A-101", "使用中");
    addPool("A-102", "閒置");
    addUnit(kUnitA, "A-101");
    addDetails(kUnitA, "A-101");
    // A row written elsewhere with another number: a store that keeps the unit's number leaves it.
    sql(QStringLiteral("insert into house5 (E001, E003, E004) values ('%1', 'P-2', 'X-9')").arg(kUnitA));
    open();
    click("sbedit1");
    units().setText("A009", "42.5");
    click("sbpost1");
    EXPECT_EQ(stored("select A009 from house1"), "42.5");
    EXPECT_EQ(poolStatus("A-101"), "使用中");
    EXPECT_EQ(poolStatus("A-102"), "閒置");
    // The two rows come back in the order they were inserted: A-101 from addDetails, then X-9. Had
    // the store carried the unit's number over, the second would read A-101 as well.
    EXPECT_EQ(stored("select group_concat(E004, ',') from house5"), "A-101,X-9");
    // Comparing values alone would miss an update that writes the same number again, so the log is
    // checked too. Rows laid down with plain SQL leave no entry in it, which is why the one house1
    // entry is the store just made.
    EXPECT_EQ(count("change_log", "table_name = 'house5'"), 0);
    EXPECT_EQ(count("change_log", "table_name = 'house1'"), 1);
}

TEST_F(HouseTest, StoringAUnitWithANewNumberReleasesTheOldOneAndCarriesTheNewOneIntoItsParkingRows) {
    addPool("A-101", "使用中");
    addPool("A-102", "閒置");
    addUnit(kUnitA, "A-101");
    addUnit(kUnitB, "B-201");
    addDetails(kUnitA, "A-101");
    addDetails(kUnitB, "B-201");
    sql(QStringLiteral("insert into house5 (E001, E003, E004) values ('%1', 'P-2', 'A-101')").arg(kUnitA));
    open();
    // handNumber writes only A005 of the unit. The release of A-101 in house9 and the new number
    // in house5 must therefore come from the window's own handling.
    handNumber("A-102");
    click("sbpost1");
    EXPECT_EQ(poolStatus("A-101"), "閒置");
    // Two rows match: the one from addDetails and the P-2 row added above, so the number is
    // carried into every parking row of the unit, not just the current one.
    EXPECT_EQ(count("house5", QStringLiteral("E001 = '%1' and E004 = 'A-102'").arg(kUnitA)), 2);
    EXPECT_EQ(count("house5", QStringLiteral("E001 = '%1' and E004 = 'B-201'").arg(kUnitB)), 1) << "other units untouched";
    EXPECT_EQ(window->house5->text("E004"), "A-102") << "the parking list was read again";
    // The hand-off is reached without going through the window, so a value left in it would
    // outlive this store and could be taken for the old number of a later one.
    EXPECT_TRUE(data::handOff().KeyBeforeEdit.isEmpty());
}

TEST_F(HouseTest, ANumberForAUnitThatHadNoneSetsNoPoolRowIdle) {
    addPool("A-101", "使用中");
    addPool("A-102", "閒置");
    addUnit(kUnitA);
    open();
    handNumber("A-102");
    // A005 is NULL for this unit, so the edit request records an empty old number. The store must
    // then release nothing, and A-101, which is in use elsewhere, keeps its status.
    EXPECT_EQ(data::handOff().KeyBeforeEdit, "");
    click("sbpost1");
    EXPECT_EQ(poolStatus("A-101"), "使用中");
    EXPECT_EQ(stored("select A005 from house1"), "A-102");
}

TEST_F(HouseTest, DeletingAUnitTakesItsFourKindsOfRowsAndLeavesItsNumberInUse) {
    addPool("A-101", "使用中");
    addUnit(kUnitA, "A-101");
    addUnit(kUnitB);
    addDetails(kUnitA, "A-101");
    // A second set gives the unit two rows of each kind, so a cascade that removed only the
    // current row of a page would leave one behind and fail the counts below.
    addDetails(kUnitA, "A-101");
    addDetails(kUnitB);
    open();
    click("sbdelete1");
    QApplication::processEvents();
    EXPECT_TRUE(boxes.shown.empty()) << "nothing is asked";
    EXPECT_EQ(count("house1"), 1);
    const std::pair<const char*, const char*> details[] = {
        {"house2", "B001"}, {"house3", "C001"}, {"house4", "D001"}, {"house5", "E001"}};
    for (const auto& [table, link] : details) {
        EXPECT_EQ(count(table, QStringLiteral("%1 = '%2'").arg(link, kUnitA)), 0) << table;
        EXPECT_EQ(count(table), 1) << table << ": the other unit's row stays";
    }
    EXPECT_EQ(poolStatus("A-101"), "使用中");
    // The list moves on to the remaining unit, and the pages have to follow it instead of staying
    // on the deleted key.
    EXPECT_EQ(units().text("A001"), kUnitB);
    EXPECT_EQ(window->house5->text("E001"), kUnitB);
}

// A unit the office holds credit for, or that owes, is deleted only after a question naming
// the money (asked with no transaction open); its credit is still reached by its 戶號 for a
// refund, and the numbers it leaves 使用中 are what the pools' rules say, not a finding.
TEST_F(HouseTest, DeletingAUnitHoldingMoneyAsksFirstAndLeavesTheCreditReachable) {
    const struct {
        const char* what;
        bool bill;
        // Compared as the beginning of the box text only, so whatever follows the amounts is left
        // open. Amounts carry a thousands separator: 2550 appears as 2,550.
        const char* question;
    } cases[] = {
        {"credit alone", false, "戶號 A-101 尚有預收款 550 元。"},
        {"credit and a bill", true, "戶號 A-101 尚有預收款 550 元、未繳帳單 1 張共 2,550 元。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        addPool("A-101", "使用中");
        // The number repeats the E003 value that addDetails writes, so the delete leaves two pool
        // numbers behind, one in house9 and one in house8.
        sql(QStringLiteral("insert into house8 (H001, H002) values ('P-%1', '使用中')").arg(kUnitA));
        addUnit(kUnitA, "A-101");
        addDetails(kUnitA, "A-101");
        billing::Payment p;
        p.amount = QStringLiteral("550");
        p.date = QDate(2026, 1, 5);
        billing::payUnit(tdb.db(), kUnitA, p, true);
        // The bill is laid down after the payment, so the 550 is still credit in full and the
        // 2,550 still unpaid when the question is put together.
        if (c.bill) {
            sql(QStringLiteral("insert into house10 (J001, J002, J003, J008, J014, J015) values (7, '115年1月1日', 'A-101', 'A-101', '115年1月15日', '%1')").arg(kUnitA));
            sql(QStringLiteral("insert into house11 (K001, K002, K003, K004, K007, K010, K011, K012, K013, K015) values (7, 1, 115, 1, '管理費', 2550, 2550, 0, 2550, '%1')").arg(kUnitA));
        }
        open();
        bool openWhileAsked = false;
        // The flag sticks once set, so one check at the end covers the refused and the confirmed
        // delete alike. A depth other than zero means a transaction was open while the box was up.
        boxes.onShow = [&] { openWhileAsked = openWhileAsked || tdb.db().transactionDepth() != 0; };
        boxes.answer({false});
        click("sbdelete1");
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].kind, testing_support::ShownBox::Question);
        EXPECT_TRUE(boxes.shown[0].text.startsWith(QString::fromUtf8(c.question))) << boxes.shown[0].text.toStdString();
        EXPECT_EQ(count("house1"), 1) << "No deletes nothing";
        EXPECT_EQ(count("house5"), 1);
        boxes.answer({true});
        click("sbdelete1");
        EXPECT_FALSE(openWhileAsked);
        EXPECT_EQ(count("house1"), 0);
        EXPECT_EQ(count("house5"), 0);

        // The house1 row is gone by now, so the number has to be resolved from what the delete
        // left behind. Both the number and the key lead to the same key, while a number no unit
        // ever had throws.
        EXPECT_EQ(billing::creditKeyOf(tdb.db(), QStringLiteral("A-101")), kUnitA);
        EXPECT_EQ(billing::creditKeyOf(tdb.db(), kUnitA), kUnitA);
        EXPECT_THROW(billing::creditKeyOf(tdb.db(), QStringLiteral("A-999")), engine::Error);
        // Refunding 550 out of 550 leaves 0. The checks that follow thus run with no credit left,
        // and the numbers must still count as accounted for.
        EXPECT_EQ(billing::refundCredit(tdb.db(), kUnitA, QStringLiteral("550"), QDate(2026, 2, 1), QStringLiteral("退戶")).balance, 0);
        for (const data::Finding& f : data::checkConsistency(tdb.db()))
            EXPECT_NE(f.kind, data::Finding::Kind::InUseWithoutHolder) << data::describe(f).toStdString();
        data::repairConsistency(tdb.db());  // a repair keeps what the delete left
        EXPECT_EQ(poolStatus("A-101"), "使用中");
        EXPECT_EQ(stored(QStringLiteral("select H002 from house8 where H001 = 'P-%1'").arg(kUnitA)), "使用中");

        // open() replaces dm before window, so without this the old data module would be destroyed
        // while the window built on it still exists. The second call by the framework finds both
        // pointers empty and does nothing.
        TearDown();
        boxes.clear();
        // The callback holds a reference to this pass's openWhileAsked and must be dropped before
        // that variable goes out of scope.
        boxes.onShow = nullptr;
        // The confirmed delete has already emptied the unit and its detail tables. These are the
        // tables it leaves alone, and their rows would otherwise add to the next pass.
        for (const char* table : {"house8", "house9", "house10", "house11", "billing_credit", "billing_unit_payments"})
            sql(QStringLiteral("delete from %1").arg(QString::fromLatin1(table)));
    }
}

// A pool number marked 使用中 that no record holds and no delete left is still a finding.
TEST_F(HouseTest, ANumberInUseThatNothingEverHeldIsStillAFinding) {
    addPool("A-102", "使用中");
    // No window is opened, since the check works on the database alone. The state resembles the
    // one after a confirmed delete, except that no delete took place to explain the number.
    const auto findings = data::checkConsistency(tdb.db());
    ASSERT_EQ(std::count_if(findings.begin(), findings.end(),
                            [](const data::Finding& f) { return f.kind == data::Finding::Kind::InUseWithoutHolder; }),
              1);
}

// A trigger makes one step fail: the detail rows of one kind, or the unit itself.
class FailingDelete : public HouseTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FailingDelete, DeletesNothingAndSaysWhy) {
    addUnit(kUnitA, "A-101");
    addDetails(kUnitA);
    // In SQLite, raise(abort) undoes only the failing statement and leaves the transaction open
    // with its earlier changes. All five tables can keep their row only if the window rolls back
    // the whole delete.
    sql(QStringLiteral("create trigger refuse before delete on %1 begin select raise(abort, 'refused by test'); end").arg(GetParam()));
    open();
    click("sbdelete1");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, testing_support::ShownBox::Error);
    EXPECT_TRUE(boxes.shown[0].text.contains("refused by test")) << boxes.shown[0].text.toStdString();
    for (const char* table : {"house1", "house2", "house3", "house4", "house5"})
        EXPECT_EQ(count(table), 1) << table;
    EXPECT_EQ(units().rowCount(), 1);
    EXPECT_EQ(window->house2->rowCount(), 1) << "the pages show what is stored";
    EXPECT_EQ(window->house5->rowCount(), 1);
    // Later stores are not caught in a transaction left open.
    click("sbedit1");
    // The trigger guards deletes only, so this update can go through even when the trigger sits on
    // house1.
    units().setText("A003", "C棟");
    click("sbpost1");
    EXPECT_EQ(stored("select A003 from house1"), "C棟");
}

// The value is put into the trigger's statement as a table name. The first two make a detail step
// fail, the last makes the unit's own row fail.
INSTANTIATE_TEST_SUITE_P(Step, FailingDelete, ::testing::Values("house4", "house5", "house1"));

}  // namespace
}  // namespace house_test

namespace house_test {
namespace {

// A unit delete under failure: page changes not yet stored never stop or empty the cascade, and
// a delete that fails leaves every page showing its stored rows.
TEST_F(HouseTest, AUnitDeleteIsNeitherStoppedByPageChangesNorLeavesEmptyPagesWhenItFails) {
    struct Case {
        const char* what;
        // Runs after the window is open and before the delete is pressed, to put one page into an
        // awkward state.
        std::function<void(house::Thhouse1&)> prepare;
        bool deleted;
    };
    const Case cases[] = {
        {"a pending page edit the page's rules would refuse", [](house::Thhouse1& w) {
             // With this hook no post on the page can succeed, so the unit can be deleted only if
             // the pending edit is dropped and not stored first.
             w.house3->hooks.beforePost = [](engine::Dataset&) { engine::refuse(QStringLiteral("身份証字號輸入有誤"), QStringLiteral("輸入錯誤")); };
             w.house3->edit();
             w.house3->setText("C002", "改過");
         }, true},
        {"an untouched new page row", [](house::Thhouse1& w) { w.house5->append(); }, true},
        {"a page row whose delete is refused", [](house::Thhouse1& w) {
             // The expected result is a failed delete, so the cascade has to go through the page's
             // own delete rules and may not bypass them with plain SQL.
             w.house5->hooks.beforeDelete = [](engine::Dataset&) { engine::abort(); };
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        addUnit(kUnitA);
        addDetails(kUnitA);
        open();
        c.prepare(*window);
        click("sbdelete1");
        // addDetails lays down one row of each kind, so the sum is 4 when nothing was deleted. The
        // appended, never stored row of the second case does not count.
        const int left = count("house2") + count("house3") + count("house4") + count("house5");
        EXPECT_EQ(count("house1"), c.deleted ? 0 : 1);
        EXPECT_EQ(left, c.deleted ? 0 : 4);
        if (!c.deleted)
            for (engine::Dataset* page : {window->house2.get(), window->house3.get(), window->house4.get(), window->house5.get()})
                EXPECT_EQ(page->recordCount(), 1) << page->tableFileName().toStdString() << ": read again";
        EXPECT_TRUE(boxes.texts().filter("身份証字號").isEmpty()) << "the dropped page edit was never stored";
        TearDown();
        boxes.clear();
        // Rows are left only after the pass whose delete fails, but clearing every time lets the
        // cases stand in any order.
        sql("delete from house1");
        for (const char* t : {"house2", "house3", "house4", "house5"})
            sql(QStringLiteral("delete from %1").arg(t));
    }
}

}  // namespace
}  // namespace house_test
