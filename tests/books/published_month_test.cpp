// A month's figures stay as published once the month is over. January (books_fixture.h) is
// printed on 2/01; afterwards a payment of January is taken back, a refund of January is taken
// back and a payment dated January is entered in February. January, its year-to-date and the
// hand-over pack's January read as printed; February carries the reversals and the late
// payment. The office's clock is set by writtenOn.

#include "books_fixture.h"

#include "books/cashreport.h"
#include "books/handover.h"
#include "books/statement.h"

#include "billing/takings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace {

using books_test::writeJanuary;
using books_test::writtenOn;
using testing_support::TempDatabase;

qint64 lineOf(const std::vector<books::AmountLine>& lines, const char* fund, int code) {
    qint64 sum = 0;
    for (const books::AmountLine& l : lines)
        if (l.fund == QString::fromUtf8(fund) && l.code == code)
            sum += l.amount;
    return sum;
}

qint64 namedLine(const std::vector<books::AmountLine>& lines, const char* name) {
    qint64 sum = 0;
    for (const books::AmountLine& l : lines)
        if (l.name == QString::fromUtf8(name))
            sum += l.amount;
    return sum;
}

QList<QStringList> january(TempDatabase& t) { return books::statementTable(books::monthStatement(t.db(), {115, 1})); }

