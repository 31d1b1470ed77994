// The payment slip on a bill: the unit's virtual account and the three store barcodes, read
// back from the PDF by an independent reader (zbar's zbarimg) on a page rendered at 300 dpi.
#include "print_fixture.h"

#include "billing/accounts.h"
#include "billing/papersettings.h"
#include "billing/settings.h"
#include "printdata/papersource.h"
#include "printing/papers.h"
#include "printing/pdffile.h"
#include "printing/sheet.h"

#include <QDir>
#include <QFileInfo>
#include <gmock/gmock.h>

namespace {

using namespace print_test;

const Unit kWang{"20240101090000", "A-01-1", "A棟", "台北市松山區八德路四段100號3樓", "王大明"};
const Unit kLin{"20240101090001", "A-02-1", "A棟", "台北市松山區八德路四段100號5樓", "林美玲"};
const Unit kChen{"20240101090002", "B-01-2", "B棟", "台北市松山區八德路四段102號2樓", "陳志強"};

// The Code 39 barcodes zbarimg finds on the page, sorted.
QStringList barcodesOn(const QString& pdf, int page, const QString& dir) {
    const QString stem = dir + QStringLiteral("/page");
    poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-f"),
                                         QString::number(page), QStringLiteral("-l"), QString::number(page),
                                         QStringLiteral("-singlefile"), pdf, stem});
    QProcess z;
    z.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                                        QStringLiteral("-Scode39.enable"), stem + QStringLiteral(".png")});
    z.waitForFinished(60000);
    QStringList found = QString::fromLatin1(z.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    found.sort();
    return found;
}

class SlipTest : public ::testing::Test {
protected:
    QString pdf() const { return tdb.dir() + QStringLiteral("/bills.pdf"); }
    QStringList printBills() {
        QStringList overflow;
        printing::writePdf(pdf(), printing::Existing::Replace, QStringLiteral("繳費通知單"), [&](printing::Sheet& s) {
            printdata::forEachBill(tdb.db(), {115, 1}, [&](const printing::Bill& b) { printing::drawBill(s, b); });
            overflow = s.overflow();
        });
        return overflow;
    }
    testing_support::TempDatabase tdb;
    Community community{tdb};
};

TEST_F(SlipTest, TheBarcodesReadBackAsMeantTheAccountIsBesideThemAndOverTheLimitTheBillSaysToPayAtTheBank) {
    for (const Unit& u : {kWang, kLin, kChen})
        community.unit(u);
    community.bill(1, kWang, {{115, 1, "管理費", "115年1月管理費", 2000}, {115, 1, "車位管理費", "115年1月車位管理費", 844}});
    community.bill(2, kLin, {{115, 1, "管理費", "115年1月管理費", 25000}});  // above the store limit
    community.bill(3, kChen, {{115, 1, "管理費", "115年1月管理費", 599, 599, "沖", "115年1月10日"}});  // settled
    for (const auto& [key, value] : {std::pair{"va-code", "12345"}, {"va-check", "mod11"}, {"store-item", "A1B"},
                                     {"store-customer", "12345"}})
        billing::setSetting(tdb.db(), QString::fromLatin1(key), QString::fromLatin1(value));
    billing::assignUnitNumbers(tdb.db());  // as a print run does before it draws
    EXPECT_EQ(printBills(), QStringList());

    // Bill 1 (serial 1, due 115/01/31, 2,844 owed): 150131A1B, 1234500000000001, and 0131, the
    // check characters, 000002844. Odd places 1+0+3+1+2 (B) = 7, 9, 0+3+0+0+0+0+8+4 = 15: 31 mod
    // 11 = 9; even places 5+1+1(A)+1 = 8, 7, 1+1+0+0+0+2+4 = 8: 23 mod 11 = 1.
    EXPECT_EQ(barcodesOn(pdf(), 1, tdb.dir()),
              (QStringList{"013191000002844", "1234500000000001", "150131A1B"}));
    const QString text = pdfText(pdf());
    for (const char* expected : {"150131A1B", "1234500000000001", "013191000002844", "超商代收（應繳 2,844 元）",
                                 "轉帳繳款虛擬帳號：1234500000000016", "轉帳繳款虛擬帳號：1234500000000021",
                                 "應繳金額超過超商代收上限 20,000 元，請至銀行臨櫃或以 ATM 轉帳繳款"})
        EXPECT_THAT(text.toStdString(), ::testing::HasSubstr(expected));
    // The settled bill asks for nothing: no slip.
    EXPECT_THAT(text.toStdString(), ::testing::Not(::testing::HasSubstr("1234500000000030")));
    EXPECT_EQ(barcodesOn(pdf(), 2, tdb.dir()), QStringList());
}

