// dalou-admin print demand (催告書, recorded when printed), print claim (欠費明細表 with
// interest) and arrears --interest-to, read back with pdftotext.
#include "admin_process.h"

#include <QProcess>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using admin_test::AdminHome;

namespace {

// Both tests fill a new home with three unpaid fees of two units, run dalou-admin commands on it
// and check exit codes, output and the text of the PDF. The init command has to come before
// fill(), which inserts into tables that must already exist. pdfText() folds runs of blanks and
// line breaks into single spaces, so an expected phrase matches even where the page wraps it. It
// does not look at whether pdftotext ran: a failure gives empty text, and the expected phrases
// then fail the test.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// A-01-1 owes 115/01 and 115/02 (2,844 each); B-02-1 owes 115/01 only (600).
void fill(const AdminHome& home) {
    // A unit's rows are tied together by its key, k1 or k2, in A001, B001, J015 and K015; a fee
    // belongs to its receipt through K001 = J001. K013 is what is still owed, so changing it
    // changes who is in arrears.
    home.exec(QStringLiteral(
        "insert into house6 (F001) values ('松山花園社區');"
        "insert into house1 (A001, A002, A003, A005, A008) values ('k1', '松山花園社區', 'A棟', 'A-01-1', '八德路100號3樓'),"
        " ('k2', '松山花園社區', 'B棟', 'B-02-1', '八德路102號5樓');"
        "insert into house2 (B001, B002) values ('k1', '王大明'), ('k2', '林美玲');"
        "insert into house10 (J001, J002, J003, J008, J014, J015) values"
        " (1, '115年1月5日', 'A-01-1', 'A-01-1', '115年1月31日', 'k1'), (2, '115年1月5日', 'B-02-1', 'B-02-1', '115年1月31日', 'k2'),"
        " (3, '115年2月5日', 'A-01-1', 'A-01-1', '115年2月28日', 'k1');"
        "insert into house11 (K001, K002, K003, K004, K007, K010, K011, K012, K013, K015) values"
        " (1, 1, 115, 1, '管理費', 2844, 2844, 0, 2844, 'k1'), (2, 1, 115, 1, '網路費', 600, 600, 0, 600, 'k2'),"
        " (3, 1, 115, 2, '管理費', 2844, 2844, 0, 2844, 'k1');"));
}

TEST(AdminDemand, ADemandIsPrintedForTheUnitOwingTwoPeriodsAndRecorded) {
    AdminHome home;
    ASSERT_EQ(home.run({"init"}).exitCode, 0);
    fill(home);
    const QString pdf = home.path(QStringLiteral("demand.pdf"));
    // The deadline lies 14 days after --as-of: 10 March gives 24 March. The sum demanded is 2 x
    // 2,844 = 5,688.
    admin_test::Run r = home.run({"print", "demand", "--as-of", "115/03/10", "--pdf", pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Wrote 1 demand on 1 page to %1\nRecorded 1 demand of 115年3月10日, deadline 115年3月24日\n").arg(pdf));
    const QString text = pdfText(pdf);
    for (const char* says : {"催 告 書", "A-01-1", "王大明", "115年1月", "115年2月", "2,844", "5,688", "繳納期限：115年3月24日",
                             "公寓大廈管理條例第二十一條", "請於 115年3月24日 前繳清", "遲延利息"})
        EXPECT_THAT(text.toStdString(), ::testing::HasSubstr(says));
    EXPECT_THAT(text.toStdString(), ::testing::Not(::testing::HasSubstr("B-02-1")));  // one period only
    // The record names the unit by its key k1, not by the number A-01-1 printed on the page.
    EXPECT_EQ(home.scalar("SELECT unit || ' ' || demanded_on || ' ' || deadline || ' ' || periods || ' ' || amount FROM billing_demands"),
              QStringLiteral("k1 115年3月10日 115年3月24日 2 5688"));
    // A run with nothing to demand writes no file and records nothing.
    home.exec("UPDATE house11 SET K013 = 0, K014 = '沖' WHERE K001 = 3");
    // With receipt 3 settled, A-01-1 owes 115/01 only, so neither unit reaches two periods. The
    // count below stays at the one demand recorded by the first run.
    r = home.run({"print", "demand", "--as-of", "115/03/11", "--pdf", home.path(QStringLiteral("none.pdf"))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.err.toStdString(), ::testing::HasSubstr("沒有欠繳二期以上的戶"));
    EXPECT_EQ(home.scalar("SELECT count(*) FROM billing_demands"), QStringLiteral("1"));
}

TEST(AdminDemand, TheClaimAndArrearsCarryTheInterestToADay) {
    AdminHome home;
    ASSERT_EQ(home.run({"init"}).exitCode, 0);
    fill(home);
    ASSERT_EQ(home.run({"billing", "set", "interest-rate", "10"}).exitCode, 0);
    // 2,844 x 10 % x 59 / 365 = 45.97; 2,844 x 10 % x 31 / 365 = 24.15; 600 x 10 % x 59 / 365 = 9.70.
    admin_test::Run r = home.run({"arrears", "--interest-to", "115/03/31"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Days run from the day after the due date: 28 in February and 31 in March make 59.
    EXPECT_THAT(r.out.toStdString(), ::testing::HasSubstr("A-01-1\t1\t115/01\t管理費\t115年1月31日\t2,844\t59\t46\n"));
    EXPECT_THAT(r.out.toStdString(), ::testing::HasSubstr("A-01-1\t3\t115/02\t管理費\t115年2月28日\t2,844\t31\t24\n"));
    EXPECT_THAT(r.out.toStdString(), ::testing::HasSubstr("A-01-1\t小計\t\t\t\t5,688\t\t70\n"));
    // The totals agree with the rounded rows above them: 46 + 24 = 70 for A-01-1, and 10 more for
    // B-02-1 makes 80.
    EXPECT_THAT(r.out.toStdString(), ::testing::HasSubstr("合計\t2 戶\t\t\t\t6,288\t\t80\n"));
    // The same list as CSV: plain numbers, the totals line last.
    r = home.run({"arrears", "--interest-to", "115/03/31", "--csv", "-"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_THAT(r.out.toStdString(), ::testing::HasSubstr(R"("A-01-1","1","115/01","管理費","115年1月31日","2844","59","46")"));
    EXPECT_THAT(r.out.toStdString(), ::testing::HasSubstr(R"("合計","2 戶","","","","6288","","80")"));
    // The two options exclude each other. This is exit code 2, a wrong command line, unlike the 1
    // of a valid command that finds nothing to print.
    EXPECT_EQ(home.run({"arrears", "--interest-to", "115/03/31", "--as-of", "115/03"}).exitCode, 2);
    const QString pdf = home.path(QStringLiteral("claim.pdf"));
    r = home.run({"print", "claim", "A-01-1", "--interest-to", "115/03/31", "--pdf", pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString text = pdfText(pdf);
    // The claim covers one unit: 5,688 of fees and 70 of interest make 5,758.
    for (const char* says : {"欠費明細表", "利息計至：115年3月31日", "年利率：10%", "115年1月31日", "46", "24", "欠費合計：5,688 元",
                             "利息合計：70 元", "請求總額：5,758 元"})
        EXPECT_THAT(text.toStdString(), ::testing::HasSubstr(says));
    EXPECT_EQ(home.run({"arrears", "--interest-to", "115/13/01"}).exitCode, 2);
}

}  // namespace