TEST(BookDays, WhenMoneyCountsAndWhenItsTakingBackDoes) {
    const QDate day{2026, 1, 20};
    const struct {
        const char* what;
        const char* entered;
        const char* undone;
        QDate counted, reversed;
    } cases[] = {
        {"entered on its day", "2026-01-20 10:00:00", "", day, {}},
        {"entered later in its month", "2026-01-31 23:59:59", "", day, {}},
        {"entered after its month", "2026-02-02 09:00:00", "", {2026, 2, 2}, {}},
        {"entered before its day (a clock set wrong)", "2026-01-02 09:00:00", "", day, {}},
        {"no time kept", "", "", day, {}},
        {"taken back within its month", "2026-01-20 10:00:00", "2026-01-31 18:00:00", {}, {}},
        {"taken back after its month", "2026-01-20 10:00:00", "2026-02-01 08:00:00", day, {2026, 2, 1}},
        {"entered late, taken back in the month it counts in", "2026-02-02 09:00:00", "2026-02-20 09:00:00", {}, {}},
        {"entered late, taken back a month later", "2026-02-02 09:00:00", "2026-03-01 09:00:00", {2026, 2, 2}, {2026, 3, 1}},
        {"taken back at a time that does not read", "2026-01-20 10:00:00", "x", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const billing::BookDays b = billing::bookDays(day, QString::fromLatin1(c.entered), QString::fromLatin1(c.undone));
        EXPECT_EQ(b.counted, c.counted);
        EXPECT_EQ(b.reversed, c.reversed);
    }
}

TEST(PublishedMonth, TakingBackAfterTheMonthIsAReversalInTheMonthItHappened) {
    TempDatabase t;
    writeJanuary(t);
    engine::Database& db = t.db();
    const QList<QStringList> printed = january(t);
    // 2/03: bill 2's cheque of 1/20 (4101 500 and 4106 500, into 台銀) taken back, and k6's
    // refund of 1/27 (200 out of 現金) taken back.
    billing::unpay(db, 2);
    billing::unpayUnit(db, QStringLiteral("k6"));
    writtenOn(t, {2026, 2, 3});
    EXPECT_EQ(january(t), printed);

    const books::Statement feb = books::monthStatement(db, {115, 2});
    for (const auto& [what, got, want] : std::vector<std::tuple<const char*, qint64, qint64>>{
             {"4101 as paid in February", lineOf(feb.billed, "管理費", 4101), 3000},
             {"4101 taken back", lineOf(feb.reversed, "管理費", 4101), -500},
             {"4106 taken back", lineOf(feb.reversed, "公共基金", 4106), -500},
             {"管理費 收入", feb.funds[0].income, 2500},
             {"refund taken back", feb.creditRefunds, -200},
             {"管理費 期初 = January's close", feb.funds[0].opening, 57500},
             {"管理費 期末", feb.funds[0].closing, 60200},
             {"公共基金 期末", feb.funds[1].closing, 171120},
             {"現金 存入", feb.places[0].in, 3200},
             {"台銀 支出: the cheque out of its place", feb.places[1].out, 1000},
             {"台銀 期末", feb.places[1].closing, 45000},
             {"欠費: bill 3 and bill 2's 1,000 again", feb.arrears, 3000},
             {"溢繳: the 200 back with the unit", feb.credit, 500},
             {"核對差額", feb.reconciliation, 0},
         }) {
        EXPECT_EQ(got, want) << what;
    }
    const QList<QStringList> lines = books::statementTable(feb);
    EXPECT_TRUE(lines.contains(QStringList({"收入", "4101 管理費（前期收款取消）", "管理費", "-500"}))) << lines.size();
    // The arrears and credit January printed: what stood on 1/31.
    const books::Statement jan = books::monthStatement(db, {115, 1});
    EXPECT_EQ(jan.arrears, 5000);
    EXPECT_EQ(jan.credit, 300);
}

TEST(PublishedMonth, APaymentEnteredAfterItsMonthCountsInTheMonthItWasEntered) {
    TempDatabase t;
    writeJanuary(t);
    engine::Database& db = t.db();
    const QList<QStringList> printed = january(t);
    // 2/05: bill 3 paid in cash, dated 1/25 (the day the owner paid).
    books_test::pay(db, 3, "2000", {2026, 1, 25}, "現金");
    writtenOn(t, {2026, 2, 5});
    EXPECT_EQ(january(t), printed);
    const books::Statement feb = books::monthStatement(db, {115, 2});
    EXPECT_EQ(lineOf(feb.billed, "管理費", 4101), 5000);  // bill 4's 3,000 and this one
    EXPECT_EQ(feb.places[0].in, 5000);
    EXPECT_EQ(feb.arrears, 0);
    EXPECT_EQ(feb.reconciliation, 0);
    // Its paid day stays the day the owner paid.
    EXPECT_EQ(billing::paymentsOf(db, 3).back().paidOn, QStringLiteral("115年1月25日"));
}

TEST(PublishedMonth, TheYearAndTheHandOverPackCountTheSameWay) {
    TempDatabase t;
    writeJanuary(t);
    engine::Database& db = t.db();
    const QList<QStringList> printed = january(t);
    billing::unpay(db, 2);
    billing::unpayUnit(db, QStringLiteral("k6"));
    writtenOn(t, {2026, 2, 3});
    books_test::pay(db, 3, "2000", {2026, 1, 25}, "現金");
    writtenOn(t, {2026, 2, 5});
    const books::Statement jan = books::monthStatement(db, {115, 1}), feb = books::monthStatement(db, {115, 2});
    const books::Statement year = books::yearStatement(db, 115);
    EXPECT_EQ(year.income(), jan.income() + feb.income());
    EXPECT_EQ(lineOf(year.reversed, "管理費", 4101), -500);
    EXPECT_EQ(year.funds[0].closing, feb.funds[0].closing);
    EXPECT_EQ(year.reconciliation, 0);
    // The pack's January is the one printed.
    QTemporaryDir dir;
    books::writeHandover(db, {115, 1}, {115, 2}, dir.path() + QStringLiteral("/pack"), {});
    QFile csv(dir.path() + QStringLiteral("/pack/statements/115-01.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    for (const QStringList& line : printed)
        if (line.size() == 4 && !line[3].isEmpty() && line[0] != QStringLiteral("項目"))
            EXPECT_THAT(text.toStdString(), ::testing::HasSubstr(("\"" + line.join(QStringLiteral("\",\"")) + "\"").toStdString()));
}

// The pack's ledgers name the unit by its 戶號 and keep every payment and credit movement, with
// when and where a taking back happened and the day each counts on.
TEST(PublishedMonth, TheLedgersKeepEveryPaymentAndCreditMovementWithItsState) {
    TempDatabase t;
    writeJanuary(t);
    engine::Database& db = t.db();
    t.sql("UPDATE house10 SET J008 = 'A-0102' WHERE J001 = 2");
    t.sql("INSERT INTO house1 (A001, A005) VALUES ('k6', 'A-0106')");
    billing::unpay(db, 2, QStringLiteral("林出納@櫃台二"));
    billing::unpayUnit(db, QStringLiteral("k6"), 0, QStringLiteral("林出納@櫃台二"));
    writtenOn(t, {2026, 2, 3});
    books_test::pay(db, 3, "2000", {2026, 1, 25}, "現金");
    writtenOn(t, {2026, 2, 5});
    QTemporaryDir dir;
    books::writeHandover(db, {115, 2}, {115, 2}, dir.path() + QStringLiteral("/pack"), {});
    const auto read = [&](const char* name) {
        QFile f(dir.path() + QStringLiteral("/pack/ledgers/") + QLatin1String(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return QString::fromUtf8(f.readAll()).toStdString();
    };
    const std::string payments = read("payments.csv"), credit = read("credit.csv");
    EXPECT_THAT(payments, ::testing::HasSubstr("\"單據流水號\",\"收款次\",\"戶號\",\"收款日期\",\"入帳日期\",\"金額\""));
    // January's cheque, taken back in February: in February's pack, with its account and the taking back.
    EXPECT_THAT(payments, ::testing::HasSubstr("\"2\",\"2\",\"A-0102\",\"115年1月20日\",\"115/01/20\",\"1000\",\"支票\","
                                               "\"陳會計\",\"AB123\",\"台銀 001\",\"115/01/20 10:00:00\""));
    EXPECT_THAT(payments, ::testing::HasSubstr("\"已取消\",\"115/02/03 10:00:00\",\"林出納@櫃台二\",\"115/02/03\""));
    // Paid on 1/25, entered on 2/05: counts on 2/05.
    EXPECT_THAT(payments, ::testing::HasSubstr("\"3\",\"2\",\"k3\",\"115年1月25日\",\"115/02/05\",\"2000\""));
    // k6's refund of 1/27 taken back on 2/03, named by the unit's 戶號.
    EXPECT_THAT(credit, ::testing::HasSubstr("\"115/01/27\",\"115/01/27\",\"A-0106\",\"k6\",\"退款\",\"200\""));
    EXPECT_THAT(credit, ::testing::HasSubstr("\"已取消\",\"115/02/03 10:00:00\",\"林出納@櫃台二\",\"115/02/03\""));
    // January's movements not touched in February are January's.
    EXPECT_THAT(credit, ::testing::Not(::testing::HasSubstr("預收")));
}

// The books' own entries count the same way: on 2/03 January's 清潔 of 8,000 (台銀) is voided,
// and an expense and a transfer dated in January are entered.
TEST(PublishedMonth, EntriesEnteredOrVoidedAfterTheirMonthCountInTheMonthThatHappened) {
    TempDatabase t;
    writeJanuary(t);
    engine::Database& db = t.db();
    const QList<QStringList> printed = january(t);
    const books::Statement before = books::monthStatement(db, {115, 2});
    books::voidEntry(db, 1, QStringLiteral("廠商退回發票"));
    const int late = books::addExpense(db, books_test::entry("115/01/10", "清潔", "1500", "台銀")).voucher;
    books::addTransfer(db, books_test::transfer("115/01/15", "1000", "台銀", "公基專戶"));
    writtenOn(t, {2026, 2, 3});
    EXPECT_EQ(january(t), printed);

    const books::Statement feb = books::monthStatement(db, {115, 2});
    for (const auto& [what, got, want] : std::vector<std::tuple<const char*, qint64, qint64>>{
             {"清潔 entered late", namedLine(feb.expenses, "清潔"), 1500},
             {"清潔 voided", namedLine(feb.expenses, "清潔（前期傳票作廢）"), -8000},
             {"管理費 支出", feb.funds[0].expenses - before.funds[0].expenses, -6500},
             {"管理費 基金轉出", feb.funds[0].transfersOut - before.funds[0].transfersOut, 1000},
             {"公共基金 基金轉入", feb.funds[1].transfersIn - before.funds[1].transfersIn, 1000},
             {"管理費 期末", feb.funds[0].closing - before.funds[0].closing, 5500},
             {"台銀 存入: the void", feb.places[1].in - before.places[1].in, 8000},
             {"台銀 支出", feb.places[1].out - before.places[1].out, 2500},
             {"台銀 期末", feb.places[1].closing - before.places[1].closing, 5500},
             {"公基專戶 期末", feb.places[2].closing - before.places[2].closing, 1000},
             {"核對差額", feb.reconciliation, 0},
         }) {
        EXPECT_EQ(got, want) << what;
    }
    EXPECT_TRUE(books::statementTable(feb).contains(QStringList({"支出", "5101 清潔（前期傳票作廢）", "管理費", "-8000"})))
        << books::statementTable(feb).size();
    // Lists and papers keep the entry's own day.
    EXPECT_EQ(books::entryOf(db, late)->day, QStringLiteral("115/01/10"));
    // Voided a month after it was entered late: counted in February, reversed in March.
    books::voidEntry(db, late, QStringLiteral("重複"));
    writtenOn(t, {2026, 3, 2});
    EXPECT_EQ(namedLine(books::monthStatement(db, {115, 2}).expenses, "清潔"), 1500);
    EXPECT_EQ(namedLine(books::monthStatement(db, {115, 3}).expenses, "清潔（前期傳票作廢）"), -1500);
    EXPECT_EQ(books::yearStatement(db, 115).reconciliation, 0);
}

// The day's cash report is the money as it changed hands that day: a payment entered after its
// month on the day it was entered, a taking back as a negative line on the day it happened.
TEST(CashReport, ADaysReportIsTheMoneyThatChangedHandsThatDay) {
    TempDatabase t;
    writeJanuary(t);
    engine::Database& db = t.db();
    const QList<QStringList> cheques = books::cashReportTable(books::cashReport(db, {2026, 1, 20}));
    const QList<QStringList> unitDay = books::cashReportTable(books::cashReport(db, {2026, 1, 22}));
    // 2/02: bill 3 paid 1,000 in cash, dated 1/28.
    books_test::pay(db, 3, "1000", {2026, 1, 28}, "現金");
    writtenOn(t, {2026, 2, 2});
    EXPECT_EQ(books::cashReport(db, {2026, 1, 28}).total, 0);
    const QList<QStringList> entered = books::cashReportTable(books::cashReport(db, {2026, 2, 2}));
    EXPECT_TRUE(entered.contains(QStringList({"現金", "陳會計", "1", "1000"}))) << entered.size();
    EXPECT_EQ(entered.last(), (QStringList{"合計", "", "1", "1000"}));
    // 2/03: bill 2's cheque of 1/20 taken back; then k6's refund and its payment of 1/22 (1,000
    // to its bill, 500 kept as credit: one hand-over).
    billing::unpay(db, 2);
    billing::unpayUnit(db, QStringLiteral("k6"));
    billing::unpayUnit(db, QStringLiteral("k6"));
    writtenOn(t, {2026, 2, 3});
    const books::CashReport back = books::cashReport(db, {2026, 2, 3});
    const QList<QStringList> lines = books::cashReportTable(back);
    EXPECT_TRUE(lines.contains(QStringList({"現金", "陳會計", "1", "3000"})));  // bill 4, paid that day
    EXPECT_TRUE(lines.contains(QStringList({"支票（前期收款取消）", "陳會計", "1", "-1000"})));
    EXPECT_TRUE(lines.contains(QStringList({"現金（前期收款取消）", "陳會計", "1", "-1500"})));
    EXPECT_EQ(lines.last(), (QStringList{"合計", "", "1", "500"})) << lines.size();
    // The days they were taken read as they were printed.
    EXPECT_EQ(books::cashReportTable(books::cashReport(db, {2026, 1, 20})), cheques);
    EXPECT_EQ(books::cashReportTable(books::cashReport(db, {2026, 1, 22})), unitDay);
}

}  // namespace
