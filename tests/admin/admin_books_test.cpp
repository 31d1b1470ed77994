// The books from the command line: places, expenses, income, transfers and voids as scripts
// write them, the statement as CSV and as the notice-board PDF read back with pdftotext, the
// daily cash report, and the hand-over pack held against its list by --verify and by sha256sum.

#include "admin_process.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace admin_test;

namespace {

QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

QString lastLine(const QString& out) { return out.trimmed().split(u'\n').last(); }

void expectRun(const Run& r, int code = 0) { ASSERT_EQ(r.exitCode, code) << r.err.toStdString() << r.out.toStdString(); }

// Two units billed for 115年1月 (2,000 each), one paid in cash and one by transfer, and the
// three places with their openings.
void januaryBooks(const AdminHome& home) {
    expectRun(home.run({"init"}));
    home.exec(QStringLiteral(
        "insert into house6 (F001) values ('松山花園社區');"
        "insert into house10 (J001, J003, J015) values (1, 'A-1', 'k1'), (2, 'A-2', 'k2');"
        "insert into house11 (K001, K002, K003, K004, K006, K007, K010, K011, K012, K013, K015) values "
        "(1, 1, 115, 1, 4101, '管理費', 2000, 2000, 0, 2000, 'k1'), (2, 1, 115, 1, 4101, '管理費', 2000, 2000, 0, 2000, 'k2')"));
    expectRun(home.run({"books", "place", "add", "現金", "--kind", "cash", "--fund", "管理費", "--opening", "10000", "--on", "114/12/31"}));
    expectRun(home.run({"books", "place", "add", "台銀", "--kind", "bank", "--fund", "管理費"}));
    expectRun(home.run({"books", "place", "add", "公基專戶", "--kind", "bank", "--fund", "公共基金", "--opening", "200000", "--on", "114/12/31"}));
    expectRun(home.run({"pay", "1", "2000", "--date", "115/01/10", "--collector", "陳會計"}));
    expectRun(home.run({"pay", "2", "1500", "--date", "115/01/10", "--method", "匯款", "--collector", "林出納"}));
    // Taken on their day, as the office would (the rows' stored time is the office's clock).
    home.exec(QStringLiteral("UPDATE billing_payments SET paid_at = '2026-01-10 10:00:00'"));
}

// Today as the books write a day: 116/01/01.
QString todayKey() {
    const QDate d = QDate::currentDate();
    return QStringLiteral("%1/%2/%3").arg(d.year() - 1911, 3, 10, QLatin1Char('0')).arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

TEST(AdminBooks, EntriesFromAScriptAndTheStatementTheyMake) {
    AdminHome home;
    januaryBooks(home);
    // 台銀 holds nothing before the transfer of 1/10: the office says to go below 0.
    admin_test::Run r = home.run({"expense", "add", "115/01/05", "清潔", "8000", "--place", "台銀", "--payee", "潔淨公司", "--note", "一月清潔", "--force"});
    expectRun(r);
    EXPECT_EQ(lastLine(r.out), QStringLiteral("1"));  // the voucher number alone on the last line
    expectRun(r = home.run({"expense", "add", "115/01/18", "修繕", "30000", "--place", "公基專戶"}));
    EXPECT_EQ(lastLine(r.out), QStringLiteral("2"));
    expectRun(r = home.run({"expense", "add", "115/01/26", "保全", "5000", "--place", "台銀", "--force"}));
    expectRun(home.run(QStringList{"expense", "void", lastLine(r.out), "--reason", "重複登錄"}));
    expectRun(home.run({"income", "add", "115/01/31", "利息", "120", "--place", "公基專戶"}));
    expectRun(home.run({"transfer", "115/01/29", "500", "--from", "台銀", "--to", "公基專戶", "--force"}));
    expectRun(r = home.run({"expense", "list", "--month", "115/01"}));
    const QStringList lines = r.out.trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("1  115/01/05  清潔  8,000  台銀  管理費  潔淨公司")));
    EXPECT_THAT(lines[2].toStdString(), ::testing::HasSubstr("作廢"));
    EXPECT_THAT(lines[2].toStdString(), ::testing::HasSubstr("重複登錄"));
    EXPECT_THAT(lines[2].toStdString(), ::testing::HasSubstr(("[作廢 " + todayKey() + ' ').toStdString()));  // ROC, local
    // Written up and voided within January, as the office would: they count in January.
    home.exec(QStringLiteral("UPDATE books_entries SET entered_at = '2026-01-31 10:00:00', voided_at = CASE WHEN "
                             "coalesce(voided_at, '') = '' THEN voided_at ELSE '2026-01-31 11:00:00' END"));

