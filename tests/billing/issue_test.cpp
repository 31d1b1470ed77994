// Writing a month's bills: the receipts' and items' fields, never twice, all or nothing.

#include "billing_fixture.h"

#include "billing/monthbills.h"

#include <QSqlDatabase>
#include <QSqlQuery>

using namespace billing_test;

namespace {

// Units are put in a temporary database, issueMonth bills a month for them, and the stored house10
// receipts and house11 items are compared as joined text beside the counts it returns. Each test
// starts from the same two settings, a monthly fee of 1500 per unit and the 10th as due day. One
// test checks the fields, one bills a month again after nothing and then after late additions, and
// one breaks the run at several points and counts the rows left.
class Issue : public ::testing::Test {
protected:
    void SetUp() override { setSettings(t.db(), {{"per-unit", "1500"}, {"due-day", "10"}}); }
    QString rows(const QString& table, const QString& fields, const QString& where, const QString& order) {
        // The ordering sits in the inner query so that the rows reach group_concat in that order.
        // A null field makes its whole joined row null, and group_concat skips nulls, so callers
        // wrap nullable fields in coalesce.
        return t.scalar(QStringLiteral("SELECT group_concat(r, ';') FROM (SELECT %1 AS r FROM %2 WHERE %3 ORDER BY %4) x")
                            .arg(fields, table, where, order));
    }
    int count(const QString& table) { return t.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }
    testing_support::TempDatabase t;
};

TEST_F(Issue, WritesTheReceiptAndItemsFieldByField) {
    TestUnit u = plainUnit("k1", "A-101");
    u.d009 = "300";
    u.tenant = "李大同";
    u.spaces = {{"B1-07", "2025/06/01", "", "承租", "500", "3000"}};
    addUnits(t.db(), {u});
    t.sql("INSERT INTO house10 (J001) VALUES (41)");  // numbering goes on from the highest
    // The month is given in the ROC calendar: year 115 is 2026 (115 + 1911), which is why the
    // receipt's date reads 115年1月5日.
    const auto issued = billing::issueMonth(t.db(), {115, 1}, QDate(2026, 1, 5));
    ASSERT_TRUE(issued);
    EXPECT_EQ(issued->receipts, 1);
    EXPECT_EQ(issued->items, 4);
    EXPECT_EQ(issued->total, 1500 + 300 + 500 + 3000);
    EXPECT_EQ(issued->firstSerial, 42);
    // The condition J001 > 41 leaves out the row planted above, which has no other fields.
    EXPECT_EQ(rows("house10", "J001||'|'||J002||'|'||J003||'|'||J004||'|'||J005||'|'||J006||'|'||J007||'|'||J008||'|'||J009||'|'"
                   "||coalesce(J010,'')||coalesce(J011,'')||coalesce(J012,'')||coalesce(J013,'')||'|'||J014||'|'||J015",
                   "J001 > 41", "J001"),
              QStringLiteral("42|115年1月5日|A-101|王小明|李大同|示範社區|A棟|A-101|台北市某路1號||115年1月10日|k1"));
    // K002 numbers the items from 1 within the receipt, and not by account code: 4103 comes before
    // 4102. The unpaid items have no K005 or K014, hence the empty places between bars.
    EXPECT_EQ(rows("house11", "K001||'|'||K002||'|'||K003||'|'||K004||'|'||coalesce(K005,'')||'|'||K006||'|'||K007||'|'||K008"
                   "||'|'||K009||'|'||K010||'|'||K011||'|'||K012||'|'||K013||'|'||coalesce(K014,'')||'|'||K015",
                   "1=1", "K002"),
              QStringLiteral("42|1|115|1||4101|管理費|115年1月管理費|1|1500|1500|0|1500||k1;"
                             "42|2|115|1||4103|網路費|115年1月網路費|1|300|300|0|300||k1;"
                             "42|3|115|1||4102|車位管理費|115年1月車位管理費 車位B1-07|1|500|500|0|500||k1;"
                             "42|4|115|1||4105|車位租金|115年1月車位租金 車位B1-07|1|3000|3000|0|3000||k1"));
}

// Without a due date the bills get the first due day not before their issue day: a past
// month billed late is never due before it was issued.
TEST_F(Issue, TheDueDateGivenByDefaultIsNeverBeforeTheIssueDay) {
    addUnits(t.db(), {plainUnit("k1", "A-101")});
    ASSERT_TRUE(billing::issueMonth(t.db(), {115, 1}, QDate(2026, 2, 20)));
    EXPECT_EQ(t.scalar("SELECT J002 || '|' || J014 FROM house10"), QStringLiteral("115年2月20日|115年3月10日"));
}

TEST_F(Issue, BillingTwiceChangesNothingAndLaterAdditionsAreBilledAlone) {
    addUnits(t.db(), {plainUnit("k1", "A-101"), plainUnit("k2", "A-102")});
    ASSERT_EQ(billing::issueMonth(t.db(), {115, 1}, QDate(2026, 1, 5))->receipts, 2);
    const QString before = rows("house11", "K001||'-'||K006||'-'||K010", "1=1", "K001, K002");
    const auto again = billing::issueMonth(t.db(), {115, 1}, QDate(2026, 1, 6));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->receipts, 0);
    EXPECT_EQ(count("house10"), 2);
    EXPECT_EQ(rows("house11", "K001||'-'||K006||'-'||K010", "1=1", "K001, K002"), before);
    const billing::Preview p = billing::previewMonth(t.db(), {115, 1});
    ASSERT_EQ(p.notes.size(), 2u);
    EXPECT_EQ(p.notes[0].reason, QStringLiteral("本月已開立"));

