// A payment stored through the billing room beside raw SQLite doing the same work on the same
// file: read the bill and its items by serial, write the items it settles, the bill's method and
// collector, the payment's row and one row per item, in one transaction each (WAL, synchronous
// FULL, as the program's files are). 20,000 bills of three items; 1,000 payments each side, each
// settling two items. Prints the milliseconds per payment of each and the ratio.

#include "billing/payments.h"
#include "data/tables.h"
#include "engine/database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Builds a temporary database, then times the same payment through the program's own code and
// through hand-written SQL. main has fill load the bills, makes one unmeasured payment, times
// billing::pay, closes that connection and hands the file to rawPayments. The two sides work on
// different bills, so each one meets items that are still fully owed. Both clocks cover only the
// payment loops, not the loading or opening.
constexpr int kBills = 20000;
// The runs use serials 1 to 1000 and 1001 to 2000, and the warm-up uses serial 20000. Keep twice
// this number below kBills, or the runs would reach the warm-up bill or serials that don't exist.
constexpr int kPayments = 1000;

// Passed to Database::create as its filling step. One transaction covers all 80,000 rows, so the
// load doesn't pay for a commit per row.
void fill(engine::Database& db) {
    engine::Transaction tx(db);
    engine::Statement& bill = db.statement(QStringLiteral("INSERT INTO house10 (J001, J003, J015) VALUES (?, ?, ?)"));
    engine::Statement& item = db.statement(QStringLiteral(
        "INSERT INTO house11 (K001, K002, K003, K004, K007, K010, K011, K012, K013, K015) VALUES (?, ?, 115, ?, '管理費', 1000, 1000, 0, 1000, ?)"));
    for (int s = 1; s <= kBills; ++s) {
        const QString key = QStringLiteral("k%1").arg(s);
        bill.bind(0, s);
        bill.bind(1, QStringLiteral("A-%1").arg(s));
        bill.bind(2, key);
        db.exec(bill);
        bill.finish();
        // Each item starts with 0 in K012 and 1000 in K013, the two values a payment moves. K003
        // is the same everywhere, so K004 decides the settling order: 1, 2, 3.
        for (int n = 1; n <= 3; ++n) {
            item.bind(0, s);
            item.bind(1, n);
            item.bind(2, n);
            item.bind(3, key);
            db.exec(item);
            item.finish();
        }
    }
    tx.commit();
}

