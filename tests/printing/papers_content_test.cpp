// What residents expect on the papers, read back with pdftotext: the bill's earlier months owed
// and what is due in all, how to pay and the stub; every payment a receipt covers with its
// amount in capital numerals and its own number; the notice's date, deadline and items.
#include "print_fixture.h"

#include "billing/payments.h"
#include "billing/settings.h"
#include "printdata/paperruns.h"
#include "printdata/papersource.h"
#include "printing/papers.h"
#include "printing/pdffile.h"
#include "printing/sheet.h"

namespace {

using namespace print_test;

const Unit kA0101{"20240101090001", "A-0101", "A棟", "台北市文山區木柵路三段50號1樓", "陳德家"};
const Unit kA0102{"20240101090002", "A-0102", "A棟", "台北市文山區木柵路三段50號1樓之2", "羅筱"};

class PapersContent : public ::testing::Test {
protected:
    QString pdf() const { return tdb.dir() + QStringLiteral("/paper.pdf"); }
    // Draws the run into the PDF and gives its text, laid out as on the page (blanks made one).
    QString printed(const printdata::PaperRun& run) {
        printing::writePdf(pdf(), printing::Existing::Replace, run.title, [&](printing::Sheet& s) {
            run.draw(s);
            EXPECT_TRUE(s.overflow().isEmpty()) << s.overflow().join(u'|').toStdString();
        });
        return pdfText(pdf());
    }
    void pay(qint64 serial, const char* amount, QDate day, const char* method, const char* collector) {
        billing::Payment p;
        p.amount = QString::fromLatin1(amount);
        p.date = day;
        p.method = QString::fromUtf8(method);
        p.collector = QString::fromUtf8(collector);
        billing::pay(tdb.db(), serial, p);
    }

