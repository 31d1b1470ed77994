// dalou-admin billing, bill and arrears, and two desks billing one month at once.

#include "admin_process.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace admin_test;

namespace {

// A demo community (fee rows, parking rows, one paid receipt per unit) of `units` units.
void demo(AdminHome& home, int units) {
    const admin_test::Run r = home.run({"demo", "--units", QString::number(units)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
}

TEST(AdminBilling, ShowSetAndRefuse) {
    AdminHome home;
    ASSERT_EQ(home.run({"init"}).exitCode, 0);
    admin_test::Run r = home.run({"billing", "show"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("rate-per-ping = 0\nper-unit = 0\ndue-day = 月底\nbill-rent = 是\nfee-code = 4101\n"))
        << r.out.toStdString();
    EXPECT_EQ(r.out.count(u'\n'), 23);  // 16 billing settings, 7 of the payment channels
    EXPECT_TRUE(r.out.contains("va-code = \nva-length = 16\nva-check = none\n")) << r.out.toStdString();
    EXPECT_EQ(home.run({"billing", "set", "rate-per-ping", "60.5"}).exitCode, 0);
    r = home.run({"billing", "set", "rate-per-ping", "60.555"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("最多兩位小數")) << r.err.toStdString();
    EXPECT_EQ(home.run({"billing", "set", "no-such", "1"}).exitCode, 2);
    EXPECT_TRUE(home.run({"billing", "show"}).out.startsWith("rate-per-ping = 60.5\n"));
}

TEST(AdminBilling, VirtualAccountsAreSetCheckedAndListed) {
    AdminHome home;
    demo(home, 3);
    ASSERT_EQ(home.run({"billing", "set", "va-code", "12345"}).exitCode, 0);
    ASSERT_EQ(home.run({"billing", "set", "va-check", "mod11"}).exitCode, 0);
    admin_test::Run r = home.run({"billing", "check-account", "1234567890123451"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("通過")) << r.out.toStdString();
    r = home.run({"billing", "check-account", "1234567890123450"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("檢查碼應為 1")) << r.out.toStdString();
    r = home.run({"billing", "set", "va-check", "weights=1;mod=3;digits=0,1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("虛擬帳號檢查碼")) << r.err.toStdString();
    r = home.run({"billing", "accounts", "--csv", home.path("accounts.csv")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile csv(home.path("accounts.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    EXPECT_TRUE(text.contains("\"1\",\"1234500000000016\"")) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 4);  // the titles and three units
    EXPECT_EQ(home.run({"billing", "accounts", "--bad"}).exitCode, 2);
}

TEST(AdminBilling, BillDryRunThenBillThenArrears) {
    AdminHome home;
    demo(home, 30);
    ASSERT_EQ(home.run({"billing", "set", "per-unit", "1500"}).exitCode, 0);
    ASSERT_EQ(home.run({"billing", "set", "rate-per-ping", "50"}).exitCode, 0);
    const QString receipts = home.rows("SELECT count(*) FROM house10").front().front();

    admin_test::Run r = home.run({"bill", "115/01", "--dry-run"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("115年1月帳單")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("nothing written"));
    EXPECT_EQ(home.rows("SELECT count(*) FROM house10").front().front(), receipts);

    r = home.run({"bill", "115/01"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Written:")) << r.out.toStdString();
    const QString afterFirst = home.rows("SELECT count(*) FROM house11").front().front();
    r = home.run({"bill", "115/01"});
    EXPECT_TRUE(r.out.contains("Nothing to bill")) << r.out.toStdString();
    EXPECT_EQ(home.rows("SELECT count(*) FROM house11").front().front(), afterFirst);

    EXPECT_EQ(home.run({"bill", "115/13"}).exitCode, 2);
    r = home.run({"arrears", "--as-of", "115/01", "--csv", home.path("arrears.csv")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile csv(home.path("arrears.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    EXPECT_TRUE(text.startsWith(QStringLiteral("\"戶號\",\"棟別\",\"所有權人\",\"欠費月份\",\"欠費合計\"\r\n")));
    EXPECT_TRUE(text.contains("115/01 ")) << text.toStdString();
    // Before the month billed here only the demo's own unpaid receipts are owed.
    r = home.run({"arrears", "--as-of", "114/12"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.out.contains("115/01 ")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("\n合計\t")) << r.out.toStdString();
}

TEST(AdminBilling, TwoDesksBillingOneMonthAtOnceBillEveryUnitOnce) {
    AdminHome home;
    demo(home, 400);
    ASSERT_EQ(home.run({"billing", "set", "per-unit", "1500"}).exitCode, 0);
    ASSERT_EQ(home.run({"billing", "set", "rate-per-ping", "50"}).exitCode, 0);
    const int before = home.rows("SELECT coalesce(max(J001), 0) FROM house10").front().front().toInt();
    QProcess a, b;
    home.start(a, {"bill", "130/01"});
    home.start(b, {"bill", "130/01"});
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    // Every unit with a fee item billed once; serials unique.
    EXPECT_EQ(home.rows("SELECT count(*) FROM (SELECT K015 FROM house11 WHERE K003 = 130 AND K004 = 1 AND K006 = 4101 "
                        "GROUP BY K015 HAVING count(*) > 1) x").front().front(), "0");
    EXPECT_EQ(home.rows(QStringLiteral("SELECT count(*) FROM (SELECT J001 FROM house10 WHERE J001 > %1 GROUP BY J001 "
                                       "HAVING count(*) > 1) x").arg(before)).front().front(), "0");
    EXPECT_EQ(home.rows(QStringLiteral("SELECT count(*) FROM house10 WHERE J001 > %1").arg(before)).front().front(),
              home.rows("SELECT count(DISTINCT K015) FROM house11 WHERE K003 = 130 AND K004 = 1").front().front());
    EXPECT_EQ(home.rows("SELECT count(DISTINCT K015) FROM house11 WHERE K003 = 130 AND K004 = 1").front().front(),
              home.rows("SELECT count(*) FROM house4").front().front());
}

}  // namespace
