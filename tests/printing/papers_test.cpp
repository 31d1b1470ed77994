// The papers as PDF: what pdftotext reads back from bills, receipts and arrears notices drawn
// from the receipts tables.
#include "print_fixture.h"

#include "billing/unitpay.h"
#include "billing/voids.h"
#include "printdata/papersource.h"
#include "printing/papers.h"
#include "printing/pdffile.h"
#include "printing/sheet.h"

#include <QRegularExpression>


namespace {

using namespace print_test;
using billing::Month;

// Fields are key, unit number, building, address and owner. The three numbers sort as Wang, Lin,
// Chen, and the arrears test relies on that order.
const Unit kWang{"20240101090000", "A-01-1", "A棟", "台北市松山區八德路四段100號3樓", "王大明"};
const Unit kLin{"20240101090001", "A-02-1", "A棟", "台北市松山區八德路四段100號5樓", "林美玲"};
const Unit kChen{"20240101090002", "B-01-2", "B棟", "台北市松山區八德路四段102號2樓", "陳志強"};

class PapersTest : public ::testing::Test {
protected:
    // Each print within a test writes to this one default path with Existing::Replace, so a test
    // must read the text of one run before it starts the next.
    QString pdf(const QString& name = QStringLiteral("out.pdf")) const { return tdb.dir() + u'/' + name; }

    // Writes the bills of a month into a PDF and returns how many were drawn.
    int printBills(Month month, const QString& unitKey = QString()) {
        // Both the count and the overflow list leave the drawing callback through references. With
        // unitKey left empty the month's bills of every unit are drawn; a key narrows the run to
        // that unit.
        int bills = 0;
        printing::writePdf(pdf(), printing::Existing::Replace, QStringLiteral("繳費通知單"), [&](printing::Sheet& s) {
            bills = printdata::forEachBill(tdb.db(), month, [&](const printing::Bill& b) { printing::drawBill(s, b); },
                                           unitKey);
            // The sheet reaches the code only as the callback's argument, so its list of texts
            // that did not fit is copied into the fixture here, for the test to check after the
            // file is written.
            overflow = s.overflow();
        });
        return bills;
    }

    // Must stay above community, which is built from it: members are initialised in the order they
    // are declared.
    testing_support::TempDatabase tdb;
    Community community{tdb};
    QStringList overflow;
};

TEST_F(PapersTest, BillsOfAMonthCarryTheHeadingItemsTotalsAndDueDateTwoToAPage) {
    for (const Unit& u : {kWang, kLin, kChen})
        community.unit(u);
    // Item values run year, month, kind, description, billed, received, mark, day paid. 47.4 × 60
    // = 2,844 is still open and 1,200 is settled, so the paper must show 4,044 billed, 1,200 paid
    // and 2,844 owed.
    community.bill(1, kWang, {{115, 1, "管理費", "115年1月管理費 47.4坪×60", 2844},
                              {115, 1, "車位管理費", "115年1月車位管理費 B1-07", 1200, 1200, "沖", "115年1月10日"}});
    community.bill(2, kLin, {{115, 1, "管理費", "115年1月管理費 每戶", 1500000}});
    community.bill(3, kChen, {{115, 1, "網路費", "115年1月網路費", 599}});
    community.bill(4, kWang, {{115, 2, "管理費", "115年2月管理費 47.4坪×60", 2844}});  // another month

    // A receipt typed elsewhere, without the heading on it: the unit and its owner give it.
    tdb.sql(QStringLiteral("update house10 set J004 = '', J006 = '', J007 = '', J008 = '', J003 = '', J009 = '' where J001 = 3"));
    // Four bills are stored but the one for February is left out. At two bills to a page, the
    // three drawn need two pages.
    EXPECT_EQ(printBills({115, 1}), 3);
    EXPECT_EQ(pdfPages(pdf()), 2);
    const QString text = pdfText(pdf());
    // The 陳志強, B棟, B-01-2 and 102號2樓 lines belong to bill 3, whose own heading was just emptied,
    // so finding them shows that the values were taken from the unit.
    for (const char* expected : {"松山花園社區", "繳費通知單", "繳費月份：115年1月", "單據編號：1", "戶號：A-01-1",
                                 "棟別：A棟", "所有權人：王大明", "地址：台北市松山區八德路四段100號3樓",
                                 "115年1月管理費 47.4坪×60", "2,844", "115年1月車位管理費 B1-07", "1,200",
                                 "本期應收：4,044 元", "已繳金額：1,200 元", "本期未繳：2,844 元",
                                 "繳費期限：115年1月31日", "林美玲", "1,500,000", "所有權人：陳志強", "棟別：B棟",
                                 "戶號：B-01-2", "地址：台北市松山區八德路四段102號2樓", "599"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("115年2月"))) << "a bill of another month";
    EXPECT_TRUE(overflow.isEmpty()) << overflow.join(u'|').toStdString();
    // The Ming face is in the file, so it prints the same on any machine.
    const QString fonts = poppler(QStringLiteral("pdffonts"), {pdf()});
    // pdffonts prints one row per font with yes/no columns, embedding among them. The dot does not
    // cross a line break, so the yes has to stand in the UMing row itself.
    EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("UMing\\S*\\s.*\\syes\\s")))) << fonts.toStdString();

    // One unit's bills only.
    EXPECT_EQ(printBills({115, 1}, kLin.key), 1);
    EXPECT_EQ(pdfPages(pdf()), 1);
    const QString one = pdfText(pdf());
    EXPECT_TRUE(one.contains(QStringLiteral("林美玲")));
    EXPECT_FALSE(one.contains(QStringLiteral("王大明")));
}