    // 管理費: 10,000 + 3,500 − 8,000 − 500 = 5,000; 公共基金: 200,000 + 120 − 30,000 + 500.
    const QString csv = home.path(QStringLiteral("jan.csv")), pdf = home.path(QStringLiteral("jan.pdf"));
    expectRun(home.run(QStringList{"statement", "115/01", "--csv", csv, "--pdf", pdf}));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    for (const char* line : {"\"期末餘額\",\"\",\"管理費\",\"5000\"", "\"期末餘額\",\"\",\"公共基金\",\"170620\"",
                             "\"帳戶餘額\",\"現金\",\"管理費\",\"12000\"", "\"帳戶餘額\",\"台銀\",\"管理費\",\"-7000\"",
                             "\"核對差額\",\"\",\"\",\"0\""})
        EXPECT_THAT(text.toStdString(), ::testing::HasSubstr(line));
    // The paper holds the same figures, the community and the chart's months.
    const QString paper = pdfText(pdf);
    for (const char* said : {"松山花園社區", "115年1月 月收支表", "管理費", "公共基金", "170,620", "5,000", "4101 管理費",
                             "3,500", "5105 修繕", "30,000", "4201 利息", "120", "核對差額：0", "114/02", "115/01",
                             "主任委員"})
        EXPECT_THAT(paper.toStdString(), ::testing::HasSubstr(said));
    EXPECT_THAT(paper.toStdString(), ::testing::Not(::testing::HasSubstr("5102 保全")));  // voided
    // The year, on standard output.
    expectRun(r = home.run({"statement", "115"}));
    EXPECT_THAT(r.out.toStdString(), ::testing::HasSubstr("115年度 年度決算"));
    EXPECT_THAT(r.out.toStdString(), ::testing::HasSubstr("期初餘額\t\t公共基金\t200,000\n"));  // read by a person
    // check finds the books in order, their change-log entries included.
    expectRun(r = home.run({"check"}));
    EXPECT_THAT(r.out.toStdString(), ::testing::HasSubstr("0 findings"));
    EXPECT_THAT(r.out.toStdString(), ::testing::Not(::testing::HasSubstr("帳務")));
    EXPECT_THAT(r.out.toStdString(), ::testing::Not(::testing::HasSubstr("不存在")));
    // An existing file is refused without --force and kept.
    EXPECT_EQ(home.run(QStringList{"statement", "115/01", "--csv", csv}).exitCode, 1);
    expectRun(home.run(QStringList{"statement", "115/01", "--csv", csv, "--force"}));
}

