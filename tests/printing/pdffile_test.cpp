// A PDF written whole or not at all: an existing file is refused or replaced as asked, a
// failure while drawing leaves it as it was, and the file is readable by its owner only.
#include "print_fixture.h"

#include "billing/month.h"
#include "printing/documents.h"
#include "printing/papers.h"
#include "printing/pdffile.h"
#include "printing/sheet.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

using namespace print_test;

// An unreadable file gives the marker text instead of empty bytes, so a file that has vanished
// cannot pass for an empty one when contents are compared.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Only the nine permission bits are kept, so the result compares directly with 0600. When stat
// fails the result is 0, which no expected mode here equals.
unsigned mode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// Bills differ only in their serial. Each has a single item, which keeps it short enough for two
// to share a page; the page counts expected below rest on that.
printing::Bill bill(int serial) {
    printing::Bill b;
    b.serial = serial;
    b.heading = {QStringLiteral("松山花園社區"), QStringLiteral("A棟"), QStringLiteral("A-01-1"), QString(), QStringLiteral("王大明")};
    b.month = {115, 1};
    b.items.push_back({1, {115, 1}, QStringLiteral("管理費"), QStringLiteral("115年1月管理費"), 2844});
    return b;
}

// failAfter is the serial at which drawing stops, and that bill itself is not drawn. The default
// of -1 never matches, since i starts at 1.
void drawBills(printing::Sheet& s, int count, int failAfter = -1) {
    for (int i = 1; i <= count; ++i) {
        // With count 100 and failAfter 81, bills 1 to 80 are drawn first. At two to a page that is
        // 40 full pages before the throw.
        if (i == failAfter)
            throw engine::Error(QStringLiteral("讀取中斷"));
        printing::drawBill(s, bill(i));
    }
}

TEST(PdfFile, WritesWholeOwnerOnlyAndRefusesOrReplacesAnExistingFileAsAsked) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("帳單.pdf"));
    // writePdf returns the number of pages: five bills at two to a page make 3, the last page half
    // used. pdfinfo must count the same from the finished file.
    EXPECT_EQ(printing::writePdf(path, printing::Existing::Refuse, QStringLiteral("t"), [](printing::Sheet& s) { drawBills(s, 5); }),
              3);
    EXPECT_EQ(mode(path), 0600);
    EXPECT_EQ(pdfPages(path), 3);
    const QByteArray first = contents(path);

    // The refused call would draw one bill instead of five, so an overwrite would show up in the
    // byte comparison that follows.
    EXPECT_EQ(testing_support::errorOf([&] {
                  printing::writePdf(path, printing::Existing::Refuse, QStringLiteral("t"), [](printing::Sheet& s) { drawBills(s, 1); });
              }),
              QStringLiteral("檔案已經存在，不會覆寫：%1（要取代它，請加上 --force）").arg(path));
    EXPECT_EQ(contents(path), first);

    // Replacing an older file that others could read gives a file of the owner's only.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    printing::writePdf(path, printing::Existing::Replace, QStringLiteral("t"), [](printing::Sheet& s) { drawBills(s, 1); });
    EXPECT_EQ(pdfPages(path), 1);
    EXPECT_EQ(mode(path), 0600);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("帳單.pdf")});
}

// A failure half-way (reading stops, nothing to print, no folder) leaves an earlier file of that
// name exactly as it was and no temporary file behind.
TEST(PdfFile, AFailureWhileWritingLeavesTheEarlierFileAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("帳單.pdf"));
    printing::writePdf(path, printing::Existing::Refuse, QStringLiteral("t"), [](printing::Sheet& s) { drawBills(s, 2); });
    // Taken once, before the loop: both cases run against this same file, so each must leave it
    // intact.
    const QByteArray before = contents(path);
    struct Case {
        const char* what;
        std::function<void(printing::Sheet&)> draw;
        QString error;
    } cases[] = {
        {"fails after 40 pages", [](printing::Sheet& s) { drawBills(s, 100, 81); }, QStringLiteral("讀取中斷")},
        {"nothing drawn", [](printing::Sheet&) {}, QStringLiteral("沒有可列印的資料")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replace is asked for so that the existing file is no reason to refuse, and the error has
        // to come from the drawing itself.
        EXPECT_EQ(testing_support::errorOf([&] { printing::writePdf(path, printing::Existing::Replace, QStringLiteral("t"), c.draw); }),
                  c.error);
        EXPECT_EQ(contents(path), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("帳單.pdf")});
    }
    // The subfolder is never created. Only the start of the message is compared, up to the
    // folder's absolute path, so whatever follows it is left open.
    const QString nowhere = dir.filePath(QStringLiteral("沒有的資料夾/帳單.pdf"));
    EXPECT_TRUE(testing_support::errorOf([&] {
                    printing::writePdf(nowhere, printing::Existing::Replace, QStringLiteral("t"),
                                       [](printing::Sheet& s) { drawBills(s, 1); });
                }).startsWith(QStringLiteral("資料夾不存在：%1").arg(QFileInfo(nowhere).absolutePath())));
}

TEST(PdfFile, MonthsAndAmountsReadAsTheOfficeWritesThem) {
    // An empty month means the text must be refused.
    struct MonthCase {
        const char* text;
        std::optional<billing::Month> month;
    } months[] = {
        {"115/01", billing::Month{115, 1}}, {"115/1", billing::Month{115, 1}}, {" 99/12 ", billing::Month{99, 12}},
        {"115年1月", billing::Month{115, 1}}, {"115年12月", billing::Month{115, 12}}, {"115/13", std::nullopt},
        {"115/0", std::nullopt}, {"0/1", std::nullopt}, {"115年1", std::nullopt}, {"115/1月", std::nullopt},
        {"2026/01", std::nullopt}, {"115-01", std::nullopt}, {"", std::nullopt}, {"一一五/01", std::nullopt},
    };
    // Blanks around the text and a one-digit month are accepted, but the slash and 年月 forms may
    // not be mixed: "115年1" and "115/1月" both fail.
    for (const MonthCase& c : months)
        EXPECT_EQ(billing::parseMonth(QString::fromUtf8(c.text)), c.month) << c.text;
    EXPECT_EQ(billing::Month({115, 1}).text(), QStringLiteral("115年1月"));

    // The cases straddle the first comma (999 and 1,000) and the 32-bit limits. The lowest qint64
    // has no positive counterpart, so formatting it by negating first would overflow.
    const std::pair<qint64, const char*> amounts[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {-1200, "-1,200"}, {2147483647, "2,147,483,647"},
        {-2147483647 - 1, "-2,147,483,648"}, {std::numeric_limits<qint64>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& [amount, text] : amounts)
        EXPECT_EQ(printing::moneyText(amount), QString::fromLatin1(text)) << amount;
}

}  // namespace