// Every text at its field's largest size in code page 950 bytes (a Chinese character is two),
// written with wide characters, and the largest amounts: nothing may be cut off.
TEST_F(PapersTest, TheLargestValueOfEveryFieldIsPrintedWhole) {
    // Takes a size in bytes and gives half as many characters: chinese(50) is 25 times 鑫.
    const auto chinese = [](int bytes) { return QString(bytes / 2, QChar(u'鑫')); };
    const QString unitNumber(20, u'W');
    const Unit big{"20240101090009", unitNumber, chinese(40), chinese(50), chinese(20)};
    community.unit(big);
    std::vector<Item> items;
    // Three items billed and received at the largest 32-bit value push the sums past 32 bits, so
    // the totals are tested as well as the width of single amounts.
    for (int i = 0; i < 3; ++i)
        items.push_back({115, 12, chinese(40), chinese(60), 2147483647, 2147483647, "", chinese(14)});
    // The smallest 32-bit value is written as a subtraction because 2147483648 alone does not fit
    // an int.
    items.push_back({115, 12, chinese(40), chinese(60), -2147483647 - 1});
    items.push_back({115, 12, chinese(40), chinese(60), 2147483647});
    const qint64 serial = 2147483647;
    // The due date is a run of 鑫 that cannot be read as a date, which matters for the arrears run
    // below. The last braces hold method, collector, cheque number and account number.
    community.bill(serial, big, items, chinese(14), {chinese(10), chinese(20), QString(12, u'W'), QString(30, u'W')});
    // No where clause is needed, as the database holds only this bill. J002 is what the papers
    // print after 開立日期.
    tdb.sql(QStringLiteral("update house10 set J006 = '%1', J002 = '%2'").arg(chinese(50), chinese(20)));

    // Bill, receipt and notice go onto one sheet, so one overflow list covers the three papers and
    // the text search below runs over them together.
    printing::writePdf(pdf(), printing::Existing::Replace, QStringLiteral("最大值"), [&](printing::Sheet& s) {
        EXPECT_EQ(printdata::forEachBill(tdb.db(), {115, 12}, [&](const printing::Bill& b) { printing::drawBill(s, b); }), 1);
        printing::drawReceipt(s, printdata::readReceipt(tdb.db(), serial));
        // Without a readable due date a bill counts as late after the end of its month, here 31
        // December 2026, and this day is far beyond that.
        EXPECT_EQ(printdata::forEachArrearsNotice(tdb.db(), QDate(2911, 1, 1),
                                                  [&](const printing::ArrearsNotice& n) { printing::drawArrearsNotice(s, n); }),
                  1);
        overflow = s.overflow();
    });
    EXPECT_TRUE(overflow.isEmpty()) << overflow.join(u'|').toStdString();
    // Spaces are removed, so the expected strings below are written without the one that normally
    // stands before 元.
    const QString text = pdfText(pdf(), true).remove(u' ');
    // Billed: 3 × 2,147,483,647 − 2,147,483,648 + 2,147,483,647 = 6,442,450,940. Received: 3 ×
    // 2,147,483,647 = 6,442,450,941. The notice's total is 2,147,483,647 because the negative item
    // does not reduce what is owed.
    for (const QString& whole : {chinese(50), chinese(40), chinese(60), QStringLiteral("開立日期：") + chinese(20), unitNumber, QString(30, u'W'),
                                 QStringLiteral("2,147,483,647"), QStringLiteral("-2,147,483,648"),
                                 QStringLiteral("本期應收：6,442,450,940元"), QStringLiteral("已收金額"),
                                 QStringLiteral("6,442,450,941"), QStringLiteral("單據編號：2147483647"),
                                 QStringLiteral("未繳合計：2,147,483,647元")})
        EXPECT_TRUE(text.contains(whole)) << whole.toStdString();
}

