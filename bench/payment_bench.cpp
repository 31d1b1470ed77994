// A payment stored through the billing room beside raw SQLite running the very statements the
// payment ran. 20,000 bills of three items; 1,000 payments each side, each settling two items.
//
// Ours: 1,000 payments through billing::pay (each one transaction: the bill and its items read,
// every item and the bill written only while they still hold what was read, the payment's rows,
// the change-log entries), wall time. Then the file is copied as it stands and 1,000 more
// payments are made with SQLite's trace on (statement_trace.h); the raw side replays exactly
// those statements, with their values, on the copy (its own connection, WAL, synchronous FULL,
// the program's page cache): the same reads, the same compare-and-set updates (which find the
// values they expect, since the copy holds what the file held before those payments), the same
// inserts and log entries, the same BEGIN IMMEDIATE and COMMIT. Best of three rounds of each.

#include "bench_summary.h"
#include "statement_trace.h"

#include "billing/payments.h"
#include "data/tables.h"
#include "engine/database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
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

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/pay.sqlite"), copy = dir.path() + QStringLiteral("/raw.sqlite");
    const engine::Location where{engine::Location::Backend::Sqlite, file};
    engine::Database::create(where, data::schema(), fill);
    billing::Payment p;
    p.amount = QStringLiteral("1500");
    p.date = QDate(2026, 1, 20);
    p.collector = QStringLiteral("陳");
    p.desk = QStringLiteral("bench");
    constexpr int kRounds = 3;
    double ours = -1, raw = -1;
    int serial = 1;
    for (int round = 0; round < kRounds; ++round) {
        auto db = engine::Database::open(where, data::schema());
        billing::pay(*db, kBills - round, p);  // warm: statements prepared, schema read
        QElapsedTimer timer;
        timer.start();
        for (int n = 0; n < kPayments; ++n)
            billing::pay(*db, serial++, p);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        ours = ours < 0 ? ms : std::min(ours, ms);
        db.reset();  // the last connection: the file holds everything
        QFile::remove(copy);
        if (!QFile::copy(file, copy)) {
            std::fprintf(stderr, "cannot copy the database\n");
            return 1;
        }
        db = engine::Database::open(where, data::schema());
        const bench::Recording rec = bench::record(kPayments, [&](int) { billing::pay(*db, serial++, p); });
        db.reset();
        bench::RawConnection rawSide(copy);
        timer.restart();
        for (const auto& run : rec.runs)
            rawSide.replay(run);
        const double rawMs = double(timer.nsecsElapsed()) / 1e6;
        raw = raw < 0 ? rawMs : std::min(raw, rawMs);
        if (round == 0)
            std::printf("a payment runs %zu statements\n", rec.statementsPerRun());
    }
    std::printf("\nSummary (best of %d rounds, wall time):\n", kRounds);
    bench::printFigure("payment", kBills, ours / kPayments, raw / kPayments, 2.0);
    return 0;
}
