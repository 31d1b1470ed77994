#pragma once
// A small community's January 2026 (115/01) worked out by hand: three money places, bills paid
// by several methods (one paid in December, one after the month, one taken back), expenses from
// both funds, a voided expense, other income and two transfers. The statement tests hold every
// line of the month against the figures written beside each step here.

#include "support/temp_database.h"

#include "billing/credit.h"
#include "billing/payments.h"
#include "billing/unitpay.h"
#include "books/entries.h"
#include "books/places.h"

#include <gtest/gtest.h>

namespace books_test {

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

inline void addBill(testing_support::TempDatabase& t, int serial, const QString& unit,
                    const std::vector<std::tuple<int, int, int, int>>& items) {  // code, year, month, amount
    // Issued on the first day of its month: a payment may not be dated before the bill's issue day.
    const auto& [firstCode, firstYear, firstMonth, firstAmount] = items.front();
    t.sql(QStringLiteral("INSERT INTO house10 (J001, J002, J003, J004, J008, J015) VALUES (%1, '%3年%4月1日', '%2', '王小明', '%2', '%2')")
              .arg(serial).arg(unit).arg(firstYear).arg(firstMonth));
    int number = 0;
    for (const auto& [code, year, month, amount] : items)
        t.sql(QStringLiteral("INSERT INTO house11 (K001, K002, K003, K004, K006, K007, K008, K009, K010, K011, K012, K013, K015) "
                             "VALUES (%1, %2, %3, %4, %5, '科目', '摘要', 1, %6, %6, 0, %6, '%7')")
                  .arg(serial).arg(++number).arg(year).arg(month).arg(code).arg(amount).arg(unit));
}

// The office's clock when the rows just written were written: their stored times (a payment's,
// a credit movement's, a unit payment's, a books entry's, and their taking back or void) become `day` at 10:00, as if
// the work had been done that day. Rows written just now carry today's real date, later than
// any day a test works in, so only they are touched.
inline void writtenOn(testing_support::TempDatabase& t, const QDate& day) {
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString stamp = day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:00:00");
    for (const auto& [table, column] : {std::pair{"billing_payments", "paid_at"}, {"billing_payments", "undone_at"},
                                        {"billing_credit", "moved_at"}, {"billing_credit", "undone_at"},
                                        {"billing_unit_payments", "paid_at"}, {"billing_unit_payments", "undone_at"},
                                        {"books_entries", "entered_at"}, {"books_entries", "voided_at"}})
        t.sql(QStringLiteral("UPDATE %1 SET %2 = '%3' WHERE %2 >= '%4'")
                  .arg(QLatin1String(table), QLatin1String(column), stamp, today));
}

inline void pay(engine::Database& db, int serial, const QString& amount, const QDate& day, const QString& method,
                const QString& collector = QStringLiteral("陳會計")) {
    billing::Payment p;
    p.amount = amount;
    p.date = day;
    p.method = method;
    p.collector = collector;
    if (method == QStringLiteral("支票")) {
        p.cheque = QStringLiteral("AB123");
        p.account = QStringLiteral("台銀 001");
    }
    billing::pay(db, serial, p);
}

inline books::EntryInput entry(const char* day, const char* category, const char* amount, const char* place,
                               const char* fund = "") {
    books::EntryInput in;
    in.day = QString::fromUtf8(day);
    in.category = QString::fromUtf8(category);
    in.amount = QString::fromUtf8(amount);
    in.place = QString::fromUtf8(place);
    in.fund = QString::fromUtf8(fund);
    return in;
}

inline books::EntryInput transfer(const char* day, const char* amount, const char* from, const char* to) {
    books::EntryInput in = entry(day, "", amount, from);
    in.toPlace = QString::fromUtf8(to);
    return in;
}

// The month. Openings on 114/12/31: 現金 10,000 and 台銀 50,000 (管理費), 公基專戶 200,000 (公共基金).
inline void writeJanuaryRows(testing_support::TempDatabase& t);
inline void writeJanuary(testing_support::TempDatabase& t) {
    try {
        writeJanuaryRows(t);
    } catch (const engine::Refusal& r) {
        FAIL() << "refused: " << r.text().toStdString();
    }
}
inline void writeJanuaryRows(testing_support::TempDatabase& t) {
    engine::Database& db = t.db();
    db.upgradeSchema();
    books::addPlace(db, "現金", "cash", "管理費", "10000", "114/12/31");
    books::addPlace(db, "台銀", "bank", "管理費", "50000", "114/12/31");
    books::addPlace(db, "公基專戶", "bank", "公共基金", "200000", "114/12/31");
    books::setFundOfCode(db, "4106", "公共基金");  // the office bills a 公共基金 item
    addBill(t, 1, "k1", {{4101, 115, 1, 2000}, {4106, 115, 1, 500}});
    addBill(t, 2, "k2", {{4101, 115, 1, 2000}, {4106, 115, 1, 500}});
    addBill(t, 3, "k3", {{4101, 115, 1, 2000}});
    addBill(t, 4, "k4", {{4101, 115, 1, 3000}});
    addBill(t, 5, "k5", {{4101, 114, 12, 1000}});
    // Each payment taken on its day (writtenOn: the office's clock then).
    const auto payOn = [&](int serial, const char* amount, const QDate& day, const char* method,
                           const QString& collector = QStringLiteral("陳會計")) {
        pay(db, serial, QString::fromUtf8(amount), day, QString::fromUtf8(method), collector);
        writtenOn(t, day);
    };
    payOn(5, "1000", {2025, 12, 28}, "現金");                        // December: opening of 管理費 and 現金
    payOn(1, "2500", {2026, 1, 10}, "現金");                         // 4101 2,000 + 4106 500 into 現金
    payOn(2, "1500", {2026, 1, 15}, "匯款", QStringLiteral("林出納"));  // 4101 1,500 into 台銀
    payOn(2, "1000", {2026, 1, 20}, "支票");                         // 4101 500 + 4106 500 into 台銀
    payOn(3, "2000", {2026, 1, 12}, "現金");
    billing::unpay(db, 3);                                            // taken back the same day: counts nowhere
    writtenOn(t, {2026, 1, 12});
    payOn(4, "3000", {2026, 2, 3}, "現金");                          // February: still owed at January's end
    // Unit k6 pays 1,500 on a bill of 1,000: 4101 1,000 and 500 of credit (預收款) into 現金; 200 of
    // it is refunded from 現金, 300 held at the month's end.
    addBill(t, 6, "k6", {{4101, 115, 1, 1000}});
    billing::Payment unit;
    unit.amount = QStringLiteral("1500");
    unit.date = {2026, 1, 22};
    unit.collector = QStringLiteral("陳會計");
    billing::payUnit(db, QStringLiteral("k6"), unit, true);
    writtenOn(t, unit.date);
    billing::refundCredit(db, QStringLiteral("k6"), QStringLiteral("200"), {2026, 1, 27}, QStringLiteral("住戶要求退還"));
    writtenOn(t, {2026, 1, 27});
    books::addExpense(db, entry("115/01/05", "清潔", "8000", "台銀"));
    books::addExpense(db, entry("115/01/18", "修繕", "30000", "公基專戶"));  // fund from its place: 公共基金
    books::addExpense(db, entry("115/01/25", "雜支", "300", "現金"));
    const books::Entry voided = books::addExpense(db, entry("115/01/26", "保全", "5000", "台銀"));
    books::voidEntry(db, voided.voucher, "重複登錄");
    books::addIncome(db, entry("115/01/31", "利息", "120", "公基專戶"));
    books::addTransfer(db, transfer("115/01/28", "2000", "現金", "台銀"));       // within 管理費
    books::addTransfer(db, transfer("115/01/29", "500", "台銀", "公基專戶"));    // 管理費 to 公共基金
    writtenOn(t, {2026, 1, 31});  // the entries written up by the month's end
}

}  // namespace books_test