// A bill with more items than half a page holds goes on over the next half: the heading again,
// marked 續, and the totals once, after the last item.
TEST_F(PapersTest, ABillLongerThanHalfAPageGoesOnWithItsHeadingAndTotalsOnce) {
    community.unit(kWang);
    std::vector<Item> items;
    // The number is padded to two digits, giving B1-01 to B1-30. Thirty items of 100 make the
    // 3,000 expected in the totals.
    for (int i = 1; i <= 30; ++i)
        items.push_back({115, 1, "車位管理費", QStringLiteral("115年1月車位管理費 B1-%1").arg(i, 2, 10, QChar(u'0')), 100});
    community.bill(7, kWang, items);
    // Takes drawBill's return value, the number of half pages used. How many items fit depends on
    // the layout, so the test asks for at least two and derives the other counts from this one.
    int halves = 0;
    printing::writePdf(pdf(), printing::Existing::Replace, QStringLiteral("長"), [&](printing::Sheet& s) {
        printdata::forEachBill(tdb.db(), {115, 1}, [&](const printing::Bill& b) { halves = printing::drawBill(s, b); });
    });
    EXPECT_GE(halves, 2);
    const QString text = pdfText(pdf());
    // Every half except the first carries the mark: a bill over two halves has it once.
    EXPECT_EQ(text.count(QStringLiteral("繳費通知單（續）")), halves - 1);
    EXPECT_EQ(text.count(QStringLiteral("王大明")), halves + 1);  // and once on the stub, after the last item
    EXPECT_EQ(text.count(QStringLiteral("本期應收")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("本期應收：3,000 元")));
    // The first, a middle and the last item, so that lines lost at the start, on the way or at the
    // end would be noticed.
    for (const char* item : {"B1-01", "B1-15", "B1-30"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(item))) << item;
}