// A step reports success as ROW or DONE and an exec as OK, so all three pass; anything else ends
// the benchmark, since timings after a failed statement would mean nothing.
void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// The same payment (1500 on a bill of three items of 1000) written by hand.
double rawPayments(const QString& file, int firstSerial) {
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    // synchronous belongs to the connection and isn't stored in the file, so it has to be set
    // again here for equal durability.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_stmt *bill, *items, *setItem, *setBill, *payment, *line;
    sqlite3_prepare_v2(db, "SELECT rid, J010, J011 FROM house10 WHERE J001 = ?", -1, &bill, nullptr);
    sqlite3_prepare_v2(db, "SELECT rid, K002, K012, K013, K014, K005 FROM house11 WHERE K001 = ? ORDER BY K003, K004, K002", -1, &items, nullptr);
    sqlite3_prepare_v2(db, "UPDATE house11 SET K012 = ?, K013 = ?, K014 = ?, K005 = ? WHERE rid = ?", -1, &setItem, nullptr);
    sqlite3_prepare_v2(db, "UPDATE house10 SET J010 = ?, J011 = ? WHERE rid = ?", -1, &setBill, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO billing_payments (serial, sequence, paid_at, paid_on, amount, method, collector, desk) "
                           "VALUES (?, 1, '2026-01-20 10:00:00', '115年1月20日', 1500, '現金', '陳', 'bench')", -1, &payment, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO billing_payment_items (payment, item, item_number, amount, paid_before, outstanding_before, "
                           "mark_after, settled_on_after) VALUES (?, ?, ?, ?, ?, ?, ?, ?)", -1, &line, nullptr);
    QElapsedTimer timer;
    timer.start();
    for (int s = firstSerial; s < firstSerial + kPayments; ++s) {
        // Takes the write lock before the first read, so the transaction never has to upgrade from
        // reader to writer halfway.
        check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
        sqlite3_bind_int(bill, 1, s);
        check(sqlite3_step(bill), db);
        const sqlite3_int64 billRow = sqlite3_column_int64(bill, 0);
        sqlite3_reset(bill);
        sqlite3_bind_int(payment, 1, s);
        check(sqlite3_step(payment), db);
        sqlite3_reset(payment);
        // Must be read before the item rows are inserted, because each of those inserts replaces
        // the last rowid.
        const sqlite3_int64 paymentRow = sqlite3_last_insert_rowid(db);
        sqlite3_bind_int(items, 1, s);
        int left = 1500;
        // With 1500, the first item takes 1000 and closes, the second takes 500 and still owes
        // 500, and the third is never fetched. The updates leave the filter and sort columns
        // alone, so they don't disturb this running SELECT.
        while (left > 0 && sqlite3_step(items) == SQLITE_ROW) {
            const sqlite3_int64 row = sqlite3_column_int64(items, 0);
            const int number = sqlite3_column_int(items, 1), paid = sqlite3_column_int(items, 2), owed = sqlite3_column_int(items, 3);
            const int take = std::min(left, owed);
            left -= take;
            const bool closed = take == owed;
            sqlite3_bind_int(setItem, 1, paid + take);
            sqlite3_bind_int(setItem, 2, owed - take);
            if (closed) {
                sqlite3_bind_text(setItem, 3, "沖", -1, SQLITE_STATIC);
                sqlite3_bind_text(setItem, 4, "115年1月20日", -1, SQLITE_STATIC);
            } else {
                // Bindings survive sqlite3_reset; without these nulls a part-paid item would
                // inherit the mark and date of the item closed before it.
                sqlite3_bind_null(setItem, 3);
                sqlite3_bind_null(setItem, 4);
            }
            sqlite3_bind_int64(setItem, 5, row);
            check(sqlite3_step(setItem), db);
            sqlite3_reset(setItem);
            const sqlite3_int64 values[] = {paymentRow, row, number, take, paid, owed};
            for (int i = 0; i < 6; ++i)
                sqlite3_bind_int64(line, i + 1, values[i]);
            sqlite3_bind_text(line, 7, closed ? "沖" : "", -1, SQLITE_STATIC);
            sqlite3_bind_text(line, 8, closed ? "115年1月20日" : "", -1, SQLITE_STATIC);
            check(sqlite3_step(line), db);
            sqlite3_reset(line);
        }
        // The loop usually stops before the SELECT is exhausted, and a statement still in progress
        // can't take the next serial.
        sqlite3_reset(items);
        sqlite3_bind_text(setBill, 1, "現金", -1, SQLITE_STATIC);
        sqlite3_bind_text(setBill, 2, "陳", -1, SQLITE_STATIC);
        sqlite3_bind_int64(setBill, 3, billRow);
        check(sqlite3_step(setBill), db);
        sqlite3_reset(setBill);
        // The commit lies inside the timed loop, so the disk sync that FULL demands counts in
        // every payment.
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    for (sqlite3_stmt* st : {bill, items, setItem, setBill, payment, line})
        sqlite3_finalize(st);
    sqlite3_close(db);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/pay.sqlite");
    const engine::Location where{engine::Location::Backend::Sqlite, file};
    engine::Database::create(where, data::schema(), fill);
    auto db = engine::Database::open(where, data::schema());
    billing::Payment p;
    p.amount = QStringLiteral("1500");
    p.date = QDate(2026, 1, 20);
    p.collector = QStringLiteral("陳");
    p.desk = QStringLiteral("bench");
    billing::pay(*db, kBills, p);  // warm: statements prepared, schema read
    QElapsedTimer timer;
    timer.start();
    for (int s = 1; s <= kPayments; ++s)
        billing::pay(*db, s, p);
    const double ours = double(timer.nsecsElapsed()) / 1e6;
    // Closes the program's connection before the raw side opens the file, so the two never compete
    // for it.
    db.reset();
    const double raw = rawPayments(file, kPayments + 1);
    std::printf("payments of %d bills (3 items each), %d each side\n", kBills, kPayments);
    std::printf("ours  %.3f ms per payment\nraw   %.3f ms per payment\nratio %.2f (target <= 2)\n", ours / kPayments,
                raw / kPayments, ours / raw);
    return 0;
}
