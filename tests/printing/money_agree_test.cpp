// What a bill owes, read by every room that shows it: the counter, the arrears list, the bill
// paper (read back with pdftotext) and the notice agree to the dollar, whatever odd value an
// operator typed into an item in the receipts window.

#include "print_fixture.h"

#include "billing/arrears.h"
#include "billing/billstate.h"
#include "billing/money_audit.h"
#include "billing/monthbills.h"
#include "billing/voids.h"
#include "printdata/papersource.h"
#include "printing/papers.h"
#include "printing/pdffile.h"
#include "printing/sheet.h"

namespace {

using namespace print_test;

const Unit kWang{"20240101090000", "A-01-1", "A棟", "台北市松山區八德路四段100號3樓", "王大明"};

struct Case {
    const char* name;
    qint64 amount, outstanding;  // K010 and K013 of the odd item
    const char* mark;            // its K014
    qint64 owed;                 // what the bill owes with it (beside an ordinary open item of 2,000)
    int findings;                // what check says of it
};

TEST(MoneyAgrees, CounterArrearsBillPaperAndNoticeOweTheSame) {
    const Case cases[] = {
        {"a blank typed as the mark is no mark", 4000, 4000, " ", 6000, 0},
        {"settled with something still in K013", 7338, 100, "沖", 2000, 2},  // K010 ≠ K012 + K013; 沖 with K013
        {"settled, the mark with blanks", 7338, 100, " 沖 ", 2000, 2},
        {"more outstanding than billed", 1000, 1500, "", 3500, 1},
        {"voided by hand, with no void kept", 5000, 0, "廢", 2000, 2},  // K010 ≠ K012 + K013; K013 0 without 沖
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDatabase tdb;
        Community community{tdb};
        community.unit(kWang);
        community.bill(1, kWang, {{115, 1, "管理費", "115年1月管理費", 2000}, {115, 1, "網路費", "115年1月網路費", c.amount}},
                       QStringLiteral("115年1月15日"));
        tdb.sql(QStringLiteral("update house11 set K013 = %1, K014 = %2, K012 = 0 where K002 = 2")
                    .arg(c.outstanding).arg(quoted(QString::fromUtf8(c.mark))));

        EXPECT_EQ(billing::readBill(tdb.db(), 1).outstanding(), c.owed) << "counter";
        const billing::Arrears list = billing::arrears(tdb.db(), QDate(2026, 2, 1));
        ASSERT_EQ(list.rows.size(), 1u);
        EXPECT_EQ(list.total, c.owed) << "arrears";
        ASSERT_EQ(billing::openBills(tdb.db(), kWang.key).size(), 1u);

        const QString file = tdb.dir() + QStringLiteral("/bill.pdf");
        printing::writePdf(file, printing::Existing::Replace, QStringLiteral("繳費通知單"), [&](printing::Sheet& s) {
            EXPECT_EQ(printdata::forEachBill(tdb.db(), {115, 1}, [&](const printing::Bill& b) { printing::drawBill(s, b); }), 1);
        });
        const QString owed = billing::dollars(c.owed);
        EXPECT_TRUE(pdfText(file).contains(QStringLiteral("本期未繳：%1 元").arg(owed))) << pdfText(file).toStdString();
        printing::writePdf(file, printing::Existing::Replace, QStringLiteral("催繳"), [&](printing::Sheet& s) {
            printdata::forEachArrearsNotice(tdb.db(), QDate(2026, 2, 1),
                                            [&](const printing::ArrearsNotice& n) { printing::drawArrearsNotice(s, n); });
        });
        EXPECT_TRUE(pdfText(file).contains(QStringLiteral("未繳合計：%1 元").arg(owed))) << pdfText(file).toStdString();
        const QStringList found = billing::auditMoney(tdb.db());
        EXPECT_EQ(found.size(), c.findings) << found.join(u'\n').toStdString();
        for (const QString& f : found)
            EXPECT_TRUE(f.startsWith(QStringLiteral("單據 1 項次 2："))) << f.toStdString();
    }
    // A bill voided through the rules: nothing owed anywhere, and check finds it sound.
    testing_support::TempDatabase tdb;
    Community community{tdb};
    community.unit(kWang);
    community.bill(1, kWang, {{115, 1, "管理費", "115年1月管理費", 2000}}, QStringLiteral("115年1月15日"));
    billing::voidBill(tdb.db(), 1, QStringLiteral("月份打錯"));
    EXPECT_EQ(billing::readBill(tdb.db(), 1).outstanding(), 0);
    EXPECT_TRUE(billing::arrears(tdb.db(), QDate(2026, 2, 1)).rows.empty());
    EXPECT_EQ(printdata::forEachBill(tdb.db(), {115, 1}, [](const printing::Bill&) {}), 0);
    EXPECT_EQ(billing::auditMoney(tdb.db()), QStringList());
}

TEST(MoneyAgrees, ABillIsInArrearsOnlyOnceItsDueDateHasPassed) {
    testing_support::TempDatabase tdb;
    Community community{tdb};
    community.unit(kWang);
    community.bill(1, kWang, {{115, 12, "管理費", "", 2000}}, QStringLiteral("115年12月15日"));
    community.bill(2, kWang, {{116, 1, "管理費", "", 2000}}, QStringLiteral("116年1月15日"));
    community.bill(3, kWang, {{115, 11, "管理費", "", 700}}, QStringLiteral("（未定）"));  // no readable due date: its month's end
    const struct {
        QDate asOf;
        qint64 total;
    } cases[] = {
        {QDate(2026, 11, 30), 0},           // 115/11/30: November not yet over
        {QDate(2026, 12, 1), 700},
        {QDate(2026, 12, 15), 700},         // due that day: not yet late
        {QDate(2026, 12, 16), 2700},
        {QDate(2027, 1, 1), 2700},          // 116/01/01: January's bill is not due
        {*billing::parseAsOf(QStringLiteral("116/01")), 4700},  // its last day
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asOf.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(billing::arrears(tdb.db(), c.asOf).total, c.total);
    }
}

TEST(MoneyAgrees, ADeletedUnitsDebtsKeepTheNamesTheirBillCarries) {
    testing_support::TempDatabase tdb;
    Community community{tdb};
    community.unit(kWang);
    community.bill(1, kWang, {{115, 1, "管理費", "", 2000}}, QStringLiteral("115年1月15日"));
    tdb.sql("delete from house1");
    tdb.sql("delete from house2");
    const billing::Arrears list = billing::arrears(tdb.db(), QDate(2026, 2, 1));
    ASSERT_EQ(list.rows.size(), 1u);
    const QList<QStringList> table = billing::arrearsTable(list);
    EXPECT_EQ(table[1].mid(0, 3), (QStringList{kWang.number, kWang.building, kWang.owner}));
    EXPECT_EQ(billing::readBill(tdb.db(), 1).heading.address, kWang.address);
    // While the unit is there, its own current values are shown, not what the bill carried.
    community.unit({kWang.key, "A-01-9", "C棟", "新地址", "新屋主"});
    const billing::Heading h = billing::arrears(tdb.db(), QDate(2026, 2, 1)).rows.front().heading;
    EXPECT_EQ(QStringList({h.unitNumber, h.building, h.owner, h.address}), (QStringList{"A-01-9", "C棟", "新屋主", "新地址"}));
    // A field the unit leaves empty is the bill's.
    tdb.sql("delete from house1");
    tdb.sql("delete from house2");
    community.unit({kWang.key, "A-01-9", "C棟", "", "新屋主"});
    EXPECT_EQ(billing::arrears(tdb.db(), QDate(2026, 2, 1)).rows.front().heading.address, kWang.address);
}

}  // namespace