    // A unit added mid-month and a fee set late on a billed unit: only these are billed, the
    // late fee on the unit's bill of the month (nothing was paid on it).
    addUnits(t.db(), {plainUnit("k3", "A-103")});
    t.sql("UPDATE house4 SET D010 = 250 WHERE D001 = 'k1'");
    const auto third = billing::issueMonth(t.db(), {115, 1}, QDate(2026, 1, 20));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->receipts, 1);
    EXPECT_EQ(third->added, 1);
    EXPECT_EQ(third->items, 2);
    EXPECT_EQ(count("house10"), 3);
    EXPECT_EQ(rows("house11", "K015||':'||K006||':'||K010", "1=1", "K015, K006"),
              QStringLiteral("k1:4101:1500;k1:4104:250;k2:4101:1500;k3:4101:1500"));
    // Another month is billed on its own.
    EXPECT_EQ(billing::issueMonth(t.db(), {115, 2}, QDate(2026, 2, 5))->receipts, 3);
}

TEST_F(Issue, AFailureOrACancelHalfWayLeavesNoReceiptAndNoItem) {
    std::vector<TestUnit> units;
    // 600 units are enough for a second report of progress to come while receipts are still to be
    // written.
    for (int i = 0; i < 600; ++i)
        units.push_back(plainUnit(QStringLiteral("k%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("%1").arg(i)));
    addUnits(t.db(), units);

    // Cancelled at the second report of progress: 256 receipts were written by then.
    int calls = 0;
    // The callback returns true at call 1 and false at call 2, which cancels. A cancelled run
    // gives back an empty result and does not throw.
    EXPECT_FALSE(billing::issueMonth(t.db(), {115, 1}, QDate(2026, 1, 5), [&](int, int) { return ++calls < 2; }));
    EXPECT_EQ(count("house10"), 0);
    EXPECT_EQ(count("house11"), 0);

    // A refused row: the first item is refused after its receipt is written.
    t.sql("create trigger no_items before insert on house11 begin select raise(abort, 'refused'); end");
    EXPECT_THAT(testing_support::errorOf([&] { billing::issueMonth(t.db(), {115, 1}, QDate(2026, 1, 5)); }).toStdString(),
                ::testing::HasSubstr("refused"));
    // The trigger has to go before the next attempt, which would otherwise stop at the same
    // refusal and not at the storage.
    t.sql("drop trigger no_items");
    EXPECT_EQ(count("house10"), 0);
    EXPECT_EQ(count("house11"), 0);

    // The storage gives out half-way: a full disk on a file, a lost connection on a server.
    if (!t.onServer()) {
        const int pages = t.scalar("PRAGMA page_count").toInt();
        // The limit is set from the present size, so there is room for two more pages and the
        // database fills up while the bills are being written.
        t.db().exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 2));
        EXPECT_THAT(testing_support::errorOf([&] { billing::issueMonth(t.db(), {115, 1}, QDate(2026, 1, 5)); }).toStdString(),
                    ::testing::HasSubstr("磁碟已滿"));
        t.db().exec(QStringLiteral("PRAGMA max_page_count = 1073741823"));
    } else {
        int seen = 0;
        const QString err = testing_support::errorOf([&] {
            billing::issueMonth(t.db(), {115, 1}, QDate(2026, 1, 5), [&](int, int) {
                // The query spares the session it runs in and ends the others of this application
                // on the same database, among them the one writing the bills.
                if (++seen == 2)
                    t.scalar("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                             "WHERE application_name = 'dalou' AND pid <> pg_backend_pid() AND datname = current_database()");
                // True means go on, so the run ends through the lost connection and not through a
                // cancel.
                return true;
            });
        });
        EXPECT_THAT(err.toStdString(), ::testing::HasSubstr("連線中斷"));
    }
    EXPECT_EQ(count("house10"), 0);
    EXPECT_EQ(count("house11"), 0);
    // The next attempt bills everything.
    EXPECT_EQ(billing::issueMonth(t.db(), {115, 1}, QDate(2026, 1, 5))->receipts, 600);
}

}  // namespace
