// dalou-admin pay and unpay, and two desks taking a payment on one bill at once.

#include "admin_process.h"

#include "billing/payments.h"
#include "data/tables.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace admin_test;

namespace {

// A database with bill 1 of two items (500 of 115年1月, 500 of 115年2月).
void billOfTwoItems(AdminHome& home) {
    ASSERT_EQ(home.run({"init"}).exitCode, 0);
    home.exec("INSERT INTO house10 (J001, J003, J015) VALUES (1, 'A-1', 'k1')");
    // Each item has 0 paid so far (K012) and 500 open (K013), so the bill starts with 1000 open.
    home.exec("INSERT INTO house11 (K001, K002, K003, K004, K010, K011, K012, K013, K015) VALUES "
              "(1, 1, 115, 1, 500, 500, 0, 500, 'k1'), (1, 2, 115, 2, 500, 500, 0, 500, 'k1')");
}

// One part for each item, in the order of the bill: paid/open/mark/date. A settled item reads
// 500/0/沖/115年3月20日; one without mark and date ends in two slashes, since NULL and empty both read
// as empty text.
QString items(const AdminHome& home) {
    QStringList out;
    for (const QStringList& r : home.rows("SELECT K012, K013, K014, K005 FROM house11 ORDER BY K002"))
        out << r.join(u'/');
    return out.join(u';');
}

TEST(AdminPay, PaysRefusesAndTakesBack) {
    AdminHome home;
    billOfTwoItems(home);
    admin_test::Run r = home.run({"pay", "1", "600", "--date", "115/03/20", "--collector", "陳會計"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Bill 1: payment 1 of 600 taken, 1 item settled; outstanding now 400\n"));
    // The 600 fill the items in order: 500 settle the first, the remaining 100 go to the second,
    // which keeps 400 open and gets neither mark nor date.
    EXPECT_EQ(items(home), QStringLiteral("500/0/沖/115年3月20日;100/400//"));
    EXPECT_EQ(home.scalar("SELECT J010 || J011 FROM house10"), QStringLiteral("現金陳會計"));

    // Exit code 1 is for a payment refused on its content, 2 for a command line it cannot use,
    // such as a missing serial or an unknown option. 401 is one more than the 400 still open, so
    // it tries the limit from above; the payment of 400 further down meets it exactly.
    const struct {
        QStringList args;
        int exitCode;
        const char* says;
    } refused[] = {
        {{"pay", "1", "401"}, 1, "收款金額超過未收金額"},
        {{"pay", "1", "0"}, 1, "收款金額必須大於 0"},
        {{"pay", "1", "-5"}, 1, "收款金額必須大於 0"},
        {{"pay", "1", "abc"}, 1, "收款金額請寫整數"},
        {{"pay", "1", "100", "--method", "支票", "--account", "012"}, 1, "支票請填寫支票號碼"},
        {{"pay", "1", "100", "--method", "支票", "--cheque", "AB1"}, 1, "支票請填寫支票帳號"},
        {{"pay", "1", "100", "--method", "信用卡"}, 1, "繳款方式請選現金、支票或匯款"},
        {{"pay", "99", "100"}, 1, "沒有單據流水號 99 的單據"},
        {{"pay", "1", "100", "--date", "115/02/30"}, 2, "--date: '115/02/30' is not a day such as 115/01/20"},
        {{"pay", "1", "100", "--cheque", "AB1", "--account", "012"}, 2, "go with --method 支票"},
        {{"pay", "x", "100"}, 2, "not a serial number"},
        {{"pay", "1"}, 2, "pay: AMOUNT missing"},
        {{"pay", "1", "100", "--tip", "5"}, 2, "unknown option"},
        {{"unpay"}, 2, "unpay: SERIAL missing"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        r = home.run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_THAT(r.err.toStdString(), ::testing::HasSubstr(c.says));
        EXPECT_EQ(items(home), QStringLiteral("500/0/沖/115年3月20日;100/400//"));
        EXPECT_EQ(home.scalar("SELECT count(*) FROM billing_payments"), QStringLiteral("1"));
    }

    r = home.run({"pay", "1", "400", "--method", "支票", "--cheque", "AB1", "--account", "台銀012"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The receipt of each payment alone.
    const QString pdf = home.path("receipt.pdf");
    r = home.run({"print", "receipt", "1", "--payment", "2", "--pdf", pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished());
    const QString said = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* part : {"1（第 2 次收款）", "支票", "AB1", "台銀012", "400"})
        EXPECT_TRUE(said.contains(QString::fromUtf8(part))) << part << "\n" << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("陳會計")));  // the first payment's collector
    r = home.run({"print", "receipt", "1", "--payment", "5", "--pdf", home.path("none.pdf")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.err.toStdString(), ::testing::HasSubstr("單據 1 沒有第 5 次收款"));
    // The bill itself carries the method, cheque number and account of its latest payment; the 現金
    // of the first is gone from it.
    EXPECT_EQ(home.scalar("SELECT J010 || J012 || J013 FROM house10"), QStringLiteral("支票AB1台銀012"));
    // Without --payment the last payment still standing is taken back, here number 2. The bill
    // must then show the method and collector of payment 1 again.
    r = home.run({"unpay", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Bill 1: payment 2 of 400 taken back; outstanding now 400\n"));
    // Joining text with NULL gives NULL in SQL, so without coalesce a NULL in J012 would make the
    // whole result read as empty.
    EXPECT_EQ(home.scalar("SELECT J010 || J011 || coalesce(J012, '') FROM house10"), QStringLiteral("現金陳會計"));
    ASSERT_EQ(home.run({"unpay", "1"}).exitCode, 0);
    EXPECT_EQ(items(home), QStringLiteral("0/500//;0/500//"));
    r = home.run({"unpay", "1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.err.toStdString(), ::testing::HasSubstr("單據 1 沒有可以取消的收款"));
}

// Whether some session of the server waits for a lock, asked until one does.
bool aSessionWaitsForALock(const AdminHome& home) {
    // Asks for up to 8 seconds with 10 ms between tries, and returns false instead of failing, so
    // the caller adds the message. pg_stat_activity belongs to PostgreSQL, so callers check
    // onServer() first.
    QElapsedTimer guard;
    guard.start();
    while (guard.elapsed() < 8000) {
        if (home.scalar("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'").toInt() > 0)
            return true;
        QThread::msleep(10);
    }
    return false;
}

TEST(AdminPay, TwoDesksPayingOneBillAtOnceNeverSettleMoreThanOwed) {
    AdminHome home;
    billOfTwoItems(home);
    auto desk = engine::Database::open(home.location(), data::schema());
    QProcess other;
    {
        // This desk's payment is written and held open while the other desk pays the same bill.
        engine::Transaction held(*desk);
        billing::Payment p;
        p.amount = QStringLiteral("600");
        // Year 115 is 2026 less 1911, so the settled item reads 115年3月20日.
        p.date = QDate(2026, 3, 20);
        billing::pay(*desk, 1, p);
        home.start(other, {"pay", "1", "600", "--collector", "乙"});
        ASSERT_TRUE(other.waitForStarted());
        // On a server the wait can be seen, so it is proved before the commit. For a file the
        // pause just gives the other process time to start and reach the lock.
        if (home.onServer())
            EXPECT_TRUE(aSessionWaitsForALock(home)) << "the other desk's payment does not wait for this one";
        else
            QThread::msleep(300);  // in a file it waits for the write lock as it begins
        held.commit();
    }
    ASSERT_TRUE(other.waitForFinished(20000));
    EXPECT_EQ(other.exitCode(), 1);
    const std::string said = QString::fromUtf8(other.readAllStandardError()).toStdString();
    // On a server it had read the bill before this payment; in a file it read it after, and
    // only 400 was left.
    EXPECT_THAT(said, ::testing::HasSubstr(home.onServer() ? "這筆資料已被其他人修改，請重新讀取" : "收款金額超過未收金額"));
    // Had both gone through, 1200 would have been taken on a bill of 1000. What is stored is one
    // payment of 500 and 100, thus one payment row and two item rows.
    EXPECT_EQ(items(home), QStringLiteral("500/0/沖/115年3月20日;100/400//"));
    EXPECT_EQ(home.scalar("SELECT count(*) FROM billing_payments"), QStringLiteral("1"));
    EXPECT_EQ(home.scalar("SELECT count(*) FROM billing_payment_items"), QStringLiteral("2"));
}

TEST(AdminPay, TwoDesksTakingBackOnePaymentAtOnceTakeItBackOnce) {
    AdminHome home;
    billOfTwoItems(home);
    // The first 300 leave item 1 at 300 paid and 200 open; the second 300 settle those 200 and put
    // 100 on item 2. Taking back payment 2 must therefore undo its parts in both items.
    ASSERT_EQ(home.run({"pay", "1", "300", "--date", "115/03/20"}).exitCode, 0);
    ASSERT_EQ(home.run({"pay", "1", "300", "--date", "115/03/21"}).exitCode, 0);
    auto desk = engine::Database::open(home.location(), data::schema());
    QProcess other;
    {
        // This desk takes payment 2 back and holds its transaction open while the other tries.
        engine::Transaction held(*desk);
        billing::unpay(*desk, 1, QStringLiteral("甲"), 2);
        // Naming payment 2 matters: without it the last payment standing would be meant, and once
        // this desk commits that is payment 1.
        home.start(other, {"unpay", "1", "--payment", "2"});
        ASSERT_TRUE(other.waitForStarted());
        if (home.onServer())
            EXPECT_TRUE(aSessionWaitsForALock(home)) << "the other desk does not wait for this one";
        else
            QThread::msleep(300);
        held.commit();
    }
    ASSERT_TRUE(other.waitForFinished(20000));
    EXPECT_EQ(other.exitCode(), 1);
    EXPECT_THAT(QString::fromUtf8(other.readAllStandardError()).toStdString(),
                ::testing::HasSubstr("這筆資料已被其他人修改，請重新讀取"));
    // A payment taken back keeps its row and gets a value in undone_at. One such row shows that
    // payment 2 was undone once and payment 1 was left alone.
    EXPECT_EQ(home.scalar("SELECT count(*) FROM billing_payments WHERE undone_at <> ''"), QStringLiteral("1"));
    EXPECT_EQ(items(home), QStringLiteral("300/200//;0/500//"));
    // Payment 1 still stands, and is taken back only when named or as the last.
    const admin_test::Run r = home.run({"unpay", "1", "--payment", "2"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(home.run({"unpay", "1", "--payment", "1"}).exitCode, 0);
    EXPECT_EQ(items(home), QStringLiteral("0/500//;0/500//"));
}

}  // namespace
