// dalou-admin pay --unit, pay --credit, credit (balance, refund, move) and unpay --unit.

#include "admin_process.h"

#include <QDate>
#include <QProcess>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace admin_test;

namespace {

// Unit A-1 (key k1, owner 王小明) with bills 1 (115/01, 500) and 2 (115/02, 500).
void twoBills(AdminHome& home) {
    // The inserts below need the tables, so init has to run first.
    ASSERT_EQ(home.run({"init"}).exitCode, 0);
    home.exec("INSERT INTO house1 (A001, A005) VALUES ('k1', 'A-1')");
    home.exec("INSERT INTO house2 (B001, B002) VALUES ('k1', '王小明')");
    // Both bills hang on the same unit and key: J001 matches K001 in house11, and J015 and K015
    // carry k1.
    home.exec("INSERT INTO house10 (J001, J003, J015) VALUES (1, 'A-1', 'k1'), (2, 'A-1', 'k1')");
    // K013 is what the tests read back as still owed. Both rows start at 500, so the unit owes
    // 1,000 in all.
    home.exec("INSERT INTO house11 (K001, K002, K003, K004, K010, K011, K012, K013, K015) VALUES "
              "(1, 1, 115, 1, 500, 500, 0, 500, 'k1'), (2, 1, 115, 2, 500, 500, 0, 500, 'k1')");
}

// One long sequence in which each step starts from the state the last one left, so the steps can't
// be reordered. The credit goes 0, 300 after the payment, 200 after the refund, 300 once the
// refund is taken back, and 0 once the payment is.
TEST(AdminCredit, PaysOverSeveralBillsKeepsCreditRefundsAndTakesBack) {
    AdminHome home;
    twoBills(home);
    // 1,300 against 1,000 owed leaves 300 over, which is refused without --credit. The same
    // payment below still finds 500 open on each bill, so the refusal took nothing.
    admin_test::Run r = home.run({"pay", "--unit", "A-1", "1300", "--date", "115/03/20"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.err.toStdString(), ::testing::HasSubstr("多收 300 元（加 --credit 轉為預收款）"));
    r = home.run({"pay", "--unit", "A-1", "1300", "--credit", "--date", "115/03/20"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("A-1: 1,300 taken on 2 bills 1 (500), 2 (500); kept as credit 300; "
                                    "outstanding now 0; credit now 300\n"));
    // One receipt listing both bills and the credit kept.
    const QString pdf = home.path(QStringLiteral("receipt.pdf"));
    r = home.run({"print", "receipt", "--unit", "A-1", "--pdf", pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished(60000);
    // simplified() folds each run of spaces and line breaks into one space, so the phrases match
    // whatever column gaps -layout leaves.
    const std::string paper = QString::fromUtf8(text.readAllStandardOutput()).simplified().toStdString();
    for (const char* says : {"收 據（收執聯）", "單據編號：1、2", "115/01", "115/02", "收款金額：1,300 元", "沖銷帳單：1,000 元",
                             "轉預收款：300 元"})
        EXPECT_THAT(paper, ::testing::HasSubstr(says));
    // A missing --reason is a wrong command line (exit 2), unlike the refusals by the books, which
    // exit 1.
    r = home.run({"credit", "refund", "A-1", "100"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_THAT(r.err.toStdString(), ::testing::HasSubstr("--reason is required"));
    r = home.run({"credit", "refund", "A-1", "100", "--reason", "溢繳退還", "--date", "115/03/25"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("A-1: refunded 100; credit now 200\n"));
    r = home.run({"credit", "A-1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The balance has to agree with its parts: 300 in, less 0 used, 100 refunded and 0 moved, is
    // 200.
    EXPECT_THAT(r.out.toStdString(), ::testing::HasSubstr("A-1: credit 200 (in 300, used 0, refunded 100, moved 0)"));
    EXPECT_THAT(r.out.toStdString(), ::testing::HasSubstr("115年3月25日 退款 100 王小明 原因：溢繳退還"));
    // Credit moves only to the unit's current owner: another name is refused and nothing moves.
    r = home.run({"credit", "move", "A-1", "王大明"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.err.toStdString(), ::testing::HasSubstr("王大明 不是 A-1 現在的所有權人（王小明）"));
    EXPECT_THAT(home.run({"credit", "A-1"}).out.toStdString(), ::testing::HasSubstr("A-1: credit 200 (in 300, used 0, refunded 100, moved 0)"));
    // Taken back last first: the refund, then the payment over both bills.
    ASSERT_EQ(home.run({"unpay", "--unit", "A-1"}).exitCode, 0);
    // The 100 refunded is back in the credit by now, so the whole 1,300 can be undone: 500 and 500
    // are owed again and the 300 kept is gone.
    r = home.run({"unpay", "--unit", "A-1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("A-1: 收款 of 1,300 taken back; outstanding now 1,000; credit now 0\n"));
    EXPECT_EQ(home.scalar("SELECT sum(K013) FROM house11"), QStringLiteral("1000"));
    // Both entries are taken back, so there is nothing left to undo.
    EXPECT_EQ(home.run({"unpay", "--unit", "A-1"}).exitCode, 1);
    EXPECT_EQ(home.run({"credit", "B-9"}).exitCode, 1);
}

// Paying by bill number settles that bill alone. Of the 800, 500 closes bill 1 and 300 becomes
// credit, though bill 2 is still open.
TEST(AdminCredit, APaymentOnABillKeepsTheRestAsCreditOnlyWhenAsked) {
    AdminHome home;
    twoBills(home);
    admin_test::Run refused = home.run({"pay", "1", "800"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_THAT(refused.err.toStdString(), ::testing::HasSubstr("收款金額超過未收金額（加 --credit 把多收的轉為預收款）"));
    admin_test::Run r = home.run({"pay", "1", "800", "--credit", "--date", "115/03/20"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Bill 1: 800 taken, 300 kept as credit; outstanding now 0; credit now 300\n"));
    EXPECT_EQ(home.scalar("SELECT K013 FROM house11 WHERE K001 = 2"), QStringLiteral("500"));  // the other bill untouched
    // Undoing the payment also removes the 300 of credit it brought in.
    ASSERT_EQ(home.run({"unpay", "1"}).exitCode, 0);
    EXPECT_THAT(home.run({"credit", "A-1"}).out.toStdString(), ::testing::HasSubstr("credit 0"));
}

// Credit at a month's bills, on the bill and its receipt: 預收款扣抵 beside what is still owed.
TEST(AdminCredit, TheBillAndTheReceiptShowWhatTheCreditSettled) {
    AdminHome home;
    ASSERT_EQ(home.run({"demo", "--units", "8"}).exitCode, 0);
    ASSERT_EQ(home.run({"billing", "set", "rate-per-ping", "60"}).exitCode, 0);
    const QDate today = QDate::currentDate();
    // The year is counted from 1911, so March 2026 becomes 115/03.
    const QString month = QStringLiteral("%1/%2").arg(today.year() - 1911).arg(today.month(), 2, 10, QLatin1Char('0'));
    const QString day = QStringLiteral("%1/%2").arg(month).arg(today.day(), 2, 10, QLatin1Char('0'));
    // Paid before the month is billed, so the whole 2,000 is kept as credit for the bill run to
    // use.
    ASSERT_EQ(home.run({"pay", "--unit", "A-0101", "2000", "--credit", "--date", day}).exitCode, 0);
    ASSERT_EQ(home.run({"bill", month}).exitCode, 0);
    // The bill's number depends on the demo data, so it is found through the credit entry that
    // settled it.
    const QString serial = home.scalar("SELECT serial FROM billing_credit WHERE kind = '扣抵'");
    const QString owed = home.scalar(QStringLiteral("SELECT sum(K013) FROM house11 WHERE K001 = %1").arg(serial));
    ASSERT_GT(owed.toLongLong(), 0);  // the credit settled part of the bill
    const auto text = [&](const QStringList& args) {
        const QString pdf = home.path(QStringLiteral("paper.pdf"));
        // Both papers are written to the same file, so the second print needs --force to replace
        // the first.
        QStringList all = args;
        all << QStringLiteral("--pdf") << pdf << QStringLiteral("--force");
        const admin_test::Run r = home.run(all);
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput()).simplified().toStdString();
    };
    const std::string bill = text({"print", "bills", month, "--unit", "A-0101"});
    EXPECT_THAT(bill, ::testing::HasSubstr("預收款扣抵：2,000 元"));
    // Nothing was paid at the counter: 應收 = 扣抵 + 已繳 + 未繳.
    EXPECT_THAT(bill, ::testing::HasSubstr("已繳金額：0 元"));
    const std::string receipt = text({"print", "receipt", serial});
    EXPECT_THAT(receipt, ::testing::HasSubstr("預收款扣抵"));
    // The amount is looked for apart from its label, so the test doesn't fix how the receipt sets
    // them out.
    EXPECT_THAT(receipt, ::testing::HasSubstr("2,000"));
}

}  // namespace