    testing_support::TempDatabase tdb;
    Community community{tdb};
};

// A-0102's January bill carries December's 4,456 still owed, and what is due in all; a unit
// owing nothing earlier carries 0.
TEST_F(PapersContent, TheBillCarriesEarlierMonthsOwedHowToPayAndTheStub) {
    community.unit(kA0101);
    community.unit(kA0102);
    community.bill(1, kA0102, {{115, 11, "管理費", "115年11月管理費", 3000, 3000, "沖", "115年11月20日"}});
    community.bill(2, kA0102, {{115, 12, "管理費", "115年12月管理費", 3000}, {115, 12, "車位租金", "115年12月車位租金", 1456}});
    community.bill(3, kA0102, {{116, 1, "管理費", "116年1月管理費", 3000}, {116, 1, "網路費", "116年1月網路費", 300}});
    community.bill(4, kA0101, {{116, 1, "管理費", "116年1月管理費", 2500}});
    tdb.sql("UPDATE house10 SET J005 = '張承租' WHERE J001 = 3");
    for (const auto& [key, value] : {std::pair{"bank", "台灣銀行 木柵分行"}, {"account-name", "翠湖花園社區管理委員會"},
                                     {"account-number", "012-345-678901"}, {"telephone", "02-2939-1234"}})
        billing::setSetting(tdb.db(), QString::fromLatin1(key), QString::fromUtf8(value));

    const QString text = printed(printdata::billsRun(tdb.db(), {116, 1}));
    // The bills by serial: A-0102's (3), then A-0101's (4).
    const QStringList bills = text.split(QStringLiteral("繳費通知單 繳費月份"));
    ASSERT_EQ(bills.size(), 3) << text.toStdString();
    const QString a0102 = bills[1], a0101 = bills[2];
    for (const char* expected : {"前期未繳：4,456 元", "本期應繳合計：7,756 元", "前期未繳明細：115年12月 4,456 元",
                                 "承租人：張承租", "匯款銀行：台灣銀行 木柵分行", "戶名：翠湖花園社區管理委員會",
                                 "帳號：012-345-678901", "電話：02-2939-1234", "存根聯", "收款簽章"})
        EXPECT_TRUE(a0102.contains(QString::fromUtf8(expected))) << expected << "\n" << a0102.toStdString();
    EXPECT_FALSE(a0102.contains(QStringLiteral("115年11月"))) << "a month paid is not owed";
    EXPECT_TRUE(a0101.contains(QStringLiteral("前期未繳：0 元")));
    EXPECT_TRUE(a0101.contains(QStringLiteral("本期應繳合計：2,500 元")));
    EXPECT_FALSE(a0101.contains(QStringLiteral("承租人")));

    // Without the office's settings nothing of how to pay is printed.
    for (const char* key : {"bank", "account-name", "account-number", "telephone"})
        billing::setSetting(tdb.db(), QString::fromLatin1(key), QString());
    EXPECT_FALSE(printed(printdata::billsRun(tdb.db(), {116, 1})).contains(QStringLiteral("繳費方式")));
}

// A bill paid in two payments: its receipt lists both (date, method, collector, amount), the
// whole amount in capital numerals, its own number (kept when printed again), and the office's
// copy.
TEST_F(PapersContent, TheReceiptListsEveryPaymentWithTheAmountInCapitalNumerals) {
    community.unit(kA0102);
    community.bill(7, kA0102, {{115, 11, "管理費", "115年11月管理費", 2000}, {115, 11, "網路費", "115年11月網路費", 550}},
                   QStringLiteral("115年11月30日"));
    tdb.sql("UPDATE house10 SET J002 = '115年11月1日', J005 = '張承租' WHERE J001 = 7");
    pay(7, "1000", QDate(2026, 11, 15), "匯款", "王秀琴");
    pay(7, "1550", QDate(2026, 12, 13), "現金", "李秀英");

    const QString text = printed(printdata::receiptRun(tdb.db(), 7));
    for (const char* expected : {"收據號碼：1", "1 115年11月15日 匯款 王秀琴 1,000", "2 115年12月13日 現金 李秀英 1,550",
                                 "收款金額（大寫）：新臺幣貳仟伍佰伍拾元整", "收 據（收執聯）", "收 據（存根聯", "管理中心印鑑"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // Printed again: the same number. The second payment's own receipt: the next number.
    EXPECT_TRUE(printed(printdata::receiptRun(tdb.db(), 7)).contains(QStringLiteral("收據號碼：1 ")));
    const QString second = printed(printdata::receiptRun(tdb.db(), 7, 2));
    EXPECT_TRUE(second.contains(QStringLiteral("收據號碼：2 ")));
    EXPECT_TRUE(second.contains(QStringLiteral("新臺幣壹仟伍佰伍拾元整")));
    EXPECT_FALSE(second.contains(QStringLiteral("王秀琴")));
    // Both carry the tenant as the bill does, and the day printed is called so (the bill's
    // 開立日期 is another day).
    const QString printedOn = QStringLiteral("列印日期：") + calendar::dayText(QDate::currentDate());
    for (const QString& receipt : {text, second}) {
        EXPECT_TRUE(receipt.contains(QStringLiteral("承租人：張承租"))) << receipt.toStdString();
        EXPECT_TRUE(receipt.contains(printedOn)) << receipt.toStdString();
        EXPECT_FALSE(receipt.contains(QStringLiteral("開立日期")));
    }
}

// The capital numerals of the amounts an office meets, as the receipt prints them.
TEST(ReceiptAmount, InCapitalNumerals) {
    testing_support::TempDatabase tdb;
    const struct {
        qint64 amount;
        const char* capital;
    } cases[] = {{0, "新臺幣零元整"},           {10, "新臺幣壹拾元整"},          {101, "新臺幣壹佰零壹元整"},
                 {1000, "新臺幣壹仟元整"},      {10010, "新臺幣壹萬零壹拾元整"}, {20000, "新臺幣貳萬元整"},
                 {1234567, "新臺幣壹佰貳拾參萬肆仟伍佰陸拾柒元整"}};
    const QString file = tdb.dir() + QStringLiteral("/amounts.pdf");
    printing::writePdf(file, printing::Existing::Replace, QStringLiteral("收據"), [&](printing::Sheet& s) {
        for (const auto& c : cases) {
            printing::Receipt r;
            r.serial = c.amount + 1;
            r.payments.push_back({1, QStringLiteral("115年1月20日"), QStringLiteral("現金"), QStringLiteral("李秀英"), {}, {}, c.amount});
            printing::drawReceipt(s, r);
        }
    });
    const QString text = pdfText(file);
    for (const auto& c : cases)
        EXPECT_TRUE(text.contains(QStringLiteral("收款金額（大寫）：") + QString::fromUtf8(c.capital))) << c.amount;
}

// The notice: its date, the deadline the office's days give, each item by month and kind.
TEST_F(PapersContent, TheArrearsNoticeIsDatedWithADeadlineAndItsItems) {
    community.unit(kA0101);
    community.bill(1, kA0101, {{115, 11, "管理費", "", 2500}, {115, 11, "網路費", "", 300}}, QStringLiteral("115年11月30日"));
    community.bill(2, kA0101, {{115, 12, "管理費", "", 2500}}, QStringLiteral("115年12月31日"));
    billing::setSetting(tdb.db(), QStringLiteral("notice-days"), QStringLiteral("10"));
    billing::setSetting(tdb.db(), QStringLiteral("office-hours"), QStringLiteral("週一至週五 9:00-18:00"));
    const QDate today = QDate::currentDate();
    const QString text = printed(printdata::arrearsRun(tdb.db(), QDate(2027, 1, 31)));
    for (const QString& expected :
         {QStringLiteral("通知日期：") + calendar::dayText(today), QStringLiteral("繳款期限：") + calendar::dayText(today.addDays(10)),
          QStringLiteral("請於 %1 前繳納").arg(calendar::dayText(today.addDays(10))), QStringLiteral("1 115年11月 管理費 2,500"),
          QStringLiteral("2 115年11月 網路費 300"), QStringLiteral("3 115年12月 管理費 2,500"), QStringLiteral("未繳合計：5,300 元"),
          QStringLiteral("辦公時間：週一至週五 9:00-18:00")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

}  // namespace
