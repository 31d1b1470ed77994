// The change log's two measures that are not a store (house_bench measures the store):
//
//   unit_log:  opening the change-log window 異動紀錄 for one unit with 1,000,000 entries in the
//              log (10,000 units, 100 entries each, interleaved as a year of work writes them),
//              against raw SQLite running the very statements the window ran (statement_trace.h:
//              recorded with SQLite's trace after ours' timed runs, replayed on a raw connection
//              with the same page cache and the same values). Targets: the statements within 3×
//              raw, the opening under one frame (16.7 ms) in wall time.
//   growth:    the file after a year of a 1,000-unit office's typical changes, with the log and
//              without it (the same changes, made through the engine, in two copies of the same
//              demo community). The year is modelled as: 100 owners changing three fields,
//              600 residents' telephone changes, 300 residents moving out (deleted) and 300 moving
//              in (new rows of eight fields), 150 parking rows changing tenant, telephone and plate,
//              50 fee settings and 50 unit statuses changed, and 12 monthly bill runs written as
//              one summary entry each. Both files are vacuumed before they are measured.
//              Target: the log adds at most 30 %.

#include "bench_summary.h"
#include "statement_trace.h"

#include "data/row_writer.h"
#include "data/tables.h"
#include "engine/changelog.h"
#include "engine/database.h"
#include "engine/dataset.h"
#include "history/logmodel.h"
#include "history/uchangelog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int kEntries = 1000000, kUnits = 10000;

QString unitKey(int u) { return QStringLiteral("2004%1").arg(u, 10, 10, QLatin1Char('0')); }

struct BigLog {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<engine::Database> db;
    BigLog() {
        path = dir.filePath(QStringLiteral("big.sqlite"));
        engine::Database::create({engine::Location::Backend::Sqlite, path}, data::schema());
        sqlite3* raw = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &raw);
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw,
                           "INSERT INTO change_log (at_utc, host, os_user, program, table_name, unit_key, row_id, action, changes) "
                           "VALUES ('2026-05-01 09:00:00', '櫃台', 'clerk', 'dalou 0.1', 'house3', ?, ?, '修改', "
                           "'[[\"C008\",\"0911-111111\",\"0922-222222\"]]')",
                           -1, &st, nullptr);
        for (int i = 0; i < kEntries; ++i) {
            const QByteArray key = unitKey(i % kUnits).toUtf8();
            sqlite3_bind_text(st, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 2, i % 30000 + 1);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        db = engine::Database::open({engine::Location::Backend::Sqlite, path}, data::schema());
    }
};

BigLog& bigLog() {
    static BigLog log;
    return log;
}

void unitLogOurs(benchmark::State& state) {
    BigLog& b = bigLog();
    int u = 0, rows = 0;
    auto open = [&](int) {
        history::Tchangelog w(*b.db, unitKey(u++ % kUnits));
        rows += w.model()->rowCount();
    };
    for (auto _ : state)
        open(0);
    if (rows != 100 * int(state.iterations()))
        state.SkipWithError("the window did not show the unit's 100 entries");
    bench::recordings().keep("unit_log", bench::record(16, open));
}

void unitLogRaw(benchmark::State& state) {
    static bench::RawConnection raw(bigLog().path);
    bench::replayRecorded(state, raw, "unit_log");
}