TEST(AdminBooks, RefusalsAndWrongCommandLines) {
    AdminHome home;
    januaryBooks(home);
    const struct {
        QStringList args;
        int exitCode;
        const char* says;
    } cases[] = {
        {{"expense", "add", "115/01/05", "清潔", "0", "--place", "台銀"}, 1, "金額必須大於 0"},
        {{"expense", "add", "115/02/30", "清潔", "10", "--place", "台銀"}, 1, "日期 115/02/30 不存在（115年2月只有 28 天）"},
        {{"expense", "add", "115/01/05", "園藝", "10", "--place", "台銀"}, 1, "沒有「園藝」"},
        {{"expense", "add", "115/01/05", "清潔", "10", "--place", "郵局"}, 1, "沒有名為「郵局」的帳戶"},
        {{"expense", "add", "115/01/05", "清潔", "10"}, 2, "--place is needed"},
        {{"expense", "add", "115/01/05", "清潔", "10", "--place", "台銀", "--colour", "red"}, 2, "unknown option"},
        {{"expense", "void", "99", "--reason", "錯"}, 1, "沒有傳票號碼 99"},
        {{"expense", "void", "1"}, 2, "--reason is needed"},
        {{"transfer", "115/01/05", "10", "--from", "台銀", "--to", "台銀"}, 1, "不可相同"},
        // Before the place's books were opened, or after today.
        {{"expense", "add", "114/12/30", "清潔", "10", "--place", "現金"}, 1, "早於帳戶「現金」的開帳日 114/12/31"},
        {{"expense", "add", "1/01/01", "清潔", "10", "--place", "現金"}, 1, "早於帳戶「現金」的開帳日"},
        {{"transfer", "114/12/30", "10", "--from", "台銀", "--to", "現金"}, 1, "早於帳戶「現金」的開帳日"},
        {QStringList{"expense", "add", QStringLiteral("%1/12/31").arg(QDate::currentDate().year() - 1911), "清潔", "10",
                     "--place", "現金"}, 1, "晚於今天"},
        // Control characters in what is kept and listed one per line.
        {{"expense", "add", "115/01/05", "清潔", "10", "--place", "現金", "--note", "a\nb"}, 1, "控制字元"},
        {{"expense", "add", "115/01/05", "清潔", "10", "--place", "現金", "--payee", "a\x1b[31mb"}, 1, "控制字元"},
        // More than the place holds, on its day or after: only with --force.
        {{"expense", "add", "115/01/05", "清潔", "10", "--place", "台銀"}, 1, "帳戶「台銀」的錢不夠"},
        {{"expense", "add", "115/01/20", "清潔", "12001", "--place", "現金"}, 1, "--force"},
        {{"transfer", "115/01/05", "10", "--from", "台銀", "--to", "現金"}, 1, "錢不夠"},
        {{"books", "method", "信用卡", "台銀"}, 1, "沒有「信用卡」這種繳款方式；繳款方式有：現金、支票、匯款、超商"},
        {{"books", "place", "add", "現金", "--kind", "cash", "--fund", "管理費"}, 1, "已有名為「現金」"},
        {{"statement", "115/13"}, 2, "neither a month"},
        {QStringList{"handover", "--from", "115/01", home.path("p")}, 2, "--to"},
        // A folder to put the pack in that is not there is never made (a disk not mounted).
        {QStringList{"handover", "--from", "115/01", "--to", "115/01", home.path("usb/p")}, 1, "資料夾不存在"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const admin_test::Run r = home.run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_THAT(r.err.toStdString(), ::testing::HasSubstr(c.says));
    }
    EXPECT_EQ(home.scalar("SELECT count(*) FROM books_entries"), QStringLiteral("0"));
    EXPECT_EQ(home.scalar("SELECT value FROM books_counters"), QStringLiteral("0"));
    EXPECT_FALSE(QFileInfo::exists(home.path("usb")));
    // The office's own category, then an expense of it.
    expectRun(home.run({"books", "category", "add", "園藝", "--kind", "支出", "--code", "5106"}));
    EXPECT_THAT(home.run({"books", "category", "list"}).out.toStdString(), ::testing::HasSubstr("支出\t5106\t園藝"));
    EXPECT_EQ(home.run({"books", "category", "add", "園藝", "--kind", "支出", "--code", "5107"}).exitCode, 1);
    expectRun(home.run({"expense", "add", "115/01/05", "5106", "10", "--place", "台銀", "--force"}));
}

TEST(AdminBooks, TheDaysCashReport) {
    AdminHome home;
    januaryBooks(home);
    const admin_test::Run r = home.run({"cash-report", "115/01/10"});
    expectRun(r);
    EXPECT_THAT(r.out.toStdString(), ::testing::HasSubstr("匯款\t林出納\t1\t1,500"));
    EXPECT_THAT(r.out.toStdString(), ::testing::HasSubstr("現金\t陳會計\t1\t2,000"));
    EXPECT_THAT(r.out.toStdString(), ::testing::HasSubstr("合計\t\t2\t3,500"));
    // As CSV on standard output: the rows alone there, the summary on standard error.
    const admin_test::Run csv = home.run({"cash-report", "115/01/10", "--csv", "-"});
    expectRun(csv);
    EXPECT_TRUE(csv.out.startsWith(u'"') && csv.out.trimmed().split(u'\n').last().contains("3500")) << csv.out.toStdString();
    EXPECT_FALSE(csv.out.contains(QStringLiteral("收款日報"))) << csv.out.toStdString();
    EXPECT_THAT(csv.err.toStdString(), ::testing::HasSubstr("收款日報 115/01/10：2 筆，合計 3,500"));
    const QString pdf = home.path(QStringLiteral("day.pdf"));
    expectRun(home.run(QStringList{"cash-report", "115/01/10", "--pdf", pdf}));
    const QString paper = pdfText(pdf);
    for (const char* said : {"收款日報", "115/01/10", "林出納", "3,500", "點收人簽章"})
        EXPECT_THAT(paper.toStdString(), ::testing::HasSubstr(said));
}

TEST(AdminBooks, TheHandOverPackAndItsList) {
    AdminHome home;
    januaryBooks(home);
    const QString scan = home.path(QStringLiteral("發票.jpg"));
    QFile f(scan);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("scanned invoice");
    f.close();
    expectRun(home.run(QStringList{"expense", "add", "115/01/05", "清潔", "8000", "--place", "台銀", "--file", scan, "--force"}));
    const QString pack = home.path(QStringLiteral("移交"));
    admin_test::Run r = home.run(QStringList{"handover", "--from", "115/01", "--to", "115/02", pack});
    expectRun(r);
    const QString sha = QString::fromLatin1(QCryptographicHash::hash("scanned invoice", QCryptographicHash::Sha256).toHex());
    for (const QString& file : {QStringLiteral("statements/115-01.csv"), QStringLiteral("statements/115-01.pdf"),
                                QStringLiteral("statements/115-02.pdf"), QStringLiteral("statements/115-year.pdf"),
                                QStringLiteral("ledgers/payments.csv"), QStringLiteral("ledgers/entries.csv"),
                                QStringLiteral("ledgers/credit.csv"),
                                QStringLiteral("vouchers/") + sha + QStringLiteral(".jpg"), QStringLiteral("SHA256SUMS")})
    {
        EXPECT_TRUE(QFile::exists(pack + u'/' + file)) << file.toStdString();
        // Each file of the pack, like every file the program writes, is its owner's alone.
        EXPECT_EQ(QFile::permissions(pack + u'/' + file) & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                              QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::Permissions()) << file.toStdString();
    }
    // Another implementation reads our list.
    QProcess sum;
    sum.setWorkingDirectory(pack);
    sum.start(QStringLiteral("sha256sum"), {QStringLiteral("--check"), QStringLiteral("--quiet"), QStringLiteral("SHA256SUMS")});
    ASSERT_TRUE(sum.waitForFinished(60000));
    EXPECT_EQ(sum.exitCode(), 0) << sum.readAllStandardOutput().toStdString();
    expectRun(r = home.run(QStringList{"handover", "--verify", pack}));
    EXPECT_THAT(r.out.toStdString(), ::testing::HasSubstr("皆與清單相符"));
    // The folder named as one sees it from its parent: the same files, none added, none missing.
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home.path(QString())));
    for (const char* named : {"移交", "./移交", "移交/"}) {
        r = home.run(QStringList{"handover", "--verify", QString::fromUtf8(named)});
        EXPECT_EQ(r.exitCode, 0) << named << ": " << r.out.toStdString() << r.err.toStdString();
        EXPECT_THAT(r.out.toStdString(), ::testing::HasSubstr("皆與清單相符")) << named;
    }
    QDir::setCurrent(cwd);

    // A changed ledger, a removed statement and a file slipped in are each named.
    QFile ledger(pack + QStringLiteral("/ledgers/entries.csv"));
    ASSERT_TRUE(ledger.open(QIODevice::Append));
    ledger.write("\"99\",\"支出\"\r\n");
    ledger.close();
    ASSERT_TRUE(QFile::remove(pack + QStringLiteral("/statements/115-02.csv")));
    QFile extra(pack + QStringLiteral("/vouchers/extra.txt"));
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.close();
    r = home.run(QStringList{"handover", "--verify", pack});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, QStringLiteral("多出的檔案：vouchers/extra.txt\n遺失的檔案：statements/115-02.csv\n"
                                    "已更改的檔案：ledgers/entries.csv\n"));
    // A folder with something in it is refused, and left as it was.
    EXPECT_EQ(home.run(QStringList{"handover", "--from", "115/01", "--to", "115/01", pack}).exitCode, 1);
    EXPECT_TRUE(QFile::exists(pack + QStringLiteral("/vouchers/extra.txt")));
}

}  // namespace
