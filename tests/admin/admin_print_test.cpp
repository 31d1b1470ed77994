// dalou-admin print: bills, a receipt and arrears notices as PDF files, with no display.
#include "admin_process.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

using admin_test::AdminHome;

namespace {

// A file that cannot be opened reads as a marker text that no PDF equals, so comparing with
// earlier bytes also catches a file that has gone.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// simplified() turns each run of blanks and line breaks into one space, so an expected text can
// span columns, as 現金 李秀英 12,000 does. If pdftotext does not run the text is empty, and the checks
// for texts that must be present fail.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// A community of two units with bills of 115年1月 (one partly paid) and one of 115年2月.
void fill(const AdminHome& home) {
    // Unit A-01-1 owes 2,844 (47.4 × 60) for each of two months; unit B-02-1 has paid 12,000 and
    // owes 600 of the same bill. Bill 3 falls due on 115年2月28日, which the arrears case relies on.
    home.exec(QStringLiteral(
        "insert into house6 (F001) values ('松山花園社區');"
        "insert into house1 (A001, A002, A003, A005, A008) values ('k1', '松山花園社區', 'A棟', 'A-01-1', '八德路100號3樓'),"
        " ('k2', '松山花園社區', 'B棟', 'B-02-1', '八德路102號5樓');"
        "insert into house2 (B001, B002) values ('k1', '王大明'), ('k2', '林美玲');"
        "insert into house10 (J001, J002, J003, J008, J004, J006, J007, J009, J010, J011, J014, J015) values"
        " (1, '115年1月5日', 'A-01-1', 'A-01-1', '王大明', '松山花園社區', 'A棟', '八德路100號3樓', '', '', '115年1月31日', 'k1'),"
        " (2, '115年1月5日', 'B-02-1', 'B-02-1', '林美玲', '松山花園社區', 'B棟', '八德路102號5樓', '現金', '李秀英', '115年1月31日', 'k2'),"
        " (3, '115年2月5日', 'A-01-1', 'A-01-1', '王大明', '松山花園社區', 'A棟', '八德路100號3樓', '', '', '115年2月28日', 'k1');"
        "insert into house11 (K001, K002, K003, K004, K005, K007, K008, K010, K011, K012, K013, K014, K015) values"
        " (1, 1, 115, 1, '', '管理費', '115年1月管理費 47.4坪×60', 2844, 2844, 0, 2844, '', 'k1'),"
        " (2, 1, 115, 1, '115年1月9日', '管理費', '115年1月管理費 每戶', 12000, 12000, 12000, 0, '沖', 'k2'),"
        " (2, 2, 115, 1, '', '網路費', '115年1月網路費', 600, 600, 0, 600, '', 'k2'),"
        " (3, 1, 115, 2, '', '管理費', '115年2月管理費 47.4坪×60', 2844, 2844, 0, 2844, '', 'k1');"));
}

unsigned mode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

class AdminPrint : public ::testing::Test {
protected:
    // The tables must exist before fill can insert. A fatal failure in SetUp makes GoogleTest skip
    // the test body.
    void SetUp() override {
        ASSERT_EQ(home.run({"init"}).exitCode, 0);
        fill(home);
    }
    AdminHome home;
    // Must stay after home: members are initialised in the order they are declared, and this one
    // calls home.path.
    const QString pdf = home.path(QStringLiteral("紙本.pdf"));
};

TEST_F(AdminPrint, EachPaperIsWrittenAsAPdfTheOwnerAloneCanRead) {
    // Every entry of texts must be in the PDF and none of absent. 網路費 is absent from the receipt
    // because that item is still unpaid; 5,688 would be both months of 2,844 together.
    struct Case {
        QStringList args;
        const char* report;
        std::vector<const char*> texts, absent;
    } cases[] = {
        {{"print", "bills", "115/01"}, "Wrote 2 bills on 1 page to ",
         {"繳費通知單", "繳費月份：115年1月", "王大明", "林美玲", "2,844", "12,000", "繳費期限：115年1月31日"}, {"115年2月"}},
        {{"print", "bills", "115年1月", "--unit", "B-02-1"}, "Wrote 1 bill on 1 page to ", {"林美玲", "本期未繳：600 元", "本期應繳合計：600 元", "存根聯"}, {"王大明"}},
        {{"print", "receipt", "2"}, "Wrote 1 receipt on 1 page to ",
         {"收 據（收執聯）", "收 據（存根聯", "收據號碼：1 ", "新臺幣壹萬貳仟元整", "現金 李秀英 12,000", "115年1月9日", "管理中心印鑑"},
         {"網路費"}},
        {{"print", "arrears", "--as-of", "115/02/01"}, "Wrote 2 notices on 1 page to ",
         {"催繳通知", "計至：115年2月1日", "王大明", "未繳合計：2,844 元", "林美玲", "未繳合計：600 元"},
         {"未繳合計：5,688 元"}},  // February's bill is not yet due
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        // print refuses an existing file without --force, so the PDF of the case before has to go.
        QFile::remove(pdf);
        const auto r = home.run(c.args + QStringList{"--pdf", pdf});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out.trimmed(), QString::fromUtf8(c.report) + pdf);
        EXPECT_EQ(mode(pdf), 0600u);
        const QString text = pdfText(pdf);
        for (const char* t : c.texts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
        for (const char* t : c.absent)
            EXPECT_FALSE(text.contains(QString::fromUtf8(t))) << t;
    }
}

// An existing file is kept unless --force; a run that fails (nothing to print, no such bill)
// leaves it as it was, with no temporary file beside it.
TEST_F(AdminPrint, AnExistingFileIsReplacedOnlyWithForceAndNeverByAFailedRun) {
    // February's paper is the file to protect. The refused run asks for January, whose contents
    // differ, so an overwrite would show in the bytes.
    ASSERT_EQ(home.run({"print", "bills", "115/02", "--pdf", pdf}).exitCode, 0);
    const QByteArray before = readFile(pdf);
    const auto refused = home.run({"print", "bills", "115/01", "--pdf", pdf});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("檔案已經存在，不會覆寫"))) << refused.err.toStdString();
    EXPECT_EQ(readFile(pdf), before);

    struct Failing { QStringList args; const char* message; } failing[] = {
        {{"print", "bills", "115/03"}, "115年3月沒有帳單"},
        {{"print", "receipt", "1"}, "單據 1 尚未收款，沒有收據可印"},
        {{"print", "receipt", "9"}, "沒有單據流水號 9 的單據"},
        {{"print", "bills", "115/01", "--unit", "Z-9"}, "沒有戶號 Z-9 的房屋"},
        {{"print", "arrears", "--as-of", "114/12"}, "計至114年12月31日沒有欠費的戶"},
    };
    for (const Failing& f : failing) {
        SCOPED_TRACE(f.message);
        // With --force an existing file is no reason to refuse, so the failure has to come from
        // the request itself and still leave the old paper in place.
        const auto r = home.run(f.args + QStringList{"--pdf", pdf, "--force"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(f.message))) << r.err.toStdString();
        EXPECT_EQ(readFile(pdf), before);
        // The pattern also matches names that go on after .pdf, so a temporary file named that way
        // would appear in the list.
        EXPECT_EQ(QDir(home.path(QString())).entryList({QStringLiteral("紙本.pdf*")}, QDir::Files),
                  QStringList{QStringLiteral("紙本.pdf")});
    }
    const auto forced = home.run({"print", "bills", "115/01", "--pdf", pdf, "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    // 林美玲 has no bill in February, so her name proves that January's paper replaced it.
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("林美玲")));
}