// An ordinary bill with how to pay, the stub and the whole slip still takes half a page: a
// 4-item bill and a 6-item bill with a month still owed go two to one page, nothing continued,
// and all six barcodes read back.
TEST_F(SlipTest, BillsOfUpToSixItemsWithTheSlipFitTwoToAPage) {
    community.unit(kWang);
    community.unit(kLin);
    community.bill(4, kLin, {{114, 12, "管理費", "114年12月管理費", 2000}});  // still owed: a line under the totals
    const auto items = [](int n) {
        std::vector<Item> v;
        for (int i = 1; i <= n; ++i)
            v.push_back({115, 1, "車位管理費", QStringLiteral("115年1月車位管理費 B1-%1").arg(i), 100});
        return v;
    };
    community.bill(5, kWang, items(4));
    community.bill(6, kLin, items(6));
    for (const auto& [key, value] : {std::pair{"va-code", "12345"}, {"va-check", "mod11"}, {"store-item", "A1B"},
                                     {"store-customer", "12345"}})
        billing::setSetting(tdb.db(), QString::fromLatin1(key), QString::fromLatin1(value));
    for (const auto& [key, value] : {std::pair{"bank", "臺灣銀行松山分行"}, {"account-name", "松山花園社區管理委員會"},
                                     {"account-number", "012345678901"}, {"office-hours", "週一至週五 9:00-18:00"},
                                     {"telephone", "02-2345-6789"}})
        billing::setPaperSetting(tdb.db(), QString::fromLatin1(key), QString::fromUtf8(value));
    billing::assignUnitNumbers(tdb.db());
    EXPECT_EQ(printBills(), QStringList());
    if (const QByteArray keep = qgetenv("DALOU_KEEP_PDF"); !keep.isEmpty())
        QFile::copy(pdf(), QString::fromLocal8Bit(keep));

    EXPECT_EQ(pdfPages(pdf()), 1);
    const QString text = pdfText(pdf());
    EXPECT_FALSE(text.contains(QStringLiteral("（續）"))) << text.toStdString();
    for (const char* expected : {"B1-4", "B1-6", "前期未繳明細", "匯款銀行：臺灣銀行松山分行", "電話：02-2345-6789",
                                 "超商代收（應繳 400 元）", "超商代收（應繳 2,600 元）"})
        EXPECT_THAT(text.toStdString(), ::testing::HasSubstr(expected));
    // Both bills' first barcode is the same (the due day and the store's item): zbarimg reports it once.
    EXPECT_EQ(barcodesOn(pdf(), 1, tdb.dir()), (QStringList{"01311Y000000400", "013132000002600", "1234500000000005",
                                                            "1234500000000006", "150131A1B"}));
}

TEST_F(SlipTest, WithTheChannelsOffTheBillHasNoSlip) {
    community.unit(kWang);
    community.bill(1, kWang, {{115, 1, "管理費", "115年1月管理費", 2844}});
    EXPECT_EQ(printBills(), QStringList());
    EXPECT_EQ(barcodesOn(pdf(), 1, tdb.dir()), QStringList());
    EXPECT_THAT(pdfText(pdf()).toStdString(), ::testing::Not(::testing::HasSubstr("虛擬帳號")));
}

}  // namespace
