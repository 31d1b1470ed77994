// A bank's payment file of 20,000 lines read back against 20,000 units, beside raw SQLite running
// the very statements it ran. Every unit has one open bill of three items and its own virtual
// account; each line pays one unit's bill in full.
//
// Ours: the file previewed and posted through the billing room (read through the csv layout,
// matched, then posted in one transaction: matched again inside it, a payment per bill through
// the payment rules, every line remembered, the change-log entries), wall time. Then the same
// file is reconciled on a copy of the database as it was, with SQLite's trace on
// (statement_trace.h); the raw side replays exactly those statements, with their values, on a
// second copy: the same reads and matching, the same writes. Best of three rounds of each.
// Targets: at least 5,000 lines a second, and within 2× raw.

#include "bench_summary.h"
#include "statement_trace.h"

#include "billing/accounts.h"
#include "billing/reconcile.h"
#include "billing/settings.h"
#include "data/tables.h"
#include "engine/database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kUnits = 20000;

void fill(engine::Database& db) {
    engine::Transaction tx(db);
    engine::Statement& unit = db.statement(QStringLiteral("INSERT INTO house1 (A001, A005) VALUES (?, ?)"));
    engine::Statement& bill = db.statement(QStringLiteral("INSERT INTO house10 (J001, J003, J014, J015) VALUES (?, ?, '115年1月31日', ?)"));
    engine::Statement& item = db.statement(QStringLiteral(
        "INSERT INTO house11 (K001, K002, K003, K004, K007, K010, K011, K012, K013, K015) VALUES (?, ?, 115, 1, '管理費', 1000, 1000, 0, 1000, ?)"));
    for (int s = 1; s <= kUnits; ++s) {
        const QString key = QStringLiteral("k%1").arg(s, 6, 10, QChar(u'0'));
        unit.bind(0, key);
        unit.bind(1, QStringLiteral("A-%1").arg(s));
        db.exec(unit);
        unit.finish();
        bill.bind(0, s);
        bill.bind(1, QStringLiteral("A-%1").arg(s));
        bill.bind(2, key);
        db.exec(bill);
        bill.finish();
        for (int n = 1; n <= 3; ++n) {
            item.bind(0, s);
            item.bind(1, n);
            item.bind(2, key);
            db.exec(item);
            item.finish();
        }
    }
    tx.commit();
}

bool copyFile(const QString& from, const QString& to) {
    QFile::remove(to);
    return QFile::copy(from, to);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString pristine = dir.path() + QStringLiteral("/pristine.sqlite");
    const QString file = dir.path() + QStringLiteral("/ours.sqlite"), traced = dir.path() + QStringLiteral("/traced.sqlite"),
                  copy = dir.path() + QStringLiteral("/raw.sqlite");
    const auto at = [](const QString& path) { return engine::Location{engine::Location::Backend::Sqlite, path}; };
    engine::Database::create(at(pristine), data::schema(), fill);
    QByteArray csv = "入帳日期,帳號,金額\n";
    {
        auto db = engine::Database::open(at(pristine), data::schema());
        for (const auto& [key, value] : {std::pair{"va-code", "12345"}, {"va-check", "mod11"}})
            billing::setSetting(*db, QString::fromLatin1(key), QString::fromLatin1(value));
        for (const billing::UnitAccount& a : billing::unitAccounts(*db))
            csv += "2026/01/20," + a.account.toLatin1() + ",3000\n";
    }
    const billing::FileLayout layout = billing::loadLayout(QStringLiteral("csv"));
    const auto reconcile = [&](engine::Database& db) {
        QElapsedTimer t;
        t.start();
        const billing::ReconcilePreview p = billing::previewReconcileBytes(db, csv, QStringLiteral("bench.csv"), layout);
        if (qEnvironmentVariableIsSet("DALOU_BENCH_SPLIT"))
            std::printf("preview %.0f ms\n", double(t.nsecsElapsed()) / 1e6);
        const billing::ReconcilePosted posted = billing::postReconcile(db, csv, p, layout, false);
        if (posted.lines != kUnits)
            throw std::runtime_error("not every line was posted");
    };
    constexpr int kRounds = 3;
    double ours = -1, raw = -1;
    for (int round = 0; round < kRounds; ++round) {
        if (!copyFile(pristine, file) || !copyFile(pristine, traced) || !copyFile(pristine, copy)) {
            std::fprintf(stderr, "cannot copy the database\n");
            return 1;
        }
        {
            auto db = engine::Database::open(at(file), data::schema());
            db->upgradeSchema();
            QElapsedTimer timer;
            timer.start();
            reconcile(*db);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            ours = ours < 0 ? ms : std::min(ours, ms);
        }
        auto db = engine::Database::open(at(traced), data::schema());
        db->upgradeSchema();
        const bench::Recording rec = bench::record(1, [&](int) { reconcile(*db); });
        db.reset();
        bench::RawConnection rawSide(copy);
        QElapsedTimer timer;
        timer.start();
        for (const auto& run : rec.runs)
            rawSide.replay(run);
        const double rawMs = double(timer.nsecsElapsed()) / 1e6;
        raw = raw < 0 ? rawMs : std::min(raw, rawMs);
        if (round == 0)
            std::printf("reconciling the file runs %zu statements\n", rec.statementsPerRun());
    }
    std::printf("\nSummary (best of %d rounds, wall time): %.0f lines/s (target >= 5000): %s\n", kRounds,
                kUnits / (ours / 1000), kUnits / (ours / 1000) >= 5000 ? "met" : "missed");
    bench::printFigure("reconcile", kUnits, ours, raw, 2.0);
    return 0;
}
