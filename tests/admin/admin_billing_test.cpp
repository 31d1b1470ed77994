// dalou-admin billing, bill and arrears, and two desks billing one month at once.

#include "admin_process.h"

#include "calendar/roc.h"

#include <algorithm>

#include <QProcess>
#include <gtest/gtest.h>

using namespace admin_test;

namespace {

// A demo community (fee rows, parking rows, one paid receipt per unit) of `units` units.
void demo(AdminHome& home, int units) {
    // A fatal assertion in a helper returns from the helper only; the calling test goes on and
    // fails at its own checks.
    const admin_test::Run r = home.run({"demo", "--units", QString::number(units)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
}

TEST(AdminBilling, ShowSetAndRefuse) {
    AdminHome home;
    ASSERT_EQ(home.run({"init"}).exitCode, 0);
    admin_test::Run r = home.run({"billing", "show"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("rate-per-ping = 0\nper-unit = 0\ndue-day = 月底\nbill-rent = yes\nfee-code = 4101\n"))
        << r.out.toStdString();
    EXPECT_EQ(r.out.count(u'\n'), 32);  // 18 billing settings, 7 of the payment channels, 7 of the papers
    EXPECT_TRUE(r.out.endsWith("telephone = \nnotice-days = 14\nreceipt-printing = 預覽\n")) << r.out.toStdString();
    EXPECT_EQ(home.run({"billing", "set", "notice-days", "10"}).exitCode, 0);
    EXPECT_EQ(home.run({"billing", "set", "notice-days", "100"}).exitCode, 1);
    EXPECT_TRUE(r.out.contains("space-rent-name = 車位租金\ninterest-rate = 0\ndemand-days = 14\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("va-code = \nva-length = 16\nva-check = none\n")) << r.out.toStdString();
    // The rate is kept, said and shown plain, however it was typed.
    r = home.run({"billing", "set", "rate-per-ping", "+60.50"});
    EXPECT_EQ(r.out, QStringLiteral("rate-per-ping = 60.5\n")) << r.err.toStdString();
    r = home.run({"billing", "set", "rate-per-ping", "60.555"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("最多兩位小數")) << r.err.toStdString();
    EXPECT_EQ(home.run({"billing", "set", "no-such", "1"}).exitCode, 2);
    EXPECT_TRUE(home.run({"billing", "show"}).out.startsWith("rate-per-ping = 60.5\n"));
    // bill-rent is said as it is set, yes or no, whichever way it was written.
    for (const char* value : {"no", "否", "yes", "是"}) {
        SCOPED_TRACE(value);
        r = home.run({"billing", "set", "bill-rent", QString::fromUtf8(value)});
        const QString said = QString::fromUtf8(value) == "no" || QString::fromUtf8(value) == QStringLiteral("否") ? "no" : "yes";
        EXPECT_EQ(r.out, QStringLiteral("bill-rent = %1\n").arg(said)) << r.err.toStdString();
        EXPECT_TRUE(home.run({"billing", "show"}).out.contains(QStringLiteral("\nbill-rent = %1\n").arg(said)));
    }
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

TEST(AdminBilling, ReconcileAPaymentFile) {
    AdminHome home;
    demo(home, 3);
    for (const char* kv : {"va-code=12345", "va-check=mod11", "per-unit=1000"}) {
        const QStringList parts = QString::fromLatin1(kv).split(u'=');
        ASSERT_EQ(home.run({"billing", "set", parts[0], parts[1]}).exitCode, 0);
    }
    ASSERT_EQ(home.run({"bill", "115/01"}).exitCode, 0);
    ASSERT_EQ(home.run({"billing", "accounts"}).exitCode, 0);  // gives the units their numbers
    const QString owed = home.rows("select sum(K013) from house11 where K015 = "
                                   "(select unit_key from billing_unit_numbers where number = 1)").front().front();
    QFile f(home.path("pay.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Paid today: the bills were issued today, and a payment may not be dated before its bill.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    f.write(QStringLiteral("入帳日期,帳號,金額\n%2,1234500000000016,%1\n%2,1234500000000016,x\n")
                .arg(owed, today).toUtf8());
    f.close();
    const QString payments = "select count(*) from billing_payments";
    admin_test::Run r = home.run({"reconcile", home.path("pay.csv"), "--dry-run"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("已配對：1 筆")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("3\t格式錯誤")) << r.out.toStdString();
    EXPECT_EQ(home.rows(payments).front().front(), "0");
    r = home.run({"reconcile", home.path("pay.csv")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("malformed")) << r.err.toStdString();
    EXPECT_EQ(home.rows(payments).front().front(), "0");
    r = home.run({"reconcile", home.path("pay.csv"), "--skip-bad"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Posted: 1 line, ")) << r.out.toStdString();
    r = home.run({"reconcile", home.path("pay.csv"), "--skip-bad"});
    EXPECT_TRUE(r.out.contains("Posted: 0 lines, ")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("已銷帳：1 筆")) << r.out.toStdString();
    EXPECT_EQ(home.run({"reconcile", home.path("pay.csv"), "--layout", "nope"}).exitCode, 1);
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

    r = home.run({"bill", "115/01", "--issued", "115/01/05"});  // in its month: due on its last day
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Written:")) << r.out.toStdString();
    const QString afterFirst = home.rows("SELECT count(*) FROM house11").front().front();
    r = home.run({"bill", "115/01"});
    EXPECT_TRUE(r.out.contains("Nothing to bill")) << r.out.toStdString();
    EXPECT_EQ(home.rows("SELECT count(*) FROM house11").front().front(), afterFirst);

    EXPECT_EQ(home.run({"bill", "115/13"}).exitCode, 2);
    r = home.run({"arrears", "--as-of", "115/02/01", "--csv", home.path("arrears.csv")});  // January's bills are due on the 31st
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile csv(home.path("arrears.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    EXPECT_TRUE(text.startsWith(QStringLiteral("\"戶號\",\"棟別\",\"所有權人\",\"欠費月份\",\"欠費合計\",\"欠繳期數\",\"二期以上\","
                                               "\"最近催告\",\"預收款\",\"淨欠金額\"\r\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains("115/01 ")) << text.toStdString();
    // Before the month billed here only the demo's own unpaid receipts are owed.
    r = home.run({"arrears", "--as-of", "114/12"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.out.contains("115/01 ")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("\n合計\t")) << r.out.toStdString();
    // The totals a person reads have separators; the CSV's stay plain numbers.
    const QString total = r.out.section(u'\n', -2, -2).section(u'\t', -1);
    EXPECT_TRUE(total.contains(u',')) << r.out.toStdString();
    EXPECT_FALSE(text.section(QStringLiteral("\r\n"), -2, -2).section(u',', -1).contains(u','));
}

// A past month billed late is due on a later month's due day, not before it was issued, as
// the window 開立帳單 proposes; or on the day given, never before the issue day.
TEST(AdminBilling, BillTakesTheIssueAndDueDaysAndIsNeverDueBeforeItIsIssued) {
    AdminHome home;
    demo(home, 3);
    ASSERT_EQ(home.run({"billing", "set", "per-unit", "1500"}).exitCode, 0);
    ASSERT_EQ(home.run({"billing", "set", "due-day", "15"}).exitCode, 0);
    const auto dates = [&](const char* month) {
        return home.rows(QStringLiteral("SELECT DISTINCT J002, J014 FROM house10 WHERE J001 IN "
                                        "(SELECT K001 FROM house11 WHERE K003 = 115 AND K004 = %1)").arg(month));
    };
    admin_test::Run r = home.run({"bill", "115/01", "--issued", "115/02/20", "--dry-run"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("開立日期 115年2月20日，繳費期限 115年3月15日"))) << r.out.toStdString();
    ASSERT_EQ(home.run({"bill", "115/01", "--issued", "115/02/20"}).exitCode, 0);
    EXPECT_EQ(dates("1"), (std::vector<QStringList>{{QStringLiteral("115年2月20日"), QStringLiteral("115年3月15日")}}));
    // Issued before the month's due day: due on it.
    ASSERT_EQ(home.run({"bill", "115/02", "--issued", "115/02/01"}).exitCode, 0);
    EXPECT_EQ(dates("2"), (std::vector<QStringList>{{QStringLiteral("115年2月1日"), QStringLiteral("115年2月15日")}}));
    // A due day before the issue day, or a day that does not exist: refused, nothing written.
    r = home.run({"bill", "115/03", "--issued", "115/03/20", "--due", "115/03/19"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("繳費期限 115年3月19日 早於開立日期 115年3月20日"))) << r.err.toStdString();
    for (const char* bad : {"115/02/30", "115/3", "abc"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(home.run({"bill", "115/03", "--due", bad}).exitCode, 2);
    }
    EXPECT_EQ(home.run({"bill", "115/03", "--issued"}).exitCode, 2);
    EXPECT_TRUE(dates("3").empty());
    // The day given, the same as the issue day at the least.
    ASSERT_EQ(home.run({"bill", "115/03", "--issued", "115/03/20", "--due", "115/03/20"}).exitCode, 0);
    EXPECT_EQ(dates("3"), (std::vector<QStringList>{{QStringLiteral("115年3月20日"), QStringLiteral("115年3月20日")}}));
}

TEST(AdminBilling, TwoDesksBillingOneMonthAtOnceBillEveryUnitOnce) {
    AdminHome home;
    demo(home, 400);
    ASSERT_EQ(home.run({"billing", "set", "per-unit", "1500"}).exitCode, 0);
    ASSERT_EQ(home.run({"billing", "set", "rate-per-ping", "50"}).exitCode, 0);
    const int before = home.rows("SELECT coalesce(max(J001), 0) FROM house10").front().front().toInt();
    QProcess a, b;
    // The last year a month may be typed in: a month no demo bill has.
    const int year = calendar::latestYear();
    const QString month = QStringLiteral("%1/01").arg(year);
    home.start(a, {"bill", month, "--force"});  // a year ahead: billing it needs --force
    home.start(b, {"bill", month, "--force"});
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    // Every unit with a fee item billed once; serials unique.
    EXPECT_EQ(home.rows(QStringLiteral("SELECT count(*) FROM (SELECT K015 FROM house11 WHERE K003 = %1 AND K004 = 1 AND "
                                       "K006 = 4101 GROUP BY K015 HAVING count(*) > 1) x").arg(year)).front().front(), "0");
    EXPECT_EQ(home.rows(QStringLiteral("SELECT count(*) FROM (SELECT J001 FROM house10 WHERE J001 > %1 GROUP BY J001 "
                                       "HAVING count(*) > 1) x").arg(before)).front().front(), "0");
    EXPECT_EQ(home.rows(QStringLiteral("SELECT count(*) FROM house10 WHERE J001 > %1").arg(before)).front().front(),
              home.rows(QStringLiteral("SELECT count(DISTINCT K015) FROM house11 WHERE K003 = %1 AND K004 = 1").arg(year)).front().front());
    EXPECT_EQ(home.rows(QStringLiteral("SELECT count(DISTINCT K015) FROM house11 WHERE K003 = %1 AND K004 = 1").arg(year)).front().front(),
              home.rows("SELECT count(*) FROM house4").front().front());
}

}  // namespace

namespace {

TEST(AdminBilling, VoidABillOrAMonthAndBillAgain) {
    AdminHome home;
    demo(home, 30);
    ASSERT_EQ(home.run({"billing", "set", "per-unit", "1500"}).exitCode, 0);
    ASSERT_EQ(home.run({"bill", "115/01"}).exitCode, 0);
    const QString first = home.rows("SELECT min(K001) FROM house11 WHERE K003 = 115 AND K004 = 1").front().front();
    EXPECT_EQ(home.run({"void", first}).exitCode, 2) << "no reason";
    admin_test::Run r = home.run({"void", first, "--reason", "月份打錯"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("Voided: 1 bill, ")) << r.out.toStdString();
    r = home.run({"void", first, "--reason", "again"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("已經作廢"))) << r.err.toStdString();
    // The whole month: asked first, refused off a terminal without --yes; far months need --force.
    r = home.run({"void", "--month", "115/01", "--reason", "費率設錯"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("give --yes")) << r.err.toStdString();
    r = home.run({"void", "--month", "113/01", "--reason", "x", "--yes"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("--force")) << r.err.toStdString();
    r = home.run({"void", "--month", "115/01", "--reason", "費率設錯", "--yes"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(home.run({"arrears", "--as-of", "115/03"}).out.contains("115/01 "), false);
    // Billed again, every unit once more; a month far away only with --force.
    r = home.run({"bill", "115/01"});
    EXPECT_TRUE(r.out.contains("Written:")) << r.out.toStdString();
    r = home.run({"bill", "999/12"});
    EXPECT_EQ(r.exitCode, 2) << "the calendar bounds the year";
    EXPECT_EQ(home.run({"bill", "113/01", "--dry-run"}).exitCode, 1);
    // Billed, voided, billed again and paid (wholly and in part): check finds the money sound.
    const QString last = home.rows("SELECT max(K001) FROM house11").front().front();
    const QString owed = home.rows("SELECT sum(K013) FROM house11 WHERE K001 = " + last).front().front();
    ASSERT_EQ(home.run({"pay", last, owed}).exitCode, 0);
    const QString other = home.rows("SELECT max(K001) - 1 FROM house11").front().front();
    ASSERT_EQ(home.run({"pay", other, "1"}).exitCode, 0);
    r = home.run({"check"});
    EXPECT_FALSE(r.out.contains(QStringLiteral("帳單："))) << r.out.toStdString();
    // A value typed into the receipts window by hand is named.
    home.exec("UPDATE house11 SET K013 = 100 WHERE K001 = " + last + " AND K002 = 1");
    r = home.run({"check"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("帳單：單據 %1 項次 1：應收金額 K010").arg(last))) << r.out.toStdString();
    // The summary counts every line listed under it, the audits' lines included.
    const QStringList said = r.out.split(u'\n', Qt::SkipEmptyParts);
    const qsizetype listed = std::count_if(said.begin(), said.end(), [](const QString& l) { return l.startsWith("  "); });
    EXPECT_GT(listed, 0);
    EXPECT_TRUE(said.front().endsWith(QStringLiteral(": %1 finding%2").arg(listed).arg(listed == 1 ? "" : "s")))
        << r.out.toStdString();
}

}  // namespace
