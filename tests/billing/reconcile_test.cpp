// Payment files read back: each line's class in the preview, posting through the payment rules in
// one transaction, and every posted line remembered (the same file twice, a cumulative file).

#include "billing_fixture.h"

#include "billing/accounts.h"
#include "billing/billstate.h"
#include "billing/monthbills.h"
#include "billing/payments.h"
#include "billing/reconcile.h"
#include "billing/credit.h"
#include "billing/unitpay.h"
#include "engine/cp950.h"

#include <QFile>
#include <QTemporaryDir>

using namespace billing_test;
using billing::LineClass;

namespace {

// Virtual accounts of code 12345, 16 digits, mod11: units 1, 2, 3 and a number no unit has.
const char* const kVa1 = "1234500000000016";
const char* const kVa2 = "1234500000000021";
const char* const kVa3 = "1234500000000037";
const char* const kVaNobody = "1234500000000042";
// 銷帳編號 of customer code 54321.
QString storeNumber(int serial) { return QStringLiteral("54321%1").arg(serial, 11, 10, QChar(u'0')); }

class Reconcile : public ::testing::Test {
protected:
    void SetUp() override {
        addUnits(t.db(), {plainUnit("k1", "A-1"), plainUnit("k2", "A-2"), plainUnit("k3", "A-3")});
        setSettings(t.db(), {{"per-unit", "1000"}, {"va-code", "12345"}, {"va-check", "mod11"},
                             {"store-item", "ABC"}, {"store-customer", "54321"}});
        // Serials 1-3: January of k1, k2, k3; 4-6: February. The files are paid in February, after both
        // months were issued (a payment may not be dated before its bill).
        billing::issueMonth(t.db(), {115, 1}, QDate(2026, 1, 5));
        billing::issueMonth(t.db(), {115, 2}, QDate(2026, 2, 5));
        billing::unitAccounts(t.db());
    }
    billing::ReconcilePreview preview(const QByteArray& file, const QString& layout = QStringLiteral("csv")) {
        return billing::previewReconcileBytes(t.db(), file, QStringLiteral("入帳0120.csv"), billing::loadLayout(layout));
    }
    billing::ReconcilePosted post(const QByteArray& file, bool skipBad = true, const QString& layout = QStringLiteral("csv")) {
        const auto p = preview(file, layout);
        return billing::postReconcile(t.db(), file, p, billing::loadLayout(layout), skipBad);
    }
    std::vector<LineClass> classes(const billing::ReconcilePreview& p) {
        std::vector<LineClass> out;
        for (const auto& l : p.lines)
            out.push_back(l.kind);
        return out;
    }
    qint64 owed(qint64 serial) { return billing::readBill(t.db(), serial).outstanding(); }
    QString payments() { return t.scalar("select count(*) from billing_payments"); }
    testing_support::TempDatabase t;
};

QByteArray csv(const QStringList& lines) { return ("入帳日期,帳號,金額\n" + lines.join(u'\n') + u'\n').toUtf8(); }

TEST_F(Reconcile, EachLineIsClassedWithTheLinesBeforeItCountedAndTheMatchedOnesArePosted) {
    const QByteArray file = csv({
        QStringLiteral("2026/02/20,%1,2000").arg(kVa1),         // 2: both of k1's bills
        QStringLiteral("115/02/21,%1,500").arg(kVa2),           // 3: part of k2's January
        QStringLiteral("2026/02/22,%1,2500").arg(kVa3),         // 4: more than k3 owes
        QStringLiteral("2026/02/22,%1,1000").arg(kVaNobody),    // 5: no unit has number 4
        QStringLiteral("2026/02/23,%1,1000").arg(storeNumber(6)),  // 6: k3's February bill, which carries January
        QStringLiteral("2026/02/23,%1,500").arg(storeNumber(2)),   // 7: what line 3 left of k2's January
        QStringLiteral("2026/02/24,%1,100").arg(kVa1),          // 8: k1 owes nothing after line 2
        QStringLiteral("2026/13/24,%1,100").arg(kVa1),          // 9: no such month
        QStringLiteral("2026/02/25,%1,100").arg(storeNumber(99)),  // 10: no bill 99
        QStringLiteral("2026/02/25,%1,abc").arg(kVa2),          // 11: not an amount
    });
    const billing::ReconcilePreview p = preview(file);
    EXPECT_EQ(classes(p), (std::vector<LineClass>{LineClass::Matched, LineClass::PaidLess, LineClass::PaidMore,
                                                  LineClass::Unknown, LineClass::PaidLess, LineClass::Matched,
                                                  LineClass::Closed, LineClass::Malformed, LineClass::Unknown,
                                                  LineClass::Malformed}));
    EXPECT_EQ(p.lines[1].owed, 2000);
    EXPECT_EQ(p.lines[4].owed, 2000);
    EXPECT_EQ(p.lines[5].owed, 500);  // January's bill carries nothing older
    EXPECT_EQ(p.lines[2].unitNumber, QStringLiteral("A-3"));
    EXPECT_EQ(p.lines[7].line.number, 9);
    EXPECT_THAT(p.lines[7].note.toStdString(), ::testing::HasSubstr("第 9 列格式錯誤"));
    EXPECT_EQ(p.countOf(LineClass::Matched), 2);
    EXPECT_EQ(p.totalOf(LineClass::Matched), 2500);
    EXPECT_EQ(p.totalOf(LineClass::PaidMore), 2500);
    // Every line not posted says what to do with it, and the summary names the money that
    // reached the bank and is not in the books: lines 4, 5, 8 and 10.
    for (const billing::ReconcileLine& l : p.lines) {
        if (!l.taken()) {
            EXPECT_THAT(l.note.toStdString(), ::testing::HasSubstr("沒有入帳，請")) << l.line.number;
        }
    }
    EXPECT_EQ(p.notPostedCount(), 4);
    EXPECT_EQ(p.notPostedTotal(), 3700);
    EXPECT_EQ(p.summary().last(), QStringLiteral("已收到但未入帳：4 筆，3,700 元（不在帳務的銀行餘額內，請逐筆到櫃台處理）"));
    EXPECT_EQ(payments(), QStringLiteral("0"));  // a preview writes nothing

    // While a line is malformed nothing is posted, unless the bad lines are skipped.
    const QString before = payments();
    EXPECT_THROW(billing::postReconcile(t.db(), file, p, billing::loadLayout(QStringLiteral("csv")), false), engine::Refusal);
    EXPECT_EQ(payments(), before);
    const billing::ReconcilePosted posted = billing::postReconcile(t.db(), file, p, billing::loadLayout(QStringLiteral("csv")), true);
    EXPECT_EQ(posted.lines, 4);
    EXPECT_EQ(posted.amount, 4000);
    EXPECT_EQ(posted.payments, 5);  // line 2 paid two bills
    // Each line is one payment on its unit, taken back whole at the counter.
    EXPECT_EQ(t.scalar("select count(*) from billing_unit_payments"), QStringLiteral("4"));
    EXPECT_EQ(owed(1), 0);
    EXPECT_EQ(owed(4), 0);
    EXPECT_EQ(owed(2), 0);
    EXPECT_EQ(owed(5), 1000);
    EXPECT_EQ(owed(3), 0);     // the store line paid k3's January first (the overpayment was not taken)
    EXPECT_EQ(owed(6), 1000);
    // Dated the line's date, method and collector from the channel.
    const auto bank = billing::paymentsOf(t.db(), 2);
    ASSERT_EQ(bank.size(), 2u);
    EXPECT_EQ(bank[0].paidOn, QStringLiteral("115年2月21日"));
    EXPECT_EQ(bank[0].method, QStringLiteral("匯款"));
    EXPECT_EQ(bank[0].collector, billing::kBankCollector);
    EXPECT_EQ(bank[1].method, QStringLiteral("超商"));
    EXPECT_EQ(bank[1].collector, billing::kStoreCollector);
    // The change log has the postings and names the file.
    EXPECT_EQ(t.scalar("select count(*) from change_log where table_name = 'billing_reconciled_lines' "
                       "and changes like '%入帳0120.csv%'"),
              QStringLiteral("4"));
    billing::unpayUnit(t.db(), QStringLiteral("k1"));
    EXPECT_EQ(owed(1), 1000);
    EXPECT_EQ(owed(4), 1000);
}

TEST_F(Reconcile, AVoidedBillTakesNothingAndItsUnitPaysItsOtherBills) {
    t.sql("update house11 set K014 = '廢' where K001 = 5");  // k2's February bill voided
    const auto p = preview(csv({QStringLiteral("2026/01/20,%1,1000").arg(storeNumber(5)),
                                QStringLiteral("2026/01/20,%1,1000").arg(kVa2)}));
    EXPECT_EQ(classes(p), (std::vector<LineClass>{LineClass::Closed, LineClass::Matched}));
    EXPECT_EQ(p.lines[0].note, QStringLiteral("單據 5 已作廢，沒有入帳，請到櫃台處理（轉為預收款或退還）"));
    EXPECT_EQ(p.lines[1].owed, 1000);  // January only
}

TEST_F(Reconcile, ALineDatedBeforeABillItWouldPayOrAfterTodayIsListedNotTaken) {
    const QString tomorrow = QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy/MM/dd"));
    const QByteArray file = csv({QStringLiteral("2026/01/20,%1,2000").arg(kVa1),   // February's bill is issued 2026/02/05
                                 QStringLiteral("2026/01/20,%1,1000").arg(kVa2),   // January's alone: taken
                                 QStringLiteral("%1,%2,1000").arg(tomorrow, kVa3)});
    const auto p = preview(file);
    EXPECT_EQ(classes(p), (std::vector<LineClass>{LineClass::Misdated, LineClass::PaidLess, LineClass::Misdated}));
    EXPECT_THAT(p.lines[0].note.toStdString(), ::testing::HasSubstr("早於單據 4 的開立日期"));
    EXPECT_EQ(post(file).lines, 1);
    EXPECT_EQ(owed(2), 0);
    EXPECT_EQ(owed(1), 1000);
}

TEST_F(Reconcile, WhenTheOfficeSaysSoAnOverpaymentSettlesTheUnitAndTheRestBecomesCredit) {
    const QByteArray file = csv({QStringLiteral("2026/02/20,%1,2500").arg(kVa3),        // k3 owes 2000
                                 QStringLiteral("2026/02/20,%1,300").arg(kVa3),         // then nothing
                                 QStringLiteral("2026/02/20,%1,1500").arg(storeNumber(2))});  // k2's January (1000) and on
    auto p = billing::previewReconcileBytes(t.db(), file, QStringLiteral("f.csv"), billing::loadLayout(QStringLiteral("csv")), true);
    EXPECT_EQ(classes(p), (std::vector<LineClass>{LineClass::PaidMore, LineClass::Closed, LineClass::PaidMore}));
    EXPECT_TRUE(p.lines[0].taken());
    EXPECT_THAT(p.lines[0].note.toStdString(), ::testing::HasSubstr("多繳 500 元，轉為預收款"));
    const auto posted = billing::postReconcile(t.db(), file, p, billing::loadLayout(QStringLiteral("csv")), false);
    EXPECT_EQ(posted.lines, 2);
    EXPECT_EQ(owed(3) + owed(6), 0);
    EXPECT_EQ(owed(2), 0);
    EXPECT_EQ(owed(5), 500);  // the store line's rest went on k2's February before any credit
    EXPECT_EQ(billing::creditOf(t.db(), QStringLiteral("k3")).balance(), 500);
    EXPECT_EQ(billing::creditOf(t.db(), QStringLiteral("k2")).balance(), 0);
    // Without it the same overpayment is only listed.
    t.sql("delete from billing_reconciled_lines");
    p = preview(csv({QStringLiteral("2026/02/21,%1,2500").arg(kVa1)}));
    EXPECT_FALSE(p.lines[0].taken());
}

TEST_F(Reconcile, TheSameFileTwicePostsNothingAndACumulativeFileOnlyItsNewLines) {
    const QStringList day1{QStringLiteral("2026/02/20,%1,500").arg(kVa3), QStringLiteral("2026/02/20,%1,500").arg(kVa3)};
    EXPECT_EQ(post(csv(day1)).lines, 2);  // two identical lines are two payments
    EXPECT_EQ(owed(3), 0);
    const QString after = payments();
    auto again = preview(csv(day1));
    EXPECT_EQ(classes(again), (std::vector<LineClass>{LineClass::Taken, LineClass::Taken}));
    EXPECT_EQ(post(csv(day1)).lines, 0);
    EXPECT_EQ(payments(), after);
    // The bank's file of the next day holds the first day's lines too.
    QStringList day2 = day1;
    day2 << QStringLiteral("2026/02/21,%1,1000").arg(kVa3) << QStringLiteral("2026/02/21,%1,1000").arg(kVa1);
    again = preview(csv(day2));
    EXPECT_EQ(classes(again), (std::vector<LineClass>{LineClass::Taken, LineClass::Taken, LineClass::Matched,
                                                      LineClass::PaidLess}));
    EXPECT_EQ(post(csv(day2)).lines, 2);
    EXPECT_EQ(owed(6), 0);
    EXPECT_EQ(owed(1), 0);
    EXPECT_EQ(owed(4), 1000);
}

// A bank summary line of 59 bytes: sequence, date, amount in 15 digits, account, code, sign, bank.
QByteArray summaryLine(int seq, const char* date, qint64 amount, const QString& account, char sign,
                       const QString& bank = QStringLiteral("台銀001")) {
    return QStringLiteral("%1%2%3%4%5%6").arg(seq, 6, 10, QChar(u'0')).arg(QString::fromLatin1(date))
               .arg(amount, 15, 10, QChar(u'0')).arg(account, -16).arg(QStringLiteral("1234")).arg(QChar(sign))
               .toLatin1() + *engine::cp950::encode(bank);
}

TEST_F(Reconcile, TheBankSummaryInBig5AndCsvInEitherEncodingReadTheSame) {
    const QByteArray summary = summaryLine(1, "2026/02/20", 2000, kVa1, '+') + "\r\n" +
                               summaryLine(2, "2026/02/20", 1000, kVa2, '-') + "\r\n" +      // a reversal
                               summaryLine(3, "2026/02/20", 1000, kVa3, '+').chopped(1) + "\r\n" +  // 58 bytes
                               summaryLine(4, "2026/02/30", 1000, kVa3, '+') + "\r\n";     // no such day
    auto p = preview(summary, QStringLiteral("bank-summary"));
    EXPECT_EQ(classes(p), (std::vector<LineClass>{LineClass::Matched, LineClass::Reversal, LineClass::Malformed,
                                                  LineClass::Malformed}));
    EXPECT_EQ(p.lines[0].line.bank, QStringLiteral("台銀001"));
    EXPECT_THAT(p.lines[2].line.fault.toStdString(), ::testing::HasSubstr("長度 58，應為 59"));

    // The csv layout in Big5 (a layout file of the office's own) reads its Chinese header.
    QTemporaryDir dir;
    const QString layoutPath = dir.path() + QStringLiteral("/big5.layout");
    QFile f(layoutPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kind = csv\nencoding = Big5\nheader = yes\ndate = 入帳日期\naccount = 帳號\namount = 金額\n");
    f.close();
    const QByteArray big5 = *engine::cp950::encode(QStringLiteral("入帳日期,帳號,金額\n2026/02/20,%1,2000\n").arg(kVa1));
    p = billing::previewReconcileBytes(t.db(), big5, QStringLiteral("big5.csv"), billing::loadLayout(layoutPath));
    EXPECT_EQ(classes(p), std::vector<LineClass>{LineClass::Matched});
    // Bytes that are not UTF-8 in a UTF-8 file: that line is malformed, the others read.
    p = preview(csv({QStringLiteral("2026/02/20,%1,2000").arg(kVa1)}) + "2026/02/20,\xff\xfe,1\n");
    EXPECT_EQ(classes(p), (std::vector<LineClass>{LineClass::Matched, LineClass::Malformed}));
    // A UTF-8 file with a byte-order mark (as spreadsheets save it) reads its header.
    p = preview("\xEF\xBB\xBF" + csv({QStringLiteral("2026/02/20,%1,2000").arg(kVa1)}));
    EXPECT_EQ(classes(p), std::vector<LineClass>{LineClass::Matched});
    // A header without the columns is the whole file's fault.
    EXPECT_THAT(testing_support::errorOf([&] { preview("日期,帳號,金額\n"); }).toStdString(),
                ::testing::HasSubstr("沒有「入帳日期」欄"));
}

TEST_F(Reconcile, AFailureHalfWayOrABillChangedSinceThePreviewPostsNothing) {
    const QByteArray file = csv({QStringLiteral("2026/02/20,%1,2000").arg(kVa1), QStringLiteral("2026/02/20,%1,1000").arg(kVa2)});
    // It fails when the first line is remembered: its two payments are written by then.
    t.sql("create trigger fail_line before insert on billing_reconciled_lines begin select raise(abort, 'disk full'); end");
    EXPECT_THAT(testing_support::errorOf([&] { post(file); }).toStdString(), ::testing::HasSubstr("disk full"));
    t.sql("drop trigger fail_line");
    EXPECT_EQ(payments(), QStringLiteral("0"));
    EXPECT_EQ(owed(1), 1000);
    // A payment at the counter after the preview: the file is not posted, and says why.
    const auto p = preview(file);
    billing::Payment cash;
    cash.amount = QStringLiteral("300");
    cash.date = QDate(2026, 2, 20);
    billing::pay(t.db(), 2, cash);
    EXPECT_THAT(testing_support::errorOf([&] {
                    billing::postReconcile(t.db(), file, p, billing::loadLayout(QStringLiteral("csv")), false);
                }).toStdString(),
                ::testing::HasSubstr("第 3 列在預覽後有變動"));
    EXPECT_EQ(payments(), QStringLiteral("1"));
}

TEST(PaymentLayouts, BadLayoutsAreRefusedNamingWhatIsWrong) {
    struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"kind = xml\n", "kind 要寫 csv 或 fixed"},
        {"kind = fixed\ndate = 7\naccount = 1,2\namount = 3,4\n", "date 的欄位寫法不對"},
        {"kind = csv\nheader = yes\ndate = 日期\naccount = 帳號\n", "沒有寫 amount 欄"},
        {"kind = csv\nheader = no\ndate = 日期\naccount = #2\namount = #3\n", "要用 #位置"},
        {"kind = csv\nencoding = latin1\n", "encoding 要寫 UTF-8 或 Big5"},
        {"kind = csv\ndate-form = DD/MM/YYYY\n", "date-form 要寫"},
        {"colour = blue\n", "格式檔 x 第 1 列：不認得「colour」"},
        {"# the bank's file\n\nkind = csv\nbogus = 1\n", "格式檔 x 第 4 列：不認得「bogus」"},
        {"just words\n", "第 1 列不是「名稱 = 值」"},
        // A field reaching past the line's end would make every line of the file read as wrong.
        {"kind = fixed\nline-length = 59\ndate = 1,8\naccount = 50,16\namount = 9,10\n",
         "格式檔 x 第 4 列：account = 50,16 到第 65 位，超出第 2 列的 line-length = 59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString why;
        EXPECT_FALSE(billing::parseLayout(QString::fromUtf8(c.text), QStringLiteral("x"), &why));
        EXPECT_THAT(why.toStdString(), ::testing::HasSubstr(c.why));
    }
    QString why;
    EXPECT_TRUE(billing::parseLayout(QStringLiteral("kind = fixed\nline-length = 65\ndate = 1,8\naccount = 50,16\namount = 9,10\n"),
                                     QStringLiteral("x"), &why))
        << "a field ending at the line's end fits: " << why.toStdString();
    EXPECT_THAT(testing_support::errorOf([] { billing::loadLayout(QStringLiteral("no-such")); }).toStdString(),
                ::testing::HasSubstr("沒有「no-such」這個入帳資料格式"));
}

}  // namespace
