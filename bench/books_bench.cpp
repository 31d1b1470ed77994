// A month's statement of the committee's books over a 10,000-unit community with a year of
// payments (a bill of one item a month for every unit, eleven of twelve paid, by cash or
// transfer; one in 2,000 stored in the month after, one in 2,000 taken back then) and 5,000
// expenses, beside raw SQLite's queries for the same totals.
//
// Ours: books::monthStatement (places, settings, every payment summed by day, method and
// account, every entry read, the arrears list at the month's end), wall time.
// Raw: the least SQLite needs for the same figures on its own connection: the payments summed
// by day (with the days they were stored and taken back), method and account, the entries summed by kind, place, fund, category and day, the
// places' openings, and the outstanding items with their bills' due dates; the figures then added
// up in C++.
// Best of five rounds of each. Targets: under 100 ms, and within 2x raw.

#include "bench_summary.h"

#include "billing/arrears.h"
#include "billing/takings.h"
#include "books/entries.h"
#include "books/places.h"
#include "books/statement.h"
#include "data/tables.h"
#include "engine/database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <sqlite3.h>

namespace {

constexpr int kUnits = 10000;
constexpr int kExpenses = 5000;

QString rocDay(int year, int month, int day) { return QStringLiteral("%1年%2月%3日").arg(year).arg(month).arg(day); }

void fill(engine::Database& db) {
    engine::Transaction tx(db);
    engine::Statement& bill = db.statement(QStringLiteral("INSERT INTO house10 (J001, J003, J015) VALUES (?, ?, ?)"));
    engine::Statement& item = db.statement(QStringLiteral(
        "INSERT INTO house11 (K001, K002, K003, K004, K006, K007, K010, K011, K012, K013, K014, K005, K015) "
        "VALUES (?, 1, 115, ?, 4101, '管理費', 2000, 2000, ?, ?, ?, ?, ?)"));
    engine::Statement& payment = db.statement(QStringLiteral(
        "INSERT INTO billing_payments (serial, sequence, paid_at, paid_on, amount, method, collector, desk, undone_at) "
        "VALUES (?, 1, ?, ?, 2000, ?, '陳', 'bench', ?)"));
    engine::Statement& share = db.statement(QStringLiteral(
        "INSERT INTO billing_payment_items (payment, item, item_number, amount, paid_before, outstanding_before, mark_after) "
        "VALUES (?, ?, 1, 2000, 0, 2000, '沖')"));
    int serial = 0;
    for (int month = 1; month <= 12; ++month)
        for (int unit = 1; unit <= kUnits; ++unit) {
            ++serial;
            const QString key = QStringLiteral("k%1").arg(unit);
            const bool paid = (unit + month) % 12 != 0;
            const QString day = rocDay(115, month, 1 + unit % 28);
            bill.bind(0, serial);
            bill.bind(1, QStringLiteral("A-%1").arg(unit));
            bill.bind(2, key);
            db.exec(bill);
            bill.finish();
            item.bind(0, serial);
            item.bind(1, month);
            item.bind(2, paid ? 2000 : 0);
            item.bind(3, paid ? 0 : 2000);
            item.bind(4, paid ? QStringLiteral("沖") : QString());
            item.bind(5, paid ? day : QString());
            item.bind(6, key);
            db.exec(item);
            const qint64 itemId = item.insertedRowId();
            item.finish();
            if (!paid)
                continue;
            payment.bind(0, serial);
            // Stored on the day it was paid, as at the counter; one in 2,000 stored in the next
            // month (dated back), and one in 2,000 taken back in the next month.
            const QDate paidDay(2026, month, 1 + unit % 28);
            const QString stamp = QStringLiteral(" 10:00:00");
            payment.bind(1, (serial % 2000 == 7 ? paidDay.addMonths(1) : paidDay).toString(QStringLiteral("yyyy-MM-dd")) + stamp);
            payment.bind(2, day);
            payment.bind(3, unit % 3 ? QStringLiteral("現金") : QStringLiteral("匯款"));
            payment.bind(4, serial % 2000 == 1007 ? paidDay.addMonths(1).toString(QStringLiteral("yyyy-MM-dd")) + stamp : QString());
            db.exec(payment);
            const qint64 paymentId = payment.insertedRowId();
            payment.finish();
            share.bind(0, paymentId);
            share.bind(1, itemId);
            db.exec(share);
            share.finish();
        }
    db.changeLog().setEnabled(false);
    books::addPlace(db, QStringLiteral("現金"), QStringLiteral("cash"), QStringLiteral("管理費"), QStringLiteral("50000"), QStringLiteral("114/12/31"));
    books::addPlace(db, QStringLiteral("台銀"), QStringLiteral("bank"), QStringLiteral("管理費"), QStringLiteral("800000"), QStringLiteral("114/12/31"));
    books::addPlace(db, QStringLiteral("公基專戶"), QStringLiteral("bank"), QStringLiteral("公共基金"), QStringLiteral("3000000"), QStringLiteral("114/12/31"));
    const QStringList categories{QStringLiteral("清潔"), QStringLiteral("保全"), QStringLiteral("電梯保養"), QStringLiteral("水電費"),
                                 QStringLiteral("修繕"), QStringLiteral("雜支")};
    for (int n = 0; n < kExpenses; ++n) {
        books::EntryInput in;
        in.day = QStringLiteral("115/%1/%2").arg(1 + n % 12).arg(1 + n % 28);
        in.category = categories[n % 6];
        in.amount = QString::number(100 + n % 900);
        in.place = n % 10 == 0 ? QStringLiteral("公基專戶") : QStringLiteral("台銀");
        in.desk = QStringLiteral("bench");
        in.force = true;  // no balance question while filling
        books::addExpense(db, in);
    }
    tx.commit();
}

// The raw side: the same totals from the least SQL, added up in C++.
struct RawTotals {
    std::map<std::pair<std::string, std::string>, long long> byPlace;  // (place or method, before/in) -> sum
    long long arrears = 0;
};

long long rawStatement(sqlite3* db) {
    long long check = 0;
    auto each = [&](const char* sql, int columns) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "raw: %s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Every text read once (the day, method, account), every sum added.
            for (int c = 0; c < columns - 1; ++c)
                check += sqlite3_column_bytes(st, c);
            check += sqlite3_column_int64(st, columns - 1);
        }
        sqlite3_finalize(st);
    };
    // The payments by the day they count on: their day, the days they were stored and taken back.
    each("SELECT p.paid_on, substr(p.paid_at, 1, 10), substr(COALESCE(p.undone_at, ''), 1, 10), p.method, h.K006, h.K003, h.K004, "
         "SUM(i.amount) FROM billing_payment_items i "
         "JOIN billing_payments p ON p.rid = i.payment JOIN house11 h ON h.rid = i.item "
         "GROUP BY p.paid_on, substr(p.paid_at, 1, 10), substr(COALESCE(p.undone_at, ''), 1, 10), p.method, h.K006, h.K003, h.K004", 8);
    each("SELECT kind, place, to_place, fund, category, day, SUM(amount) FROM books_entries WHERE COALESCE(voided_at, '') = '' "
         "GROUP BY kind, place, to_place, fund, category, day", 7);
    each("SELECT name, fund, opening_on, opening FROM books_places", 4);
    // Arrears as the bill model counts them: the open items with their bill's due date.
    each("SELECT b.J014, h.K003, h.K004, h.K013 FROM house11 h JOIN house10 b ON b.J001 = h.K001 "
         "WHERE h.K013 > 0 AND COALESCE(h.K014, '') = ''", 4);
    return check;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/books.sqlite");
    const engine::Location where{engine::Location::Backend::Sqlite, file};
    QElapsedTimer timer;
    timer.start();
    engine::Database::create(where, data::schema(), fill);
    std::printf("filled %d units x 12 months and %d expenses in %.1f s\n", kUnits, kExpenses, double(timer.elapsed()) / 1e3);
    constexpr int kRounds = 5;
    double ours = -1, raw = -1;
    qint64 closing = 0;
    {
        auto db = engine::Database::open(where, data::schema());
        books::monthStatement(*db, {115, 6});  // warm: statements prepared, pages cached
        for (int round = 0; round < kRounds; ++round) {
            timer.restart();
            const books::Statement s = books::monthStatement(*db, {115, 6});
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            ours = ours < 0 ? ms : std::min(ours, ms);
            closing = s.funds[0].closing + s.funds[1].closing;
            if (round == 0) {
                // Where the time goes: the payments' sums and the arrears total, each alone.
                QElapsedTimer part;
                part.start();
                billing::takenByDay(*db);
                const double taken = double(part.nsecsElapsed()) / 1e6;
                part.restart();
                billing::arrearsTotal(*db, QDate(2026, 7, 1));
                std::printf("parts: payments summed %.1f ms, arrears total %.1f ms\n", taken, double(part.nsecsElapsed()) / 1e6);
            }
            if (round == 0)
                std::printf("115/06: closing %lld, arrears %lld, reconciliation %lld\n", (long long)closing,
                            (long long)s.arrears, (long long)s.reconciliation);
        }
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    rawStatement(db);  // warm
    for (int round = 0; round < kRounds; ++round) {
        timer.restart();
        rawStatement(db);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        raw = raw < 0 ? ms : std::min(raw, ms);
    }
    sqlite3_close(db);
    std::printf("\nSummary (best of %d rounds, wall time):\n", kRounds);
    bench::printFigure("statement", kUnits, ours, raw, 2.0);
    std::printf("statement at %d units: ours %.3f ms (target 100 ms): %s\n", kUnits, ours, ours < 100 ? "met" : "missed");
    return 0;
}
