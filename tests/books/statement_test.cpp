// The monthly and the year statement held line by line against a month worked out by hand
// (books_fixture.h), and the daily cash report of one of its days.

#include "books_fixture.h"

#include "billing/unitpay.h"
#include "books/cashreport.h"
#include "books/statement.h"

#include "billing/credit_bills.h"

#include <gmock/gmock.h>

namespace {

using books_test::writeJanuary;
using testing_support::TempDatabase;

struct Figure {
    const char* line;
    qint64 got, want;
};

void expectFigures(const std::vector<Figure>& figures) {
    for (const Figure& f : figures)
        EXPECT_EQ(f.got, f.want) << f.line;
}

qint64 lineOf(const std::vector<books::AmountLine>& lines, const char* fund, const char* name) {
    qint64 sum = 0;
    for (const books::AmountLine& l : lines)
        if (l.fund == QString::fromUtf8(fund) && (l.name == QString::fromUtf8(name) || QString::number(l.code) == QString::fromUtf8(name)))
            sum += l.amount;
    return sum;
}

TEST(Statement, EveryLineOfAMonthWorkedOutByHand) {
    TempDatabase t;
    writeJanuary(t);
    const books::Statement s = books::monthStatement(t.db(), {115, 1});
    ASSERT_EQ(s.funds.size(), 2u);
    ASSERT_EQ(s.places.size(), 3u);
    const books::FundLine& run = s.funds[0];
    const books::FundLine& reserve = s.funds[1];
    EXPECT_EQ(run.fund, QStringLiteral("管理費"));
    EXPECT_EQ(reserve.fund, QStringLiteral("公共基金"));
    expectFigures({
        // 管理費: openings 60,000 and December's payment 1,000.
        {"管理費 期初", run.opening, 61000},
        {"管理費 收入", run.income, 5500},      // 2,000 + 1,500 + 500 + 1,000, 預收款 500
        {"管理費 支出", run.expenses, 8500},    // 清潔 8,000 + 雜支 300 (保全 voided), 退款 200
        {"管理費 轉出", run.transfersOut, 500},
        {"管理費 轉入", run.transfersIn, 0},    // 現金 -> 台銀 stays within the fund
        {"管理費 期末", run.closing, 57500},
        {"公共基金 期初", reserve.opening, 200000},
        {"公共基金 收入", reserve.income, 1120},  // 4106 500 + 500, 利息 120
        {"公共基金 支出", reserve.expenses, 30000},
        {"公共基金 轉入", reserve.transfersIn, 500},
        {"公共基金 期末", reserve.closing, 171620},
        {"收入 4101", lineOf(s.billed, "管理費", "4101"), 5000},
        {"預收款", s.creditIn, 500},
        {"溢繳退款", s.creditRefunds, 200},
        {"收入 4106", lineOf(s.billed, "公共基金", "4106"), 1000},
        {"其他收入 利息", lineOf(s.other, "公共基金", "利息"), 120},
        {"支出 清潔", lineOf(s.expenses, "管理費", "清潔"), 8000},
        {"支出 雜支", lineOf(s.expenses, "管理費", "雜支"), 300},
        {"支出 修繕", lineOf(s.expenses, "公共基金", "修繕"), 30000},
        {"支出 保全 (voided)", lineOf(s.expenses, "管理費", "保全"), 0},
        {"收入合計", s.income(), 6620},
        {"支出合計", s.spending(), 38500},
        // 現金: 11,000 + 2,500 + 1,500 − 300 − 2,000 − 200; 台銀: 50,000 + 1,500 + 1,000 + 2,000 − 8,000 − 500;
        // 公基專戶: 200,000 + 120 + 500 − 30,000.
        {"現金 期初", s.places[0].opening, 11000},
        {"現金 收", s.places[0].in, 4000},
        {"現金 付", s.places[0].out, 2500},
        {"現金 期末", s.places[0].closing, 12500},
        {"台銀 期末", s.places[1].closing, 46000},
        {"台銀 收", s.places[1].in, 4500},
        {"台銀 付", s.places[1].out, 8500},
        {"公基專戶 期末", s.places[2].closing, 170620},
        // Bill 3 (taken back) and bill 4 (paid in February) were owed on 115/01/31.
        {"欠費", s.arrears, 5000},
        {"溢繳", s.credit, 300},
        {"未歸帳戶", s.unplaced, 0},
        {"核對差額", s.reconciliation, 0},
    });
    ASSERT_EQ(s.chart.size(), 12u);
    EXPECT_EQ(s.chart.front().month, (billing::Month{114, 2}));
    EXPECT_EQ(s.chart[10].income, 1000);  // 114/12
    EXPECT_EQ(s.chart[11].income, 6620);
    EXPECT_EQ(s.chart[11].spending, 38500);
    EXPECT_EQ(s.title, QStringLiteral("115年1月 月收支表"));
}

TEST(Statement, TheYearAndTheMonthsAroundIt) {
    TempDatabase t;
    writeJanuary(t);
    const books::Statement year = books::yearStatement(t.db(), 115);
    const books::Statement dec = books::monthStatement(t.db(), {114, 12});
    const books::Statement feb = books::monthStatement(t.db(), {115, 2});
    expectFigures({
        {"年 管理費 期初", year.funds[0].opening, 61000},
        {"年 管理費 收入", year.funds[0].income, 8500},   // and February's 3,000
        {"年 管理費 期末", year.funds[0].closing, 60500},
        {"年 公共基金 期末", year.funds[1].closing, 171620},
        {"年 欠費", year.arrears, 2000},                 // bill 3 only
        {"年 核對", year.reconciliation, 0},
        // December: the openings are 開帳 of that month.
        {"12月 管理費 期初", dec.funds[0].opening, 0},
        {"12月 管理費 開帳", dec.funds[0].openings, 60000},
        {"12月 管理費 期末", dec.funds[0].closing, 61000},
        {"12月 現金 期末", dec.places[0].closing, 11000},
        {"12月 現金 開帳", dec.places[0].openings, 10000},  // not money that came in
        {"12月 現金 存入", dec.places[0].in, 1000},
        {"12月 核對", dec.reconciliation, 0},
        // February opens where January closed.
        {"2月 管理費 期初", feb.funds[0].opening, 57500},
        {"2月 公共基金 期初", feb.funds[1].opening, 171620},
        {"2月 現金 期末", feb.places[0].closing, 15500},
        {"2月 溢繳", feb.credit, 300},
    });
    EXPECT_EQ(year.title, QStringLiteral("115年度 年度決算"));
}

TEST(Statement, ABillSettledFromCreditMovesNoMoney) {
    TempDatabase t;
    writeJanuary(t);
    // February's bill of k6 (1,000), 300 of it settled from the unit's credit as a month's
    // bills settle it: the items written with it, the payment 預收款扣抵 recorded.
    books_test::addBill(t, 7, "k6", {{4101, 115, 2, 1000}});
    t.sql("UPDATE house11 SET K012 = 300, K013 = 700 WHERE K001 = 7");
    {
        engine::Database& db = t.db();
        engine::Transaction tx(db);
        billing::CreditAtBills credit(db);
        const std::vector<qint64> settled = credit.settle(QStringLiteral("k6"), QString(), {1000});
        ASSERT_EQ(settled, std::vector<qint64>{300});
        credit.record(QStringLiteral("k6"), 7, QStringLiteral("115年2月1日"),
                      {t.scalar("SELECT rid FROM house11 WHERE K001 = 7").toLongLong()}, {1000}, settled);
        tx.commit();
    }
    books_test::writtenOn(t, {2026, 2, 1});
    const books::Statement feb = books::monthStatement(t.db(), {115, 2});
    expectFigures({
        {"2月 管理費 收入", feb.funds[0].income, 3000},  // bill 4 only: the credit came in in January
        {"2月 現金 期末", feb.places[0].closing, 15500},
        {"2月 溢繳", feb.credit, 0},
        {"2月 核對", feb.reconciliation, 0},
    });
    EXPECT_EQ(books::cashReport(t.db(), {2026, 2, 1}).total, 0);
    EXPECT_EQ(books::monthStatement(t.db(), {115, 1}).reconciliation, 0);
}

TEST(Statement, APaymentByAMethodThatLandsNowhereShowsInTheReconciliation) {
    TempDatabase t;
    engine::Database& db = t.db();
    db.upgradeSchema();
    books::addPlace(db, "現金", "cash", "管理費");  // no bank place: 匯款 has nowhere to land
    books_test::addBill(t, 1, "k1", {{4101, 115, 1, 2000}});
    books_test::pay(db, 1, "800", {2026, 1, 9}, "匯款");
    books_test::writtenOn(t, {2026, 1, 9});
    const books::Statement s = books::monthStatement(db, {115, 1});
    EXPECT_EQ(s.funds[0].closing, 800);
    EXPECT_EQ(s.unplaced, 800);
    EXPECT_EQ(s.reconciliation, 800);
    // Once the office says where 匯款 lands, it balances.
    books::addPlace(db, "郵局", "bank", "公共基金");
    books::setMethodPlace(db, "匯款", "郵局");
    EXPECT_EQ(books::monthStatement(db, {115, 1}).reconciliation, 0);
}

TEST(Statement, CsvHoldsTheLinesOfTheModel) {
    TempDatabase t;
    writeJanuary(t);
    const QList<QStringList> lines = books::statementTable(books::monthStatement(t.db(), {115, 1}));
    const auto has = [&](const QStringList& line) { return lines.contains(line); };
    EXPECT_TRUE(has({"期初餘額", "", "管理費", "61000"}));
    EXPECT_TRUE(has({"支出", "5105 修繕", "公共基金", "30000"}));
    EXPECT_TRUE(has({"帳戶餘額", "台銀", "管理費", "46000"}));
    EXPECT_TRUE(has({"核對差額", "", "", "0"}));
}

TEST(CashReport, ADaysPaymentsByMethodAndCollector) {
    TempDatabase t;
    writeJanuary(t);
    books_test::pay(t.db(), 3, "700", {2026, 1, 15}, "現金", QStringLiteral("林出納"));
    books_test::pay(t.db(), 3, "300", {2026, 1, 15}, "現金", QStringLiteral("林出納"));
    books_test::writtenOn(t, {2026, 1, 15});
    const books::CashReport r = books::cashReport(t.db(), {2026, 1, 15});
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.total, 2500);
    EXPECT_EQ(r.payments.size(), 3u);
    const QList<QStringList> table = books::cashReportTable(r);
    EXPECT_TRUE(table.contains(QStringList({"匯款", "林出納", "1", "1500"})));
    EXPECT_TRUE(table.contains(QStringList({"現金", "林出納", "2", "1000"})));
    EXPECT_EQ(table.last(), (QStringList{"合計", "", "3", "2500"}));
    // Money kept as credit is in the day's cash beside the bill's part: one payment received.
    const books::CashReport credit = books::cashReport(t.db(), {2026, 1, 22});
    EXPECT_EQ(credit.total, 1500);
    EXPECT_EQ(credit.handOvers, 1);
    EXPECT_TRUE(books::cashReportTable(credit).contains(QStringList({"現金", "陳會計", "1", "1500"})));
    // One payment on a unit over two bills and credit is one payment received, not three.
    books_test::addBill(t, 7, "k7", {{4101, 115, 1, 1000}});
    books_test::addBill(t, 8, "k7", {{4101, 115, 2, 1000}});
    billing::Payment unit;
    unit.amount = QStringLiteral("3000");
    unit.date = {2026, 2, 10};
    unit.collector = QStringLiteral("林出納");
    billing::payUnit(t.db(), QStringLiteral("k7"), unit, true);
    books_test::addBill(t, 9, "k8", {{4101, 115, 2, 500}});
    books_test::pay(t.db(), 9, "100", {2026, 2, 10}, "現金", QStringLiteral("林出納"));
    books_test::writtenOn(t, {2026, 2, 10});
    const books::CashReport unitDay = books::cashReport(t.db(), {2026, 2, 10});
    EXPECT_EQ(unitDay.total, 3100);
    EXPECT_EQ(books::cashReportTable(unitDay).last(), (QStringList{"合計", "", "2", "3100"}));
    // A payment taken back is not in the day's cash; a day without payments totals 0.
    EXPECT_EQ(books::cashReport(t.db(), {2026, 1, 12}).total, 0);
    EXPECT_TRUE(books::cashReport(t.db(), {2026, 1, 11}).lines.empty());
}

}  // namespace