TEST_F(PapersTest, AReceiptListsTheItemsReceivedWithMethodCollectorChequeAndLatestDate) {
    community.unit(kLin);
    // Received are 2,000 of 2,000, 250 of 600 and 0 of 450, which leaves two items on the receipt
    // and 2,250 in all.
    community.bill(12, kLin,
                   {{115, 1, "管理費", "115年1月管理費 每戶", 2000, 2000, "沖", "115年1月9日"},
                    {115, 1, "網路費", "115年1月網路費", 600, 250, "", "115年1月20日"},
                    {115, 1, "有線電視費", "115年1月有線電視費", 450}},  // nothing received: not on the receipt
                   QStringLiteral("115年1月31日"), {"支票", "李秀英", "FA1234567", "012-345-678901"});
    const printing::Receipt r = printdata::readReceipt(tdb.db(), 12);
    EXPECT_EQ(r.items.size(), 2u);
    EXPECT_EQ(r.amount(), 2250);
    // Settled by hand, before payments were kept: one line from what the bill records.
    ASSERT_EQ(r.payments.size(), 1u);
    // The items were paid on the 9th and the 20th; the single payment line takes the later day.
    EXPECT_EQ(r.payments[0].paidOn, QStringLiteral("115年1月20日"));
    printing::writePdf(pdf(), printing::Existing::Replace, QStringLiteral("收據"),
                       [&](printing::Sheet& s) { printing::drawReceipt(s, r); });
    const QString text = pdfText(pdf());
    // The partly paid item appears with the 250 received, and the capital numerals spell out
    // 2,250.
    for (const char* expected : {"收 據", "單據編號：12", "115年1月20日", "林美玲", "A-02-1", "115年1月管理費 每戶",
                                 "2,000", "250", "新臺幣貳仟貳佰伍拾元整", "支票", "李秀英",
                                 "FA1234567", "012-345-678901"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("有線電視費")));

    // No receipt for a bill with nothing received, nor for a serial no bill has.
    community.bill(13, kLin, {{115, 2, "管理費", "115年2月管理費", 2000}});
    // readReceipt refuses by throwing, and errorOf hands back the message. Bill 13 is tried before
    // and after voiding: it has received nothing either time, so the second message shows that
    // being voided is reported ahead of being unpaid.
    EXPECT_EQ(testing_support::errorOf([&] { printdata::readReceipt(tdb.db(), 13); }),
              QStringLiteral("單據 13 尚未收款，沒有收據可印"));
    billing::voidBill(tdb.db(), 13, QStringLiteral("月份打錯"), QStringLiteral("櫃台"));
    EXPECT_EQ(testing_support::errorOf([&] { printdata::readReceipt(tdb.db(), 13); }),
              QStringLiteral("單據 13 已作廢，沒有收據可印"));
    EXPECT_EQ(testing_support::errorOf([&] { printdata::readReceipt(tdb.db(), 99); }),
              QStringLiteral("沒有單據流水號 99 的單據"));
}

