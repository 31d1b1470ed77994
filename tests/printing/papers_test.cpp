// The papers as PDF: what pdftotext reads back from bills, receipts and arrears notices drawn
// from the receipts tables.
#include "print_fixture.h"

#include "printdata/papersource.h"
#include "printing/papers.h"
#include "printing/pdffile.h"
#include "printing/sheet.h"

#include <QFile>

namespace {

using namespace print_test;
using printing::RocMonth;

const Unit kWang{"20240101090000", "A-01-1", "A棟", "台北市松山區八德路四段100號3樓", "王大明"};
const Unit kLin{"20240101090001", "A-02-1", "A棟", "台北市松山區八德路四段100號5樓", "林美玲"};
const Unit kChen{"20240101090002", "B-01-2", "B棟", "台北市松山區八德路四段102號2樓", "陳志強"};

class PapersTest : public ::testing::Test {
protected:
    QString pdf(const QString& name = QStringLiteral("out.pdf")) const { return tdb.dir() + u'/' + name; }

    // Writes the bills of a month into a PDF and returns how many were drawn.
    int printBills(RocMonth month, const QString& unitKey = QString()) {
        int bills = 0;
        printing::writePdf(pdf(), printing::Existing::Replace, QStringLiteral("繳費通知單"), [&](printing::Sheet& s) {
            bills = printdata::forEachBill(tdb.db(), month, [&](const printing::Bill& b) { printing::drawBill(s, b); },
                                           unitKey);
            overflow = s.overflow();
        });
        return bills;
    }

    testing_support::TempDatabase tdb;
    Community community{tdb};
    QStringList overflow;
};

TEST_F(PapersTest, BillsOfAMonthCarryTheHeadingItemsTotalsAndDueDateTwoToAPage) {
    for (const Unit& u : {kWang, kLin, kChen})
        community.unit(u);
    community.bill(1, kWang, {{115, 1, "管理費", "115年1月管理費 47.4坪×60", 2844},
                              {115, 1, "車位管理費", "115年1月車位管理費 B1-07", 1200, 1200, "沖", "115年1月10日"}});
    community.bill(2, kLin, {{115, 1, "管理費", "115年1月管理費 每戶", 1500000}});
    community.bill(3, kChen, {{115, 1, "網路費", "115年1月網路費", 599}});
    community.bill(4, kWang, {{115, 2, "管理費", "115年2月管理費 47.4坪×60", 2844}});  // another month

    EXPECT_EQ(printBills({115, 1}), 3);
    EXPECT_EQ(pdfPages(pdf()), 2);
    const QString text = pdfText(pdf());
    for (const char* expected : {"松山花園社區", "繳費通知單", "繳費月份：115年1月", "單據編號：1", "戶號：A-01-1",
                                 "棟別：A棟", "所有權人：王大明", "地址：台北市松山區八德路四段100號3樓",
                                 "115年1月管理費 47.4坪×60", "2,844", "115年1月車位管理費 B1-07", "1,200",
                                 "應收合計：4,044 元", "已繳金額：1,200 元", "尚欠金額：2,844 元",
                                 "繳費期限：115年1月31日", "林美玲", "1,500,000", "陳志強", "599"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("115年2月"))) << "a bill of another month";
    EXPECT_TRUE(overflow.isEmpty()) << overflow.join(u'|').toStdString();

    // One unit's bills only.
    EXPECT_EQ(printBills({115, 1}, kLin.key), 1);
    EXPECT_EQ(pdfPages(pdf()), 1);
    const QString one = pdfText(pdf());
    EXPECT_TRUE(one.contains(QStringLiteral("林美玲")));
    EXPECT_FALSE(one.contains(QStringLiteral("王大明")));
}

}  // namespace