// As cron runs it: no display, no runtime folder, and nothing on stderr when all goes well
// (cron mails whatever is written there).
TEST_F(AdminPrint, NeedsNoDisplayAndSaysNothingOnStderrWhenAllGoesWell) {
    // start() hands the child this process's environment, so the changes are made here and taken
    // back before anything is checked.
    const QByteArray display = qgetenv("DISPLAY"), platform = qgetenv("QT_QPA_PLATFORM"),
                     runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("DISPLAY");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("QT_QPA_PLATFORM", "xcb");  // a platform that needs a display: print does not use it
    const auto r = home.run({"print", "bills", "115/01", "--pdf", pdf});
    // qgetenv gives a null array for a variable that was not set. Such a one is unset again rather
    // than set to empty, which a program can tell apart.
    for (const auto& [name, value] : {std::pair{"DISPLAY", display}, std::pair{"QT_QPA_PLATFORM", platform},
                                      std::pair{"XDG_RUNTIME_DIR", runtime}})
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("王大明")));
}

// Printing draws with Qt Gui alone: the command line does not load the widgets library.
TEST(AdminLinks, NoQtWidgets) {
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(DALOU_ADMIN_PATH)});
    ASSERT_TRUE(ldd.waitForFinished(30000));
    const QString libraries = QString::fromUtf8(ldd.readAllStandardOutput());
    // Shows that ldd gave a real list: on empty output the check for the widgets library would
    // pass without proving anything.
    EXPECT_TRUE(libraries.contains(QStringLiteral("libQt6Gui")));
    EXPECT_FALSE(libraries.contains(QStringLiteral("libQt6Widgets"))) << libraries.toStdString();
}

TEST_F(AdminPrint, AWrongCommandLineIsRefusedWithTheUsage) {
    // Among the mistakes: a month 13, no --pdf or no path after it, a serial that is not a number,
    // a month written 2026/01, and --unit with arrears, though bills takes it.
    const QStringList cases[] = {
        {"print"},
        {"print", "bills", "--pdf", pdf},
        {"print", "bills", "115/13", "--pdf", pdf},
        {"print", "bills", "115/01"},
        {"print", "bills", "115/01", "--pdf"},
        {"print", "receipt", "一", "--pdf", pdf},
        {"print", "arrears", "--as-of", "2026/01", "--pdf", pdf},
        {"print", "arrears", "--unit", "A-01-1", "--pdf", pdf},
        {"print", "invoices", "--pdf", pdf},
        {"print", "bills", "115/01", "--pdf", pdf, "--color"},
        {"print", "bills", "115/01", "--pdf", pdf, "大樓", "extra"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const auto r = home.run(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QStringLiteral("Usage: dalou-admin print"))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
    // Help that was asked for goes to stdout with exit code 0; after a mistake the usage goes to
    // stderr with 2.
    const auto help = home.run({"help", "print"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--as-of DAY|MONTH")));
}

}  // namespace