// A payment that handed over more than it put on the bill: the receipt says what was received
// and what became credit; one over several bills says it is part of the unit's payment and
// acknowledges only its own part (the unit's receipt has the whole).
TEST_F(PapersTest, AReceiptSaysAllThatWasHandedOverAndWhatBecameCredit) {
    community.unit(kWang);
    community.unit(kLin);
    community.bill(1, kWang, {{115, 1, "管理費", "", 2550}});
    community.bill(2, kLin, {{115, 1, "管理費", "", 2000}});
    community.bill(3, kLin, {{115, 2, "管理費", "", 2000}});
    // One payment object serves both calls. Only the amount changes in between, so the two
    // payments share the date.
    billing::Payment p;
    p.amount = QStringLiteral("5000");
    p.date = QDate(2026, 2, 8);
    billing::payBillKeepingCredit(tdb.db(), 1, p);
    p.amount = QStringLiteral("6000");
    // 6,000 settles bills 2 and 3 at 2,000 each and leaves 2,000 as credit.
    billing::payUnit(tdb.db(), kLin.key, p, true);
    // Bill 1's payment concerned that bill alone, so its receipt acknowledges the full 5,000, of
    // which 5,000 − 2,550 = 2,450 is credit. Bill 2's receipt acknowledges only its own 2,000 of
    // the 6,000.
    const struct {
        qint64 serial;
        qint64 received;
        const char* line;
        const char* capital;
    } cases[] = {
        {1, 5000, "第 1 次收款收到 5,000 元：本單 2,550 元，轉為預收款 2,450 元", "新臺幣伍仟元整"},
        {2, 2000, "第 1 次收款為整戶收款 6,000 元的一部分：本單 2,000 元，另沖銷單據 3，轉為預收款 2,000 元", "新臺幣貳仟元整"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serial);
        const printing::Receipt r = printdata::readReceipt(tdb.db(), c.serial);
        EXPECT_EQ(r.received(), c.received);
        printing::writePdf(pdf(), printing::Existing::Replace, QStringLiteral("收據"),
                           [&](printing::Sheet& s) { printing::drawReceipt(s, r); });
        // simplified() turns each run of blanks and line breaks into one space, so the long
        // sentence is still found if the paper wraps it at one of its spaces.
        const QString text = pdfText(pdf()).simplified();
        for (const char* expected : {c.line, c.capital})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
}

TEST_F(PapersTest, ArrearsCountOpenItemsOfBillsDueBeforeTheDayPerUnitByUnitNumber) {
    for (const Unit& u : {kWang, kLin, kChen})
        community.unit(u);
    // Chen's bills are stored before Wang's, so a list in order of serial would fail the order
    // checked below. The second item has 600 − 200 = 400 still open.
    community.bill(1, kChen, {{114, 11, "管理費", "", 1500}, {114, 11, "網路費", "", 600, 200}}, QStringLiteral("114年11月15日"));
    community.bill(2, kChen, {{114, 12, "管理費", "", 1500}}, QStringLiteral("114年12月15日"));
    community.bill(3, kChen, {{115, 2, "管理費", "", 1500}}, QStringLiteral("115年2月15日"));  // not yet due
    community.bill(4, kWang, {{115, 1, "管理費", "", 2844}}, QStringLiteral("115年1月15日"));
    community.bill(5, kLin, {{115, 1, "管理費", "", 2000, 2000, "沖", "115年1月9日"}});  // settled
    // Nothing was received here; the 沖 mark alone takes the item out of what is owed.
    community.bill(6, kLin, {{114, 12, "管理費", "", 2000, 0, "沖"}});  // marked settled: not owed

    // This unit is never passed to community.unit, so only the bill knows of it. Its number is
    // written onto the bill afterwards, because the one given here is empty.
    const Unit gone{"20230101000000", "", "", "", ""};  // a unit deleted since: its debt still counts
    community.bill(8, gone, {{114, 10, "管理費", "", 999}}, QStringLiteral("114年10月15日"));
    tdb.sql(QStringLiteral("update house10 set J003 = 'C-09-9', J008 = 'C-09-9' where J001 = 8"));

    // Gives 31 January 2026. Bill 4, due on the 15th, is late by then, while bill 3, due on 15
    // February, is not.
    const QDate asOf = *billing::parseAsOf(QStringLiteral("115/01"));  // its last day
    ASSERT_EQ(billing::arrears(tdb.db(), asOf).rows.size(), 3u);
    // The notices are copied out of the callback so they can be checked here and drawn later.
    std::vector<printing::ArrearsNotice> notices;
    printdata::forEachArrearsNotice(tdb.db(), asOf, [&](const printing::ArrearsNotice& n) { notices.push_back(n); });
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[2].total(), 999) << "the unit no longer there comes last";
    EXPECT_EQ(notices[2].heading.community, QStringLiteral("松山花園社區"));
    EXPECT_EQ(notices[2].heading.unitNumber, QStringLiteral("C-09-9")) << "the bill's own unit number";
    // The deleted unit's notice has been checked, so the PDF below is drawn for Wang and Chen
    // only.
    notices.pop_back();
    EXPECT_EQ(notices[0].heading.unitNumber, kWang.number);  // A-01-1 before B-01-2
    EXPECT_EQ(notices[0].total(), 2844);
    const printing::ArrearsNotice& chen = notices[1];
    EXPECT_EQ(chen.heading.owner, kChen.owner);
    ASSERT_EQ(chen.months.size(), 2u);
    EXPECT_EQ(chen.months[0].month, (Month{114, 11}));
    // 1,500 for 管理費 plus the 400 left of 網路費. With December's 1,500 the notice comes to 3,400.
    EXPECT_EQ(chen.months[0].amount, 1900);
    EXPECT_EQ(chen.months[1].month, (Month{114, 12}));
    EXPECT_EQ(chen.total(), 3400);

    printing::writePdf(pdf(), printing::Existing::Replace, QStringLiteral("催繳"), [&](printing::Sheet& s) {
        for (const auto& n : notices)
            printing::drawArrearsNotice(s, n);
    });
    const QString text = pdfText(pdf());
    // The paper lists November's two kinds on separate lines, 1,500 and 400, although the month's
    // amount checked above is their sum.
    for (const char* expected : {"催繳通知", "計至：115年1月", "陳志強", "114年11月 管理費 1,500", "114年11月 網路費 400", "114年12月", "未繳合計：3,400 元",
                                 "王大明", "未繳合計：2,844 元"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // Both of Lin's bills are settled, so she gets no notice at all.
    EXPECT_FALSE(text.contains(QStringLiteral("林美玲")));
    EXPECT_FALSE(text.contains(QStringLiteral("115年2月")));
}

}  // namespace
