// What each billed item was billed from, and voiding: nothing is billed twice whatever is
// renamed or renumbered after a month is billed, a changed amount is named, a later parking row
// joins the open bill; a voided bill owes nothing, is on no list or paper and bills again.

#include "billing_fixture.h"

#include "billing/arrears.h"
#include "billing/billstate.h"
#include "billing/monthbills.h"
#include "billing/payments.h"
#include "billing/voids.h"

#include "engine/changelog_reader.h"
#include "engine/error.h"

using namespace billing_test;

namespace {

class Voids : public ::testing::Test {
protected:
    void SetUp() override {
        setSettings(t.db(), {{"per-unit", "1500"}});
        TestUnit a = plainUnit("k1", "A-101");
        a.spaces = {{"B-01", "2025/01/01", "", "自用", "500", ""}};
        addUnits(t.db(), {a, plainUnit("k2", "A-102")});
        t.sql("UPDATE house5 SET E016 = 'p1'");
        ASSERT_EQ(billing::issueMonth(t.db(), kJan, QDate(2026, 1, 5))->receipts, 2);
    }
    QString items(qint64 serial) {
        return t.scalar(QStringLiteral("SELECT group_concat(r, ';') FROM (SELECT K002||':'||K010||'/'||K013||'/'||ifnull(K014,'') AS r "
                                       "FROM house11 WHERE K001 = %1 ORDER BY K002) x").arg(serial));
    }
    int count(const char* table) { return t.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt(); }
    QString refusal(const std::function<void()>& run) {
        try {
            run();
        } catch (const engine::Refusal& r) {
            return r.text();
        }
        return QString();
    }
    billing::Payment cash(const char* amount) {
        billing::Payment p;
        p.amount = QString::fromLatin1(amount);
        p.date = QDate(2026, 1, 20);
        return p;
    }
    static constexpr billing::Month kJan{115, 1};
    testing_support::TempDatabase t;
};

TEST_F(Voids, NothingIsBilledTwiceWhateverChangedAndTheDifferenceIsNamed) {
    const struct {
        const char* name;
        std::function<void(testing_support::TempDatabase&)> change;
        const char* note;  // in the preview
    } cases[] = {
        {"rename the space", [](auto& t) { t.sql("UPDATE house5 SET E003 = 'B-99'"); }, "本月已開立"},
        {"renumber the unit", [](auto& t) { t.sql("UPDATE house1 SET A005 = 'Z-1' WHERE A001 = 'k1'"); }, "本月已開立"},
        {"change an account code", [](auto& t) { billing::setSetting(t.db(), "fee-code", "4201"); }, "本月已開立"},
        {"change a fee amount", [](auto& t) { billing::setSetting(t.db(), "per-unit", "1600"); },
         "管理費已開立 1,500 元（單據 1），目前為 1,600 元；差額 100 元沒有開立"},
        {"change a space's fee", [](auto& t) { t.sql("UPDATE house5 SET E009 = '600'"); },
         "車位管理費 車位B-99 已開立 500 元（單據 1），目前為 600 元；差額 100 元沒有開立"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(t);
        const billing::Preview p = billing::previewMonth(t.db(), kJan);
        EXPECT_TRUE(p.bills.empty());
        QStringList notes;
        for (const billing::Note& n : p.notes)
            notes << n.reason;
        EXPECT_TRUE(notes.contains(QString::fromUtf8(c.note))) << notes.join(u'|').toStdString();
        const auto again = billing::issueMonth(t.db(), kJan, QDate(2026, 1, 6));
        EXPECT_EQ(again->receipts + again->added, 0);
        EXPECT_EQ(count("house11"), 3);
    }
}

// The rate a fee was billed at may have changed since: the note says the amount billed, and
// today's reckoning with today's amount.
TEST_F(Voids, ARateChangeNamesWhatWasBilledAndWhatItWouldBeNow) {
    billing::setSetting(t.db(), "rate-per-ping", "60");
    TestUnit byArea = plainUnit("k3", "A-103");
    byArea.basis = QStringLiteral("面積(坪)");
    byArea.area = QStringLiteral("40.94");
    addUnits(t.db(), {byArea});
    ASSERT_EQ(billing::issueMonth(t.db(), kJan, QDate(2026, 1, 6))->receipts, 1);
    billing::setSetting(t.db(), "rate-per-ping", "62");
    QStringList notes;
    for (const billing::Note& n : billing::previewMonth(t.db(), kJan).notes)
        notes << n.reason;
    EXPECT_TRUE(notes.contains(QStringLiteral("管理費已開立 2,456 元（單據 3），目前 40.94坪×62 為 2,538 元；差額 82 元沒有開立")))
        << notes.join(u'|').toStdString();
}

TEST_F(Voids, AParkingRowAddedLaterJoinsTheOpenBillOrGetsAReceiptNamingIt) {
    t.sql("INSERT INTO house5 (E001, E003, E009, E014, E016) VALUES ('k1', 'B-02', '300', '2025/01/01', 'p2')");
    const billing::Preview p = billing::previewMonth(t.db(), kJan);
    EXPECT_TRUE(billing::previewReport(p).contains(QStringLiteral("  A-101 加開：1 個項目，加在單據 1")));
    const auto added = billing::issueMonth(t.db(), kJan, QDate(2026, 1, 8));
    EXPECT_EQ(added->receipts, 0);
    EXPECT_EQ(added->added, 1);
    EXPECT_EQ(items(1), QStringLiteral("1:1500/1500/;2:500/500/;3:300/300/"));
    EXPECT_EQ(billing::readBill(t.db(), 1).outstanding(), 2300);

    // Once the bill has a payment, a later row is billed on a receipt of its own naming it.
    billing::pay(t.db(), 1, cash("100"));
    t.sql("INSERT INTO house5 (E001, E003, E009, E014, E016) VALUES ('k1', 'B-03', '200', '2025/01/01', 'p3')");
    const auto own = billing::issueMonth(t.db(), kJan, QDate(2026, 1, 21));
    EXPECT_EQ(own->receipts, 1);
    EXPECT_EQ(t.scalar("SELECT K008 FROM house11 WHERE K001 = 3"), QStringLiteral("115年1月車位管理費 車位B-03（補單據 1）"));
    EXPECT_EQ(billing::issueMonth(t.db(), kJan, QDate(2026, 1, 22))->items, 0);
}

TEST_F(Voids, AVoidedBillOwesNothingIsOnNoListOrPaperAndBillsAgain) {
    const billing::Voided v = billing::voidBill(t.db(), 1, QStringLiteral("月份打錯"), QStringLiteral("櫃台"));
    EXPECT_EQ(v.bills, 1);
    EXPECT_EQ(v.amount, 2000);
    EXPECT_EQ(items(1), QStringLiteral("1:1500/0/廢;2:500/0/廢"));
    EXPECT_EQ(t.scalar("SELECT serial||'|'||unit||'|'||desk||'|'||reason FROM billing_voids"), QStringLiteral("1|k1|櫃台|月份打錯"));
    const billing::BillState bill = billing::readBill(t.db(), 1);
    EXPECT_TRUE(bill.voided);
    EXPECT_EQ(bill.outstanding(), 0);
    EXPECT_TRUE(billing::openBills(t.db(), "k1").empty());
    EXPECT_EQ(billing::arrears(t.db(), QDate(2026, 3, 1)).total, 1500) << "only k2's bill";
    std::vector<qint64> month;
    billing::MonthBillCursor cursor(t.db(), kJan);
    billing::BillState b;
    while (cursor.next(b))
        month.push_back(b.serial);
    EXPECT_EQ(month, std::vector<qint64>{2});
    // Logged: each item's change and the void's own record, under the unit.
    int entries = 0;
    for (const auto& e : engine::changelog::read(t.db(), {}))
        if (e.unitKey == QStringLiteral("k1") && (e.table == QStringLiteral("house11") || e.table == QStringLiteral("billing_voids")))
            ++entries;
    EXPECT_GE(entries, 3);
    // Its items are billed again, on a new bill.
    const auto again = billing::issueMonth(t.db(), kJan, QDate(2026, 1, 9));
    EXPECT_EQ(again->receipts, 1);
    EXPECT_EQ(items(3), QStringLiteral("1:1500/1500/;2:500/500/"));
}

TEST_F(Voids, RefusalsWriteNothing) {
    billing::pay(t.db(), 2, cash("100"));
    const auto snapshot = [&] { return items(1) + '/' + items(2) + '/' + QString::number(count("billing_voids")); };
    const QString before = snapshot();
    EXPECT_EQ(refusal([&] { billing::voidBill(t.db(), 2, QStringLiteral("重複")); }),
              QStringLiteral("單據 2 有收款，不能作廢；請先取消收款"));
    EXPECT_EQ(refusal([&] { billing::voidBill(t.db(), 1, QStringLiteral("  ")); }), QStringLiteral("請寫作廢原因"));
    EXPECT_EQ(refusal([&] { billing::voidBill(t.db(), 1, QStringLiteral("打\x1b[2J錯")); }), QStringLiteral("作廢原因不可含有控制字元"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(refusal([&] { billing::voidBill(t.db(), 1, QStringLiteral("打錯\n")); }), QString()) << "trimmed";
    EXPECT_EQ(refusal([&] { billing::voidBill(t.db(), 1, QStringLiteral("再一次")); }), QStringLiteral("單據 1 已經作廢"));
    EXPECT_EQ(refusal([&] { billing::voidMonth(t.db(), kJan, QStringLiteral("整月重開")); }),
              QStringLiteral("115年1月有 1 張帳單已有收款（單據 2），整月不能作廢；請先取消收款或逐張作廢"));
    EXPECT_EQ(items(2), QStringLiteral("1:1500/1400/"));
}

TEST_F(Voids, AWholeMonthIsVoidedAtOnceWhenNothingIsPaid) {
    const billing::Voided v = billing::voidMonth(t.db(), kJan, QStringLiteral("費率設錯"), QStringLiteral("櫃台"));
    EXPECT_EQ(v.bills, 2);
    EXPECT_EQ(v.amount, 3500);
    EXPECT_EQ(t.scalar("SELECT group_concat(month, ',') FROM billing_voids"), QStringLiteral("115/01,115/01"));
    EXPECT_EQ(count("billing_billed"), 0);
    EXPECT_EQ(billing::arrears(t.db(), QDate(2026, 3, 1)).rows.size(), 0u);
    EXPECT_EQ(billing::issueMonth(t.db(), kJan, QDate(2026, 1, 9))->receipts, 2);
    EXPECT_EQ(refusal([&] { billing::voidMonth(t.db(), {115, 3}, QStringLiteral("x")); }), QStringLiteral("115年3月沒有可以作廢的帳單"));
}

TEST(MonthRange, AMonthFarFromTodayIsNamed) {
    const QDate today(2026, 3, 15);  // 115/03
    EXPECT_FALSE(billing::monthOutOfRange({115, 4}, today));
    EXPECT_FALSE(billing::monthOutOfRange({114, 3}, today));
    EXPECT_EQ(billing::monthOutOfRange({115, 5}, today), QStringLiteral("115年5月比本月（115年3月）晚一個月以上"));
    EXPECT_EQ(billing::monthOutOfRange({114, 2}, today), QStringLiteral("114年2月比本月（115年3月）早十二個月以上"));
    EXPECT_TRUE(billing::monthOutOfRange({999, 12}, today));
}

}  // namespace