// A year of typical changes (see the top of this file) through the engine.
void aYearOfChanges(engine::Database& db) {
    engine::Transaction tx(db);
    auto stores = [&](const char* table, int count, int step, const std::vector<std::pair<const char*, QString>>& values) {
        engine::Dataset d(db, QString::fromLatin1(table));
        d.open();
        for (int i = 0; i < count; ++i) {
            d.moveTo((i * step) % d.rowCount());
            d.edit();
            for (const auto& [field, value] : values)
                d.setText(field, value + QString::number(i));
            d.post();
        }
    };
    stores("house2.DB", 100, 7, {{"B002", QStringLiteral("新屋主")}, {"B003", QStringLiteral("A1234")}, {"B007", QStringLiteral("02-2")}});
    stores("house3.DB", 600, 3, {{"C008", QStringLiteral("0912-3")}});
    stores("house5.DB", 150, 5, {{"E011", QStringLiteral("承租人")}, {"E012", QStringLiteral("0933-")}, {"E013", QStringLiteral("ABC-")}});
    stores("house4.DB", 50, 11, {{"D009", QString()}});
    stores("house1.DB", 50, 13, {{"A006", QString()}});
    engine::Dataset residents(db, QStringLiteral("house3.DB"));
    residents.open();
    for (int i = 0; i < 300; ++i) {
        residents.moveTo((i * 9) % residents.rowCount());
        const QString unit = residents.text(QStringLiteral("C001"));
        residents.remove();
        residents.append();
        const std::pair<const char*, QString> moveIn[] = {
            {"C001", unit}, {"C002", QStringLiteral("新住戶%1").arg(i)}, {"C003", QStringLiteral("A1%1").arg(i, 8, 10, QLatin1Char('0'))},
            {"C004", QStringLiteral("女")}, {"C005", QStringLiteral("承租")}, {"C006", QStringLiteral("115年3月1日")},
            {"C008", QStringLiteral("0955-%1").arg(i)}, {"C009", QStringLiteral("台北市中正路%1號").arg(i)}};
        for (const auto& [field, value] : moveIn)
            residents.setText(field, value);
        residents.post();
    }
    for (int month = 1; month <= 12; ++month)
        db.changeLog().summary(QStringLiteral("帳單"), QStringLiteral("115年%1月帳單 1000 戶").arg(month));
    tx.commit();
}

qint64 vacuumedSize(const QString& path) {
    sqlite3* raw = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &raw);
    sqlite3_exec(raw, "PRAGMA wal_checkpoint(TRUNCATE); VACUUM;", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    return QFileInfo(path).size();
}

void printGrowth() {
    QTemporaryDir dir;
    qint64 size[2] = {0, 0};
    int entries = 0;
    for (int withLog = 0; withLog < 2; ++withLog) {
        const QString path = dir.filePath(QStringLiteral("year%1.sqlite").arg(withLog));
        const engine::Location at{engine::Location::Backend::Sqlite, path};
        engine::Database::create(at, data::schema(), [](engine::Database& db) {
            db.changeLog().setEnabled(false);  // the demo's own entry is not a year's change
            data::writeDemoCommunity(db, 1000, [](int, int) {});
        });
        {
            std::unique_ptr<engine::Database> db = engine::Database::open(at, data::schema());
            db->changeLog().setEnabled(withLog == 1);
            aYearOfChanges(*db);
        }
        size[withLog] = vacuumedSize(path);
        if (withLog) {
            sqlite3* raw = nullptr;
            sqlite3_open(QFile::encodeName(path).constData(), &raw);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(raw, "SELECT count(*) FROM change_log", -1, &st, nullptr);
            if (sqlite3_step(st) == SQLITE_ROW)
                entries = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
            sqlite3_close(raw);
        }
    }
    const double growth = 100.0 * double(size[1] - size[0]) / double(size[0]);
    std::printf("the file after a year of a 1000-unit office's changes: %lld bytes without the log, %lld with it "
                "(%d entries): +%.1f %% (target 30 %%): %s\n",
                (long long)size[0], (long long)size[1], entries, growth, growth <= 30.0 ? "met" : "missed");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("unit_log/ours", unitLogOurs)->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("min", bench::smallest);
    benchmark::RegisterBenchmark("unit_log/raw", unitLogRaw)->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("min", bench::smallest);
    return bench::runWithSummary(argc, argv, [](const std::map<std::string, double>&) {
        const bench::Recording* rec = bench::recordings().find("unit_log");
        bench::printWindowFigure("one unit's change log opened, 1000000 entries,", kUnits, rec ? rec->storageMs() : -1.0,
                                 bench::bestWallMs("unit_log/raw"), 3.0, bench::bestWallMs("unit_log/ours"),
                                 bench::bestCpuMs("unit_log/ours"));
        printGrowth();
    });
}
