// A month's bills at 20k and 100k units (a fee row each, 70% by area, a parking row for every
// second unit), and at 100k with one unit in ten holding credit; the program's resident memory while billing 100k units; and the arrears list of
// 100k units with 12 months billed, with 5 % of the units owing and with every item open.
//
// The raw side of a month's bills runs the very statements billing ran (statement_trace.h: the
// month billed once more on a fresh copy with SQLite's trace on, outside the timing), with their
// values, on another fresh copy: the same reads of the units, owners, fee and parking rows, the
// same lock, the same receipts, items, billed-from records and summary log entry, in the same
// one transaction. What it leaves out is the program's own arithmetic and text (an area times a
// rate, a month's name), nanoseconds an item. The raw side of the arrears list is one SQL
// statement giving the same sums with the unit, owner and due date, over the index of open items. Wall time, best of the repetitions.
//
//   build-bench/bench/billing_bench --benchmark_repetitions=3 --benchmark_display_aggregates_only=true
//
// With DALOU_BENCH_FIXTURES=DIR the communities and the billed year are kept in DIR and reused
// by later runs (billing twelve months of 100k units takes minutes).

#include "bench_summary.h"
#include "proc_status.h"
#include "statement_trace.h"

#include "billing/arrears.h"
#include "billing/monthbills.h"
#include "billing/settings.h"
#include "data/row_writer.h"
#include "data/tables.h"
#include "engine/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstring>
#include <map>

namespace {

const engine::Location at(const QString& path) { return {engine::Location::Backend::Sqlite, path}; }

QTemporaryDir& scratch() {
    static QTemporaryDir dir;
    return dir;
}

// With DALOU_BENCH_FIXTURES=DIR the communities and the billed years are kept there, built the
// first time and reused by later runs (twelve months of 100k units take minutes to bill); their
// names carry the schema's version (a file of an earlier one would be upgraded inside the timed
// runs) and a number that changes when what they hold changes. Copies for single runs always go
// to a temporary folder.
constexpr int kFixtureVersion = 1;

QString kept(const QString& name) {
    const QString dir = qEnvironmentVariable("DALOU_BENCH_FIXTURES");
    if (dir.isEmpty())
        return scratch().filePath(name);
    QDir().mkpath(dir);
    return QStringLiteral("%1/billing-v%2-s%3-%4").arg(dir).arg(kFixtureVersion).arg(data::schema().version()).arg(name);
}

// Where a fixture is made before it is kept: a fresh name, without the files of an earlier one.
QString makingPath() {
    const QString path = scratch().filePath(QStringLiteral("making.sqlite"));
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    return path;
}

// Moves a fixture made at `made` to where it is kept (a run stopped halfway leaves no fixture).
void keep(const QString& made, const QString& path) {
    if (made != path)
        QFile::rename(made, path);
}

// A community of `units` units, made once per size and copied for every run.
QString community(int units) {
    static std::map<int, QString> made;
    if (auto it = made.find(units); it != made.end())
        return it->second;
    const QString path = kept(QStringLiteral("community-%1.sqlite").arg(units));
    made[units] = path;
    if (QFile::exists(path))
        return path;
    const QString making = makingPath();
    engine::Database::create(at(making), data::schema(), [units](engine::Database& db) {
        data::RowWriter w(db);
        auto s = [](const char* t) { return QString::fromUtf8(t); };
        for (int i = 0; i < units; ++i) {
            const QString key = QStringLiteral("2005%1").arg(i, 10, 10, QLatin1Char('0'));
            const QString number = QStringLiteral("%1-%2").arg(QChar(u'A' + i % 4)).arg(i, 6, 10, QLatin1Char('0'));
            w.add(1, {key, s("大樓社區"), s("A棟"), QString::number(i % 15 + 1), number, s("自住"), s("住宅"),
                      s("台北市信義區信義路五段七號"), QStringLiteral("%1.%2").arg(20 + i % 40).arg(i % 100), s("110")});
            w.add(2, {key, s("陳大明"), "", "", "", "", "", "", "", "", ""});
            w.add(4, {key, s("94年6月19日"), s("2005"), s("6"), s("19"), s("2005/06/19"), s("30"),
                      i % 10 < 7 ? s("面積(坪)") : s("每戶"), i % 3 == 0 ? s("300") : QString(), "", ""});
            if (i % 2 == 0)
                w.add(5, {key, s("94年6月19日"), QStringLiteral("P-%1").arg(i), number, "", "", s("汽車位"),
                          i % 4 == 0 ? s("承租") : s("私有"), s("500"), s("3000"), "", "", "", s("2005/06/19"), s("6"), ""});
        }
    });
    {
        auto db = engine::Database::open(at(making), data::schema());
        billing::setSetting(*db, "rate-per-ping", "60");
        billing::setSetting(*db, "per-unit", "1500");
    }
    keep(making, path);
    return path;
}

// The community with one unit in ten holding credit (a prepayment of 6,000 in its owner's
// name), made once per size.
QString communityWithCredit(int units) {
    static std::map<int, QString> made;
    if (auto it = made.find(units); it != made.end())
        return it->second;
    const QString path = kept(QStringLiteral("credit-%1.sqlite").arg(units));
    made[units] = path;
    if (QFile::exists(path))
        return path;
    const QString making = makingPath();
    QFile::copy(community(units), making);
    {
        auto db = engine::Database::open(at(making), data::schema());
        engine::Transaction tx(*db);
        for (int i = 0; i < units; i += 10)
            db->exec(QStringLiteral("INSERT INTO billing_credit (unit, owner, kind, amount, lot, moved_on, payment, operation, serial) "
                                    "VALUES ('2005%1', '陳大明', '預收', 6000, 0, '114年12月20日', 0, 0, 0)")
                         .arg(i, 10, 10, QLatin1Char('0')));
        tx.commit();
    }
    keep(making, path);
    return path;
}

// A fresh copy of the community (with credit: `credit`), its time not measured.
QString freshCopy(benchmark::State& state, int units, bool credit = false) {
    state.PauseTiming();
    const QString copy = scratch().filePath(QStringLiteral("run.sqlite"));
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(copy + QLatin1String(suffix));
    QFile::copy(credit ? communityWithCredit(units) : community(units), copy);
    state.ResumeTiming();
    return copy;
}

// The statements of one month's bills, recorded on a fresh copy (outside any timing).
const bench::Recording& billStatements(int units, bool credit = false) {
    static std::map<std::pair<int, bool>, bench::Recording> made;
    if (auto it = made.find({units, credit}); it != made.end())
        return it->second;
    const QString source = credit ? communityWithCredit(units) : community(units);
    const QString path = scratch().filePath(QStringLiteral("billed.sqlite"));
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    QFile::copy(source, path);
    auto db = engine::Database::open(at(path), data::schema());
    billing::issueMonth(*db, {114, 12}, QDate(2025, 12, 5));  // warm: statements prepared, schema read
    db.reset();
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    QFile::copy(source, path);
    db = engine::Database::open(at(path), data::schema());
    return made[{units, credit}] = bench::record(1, [&](int) { billing::issueMonth(*db, {115, 1}, QDate(2026, 1, 5)); });
}

void billOurs(benchmark::State& state) {
    const int units = int(state.range(0));
    community(units);
    for (auto _ : state) {
        const QString copy = freshCopy(state, units);
        // Opening the database, and closing it when db is destroyed at the end of the iteration,
        // count in the time, as they do in billRaw.
        auto db = engine::Database::open(at(copy), data::schema());
        benchmark::DoNotOptimize(billing::issueMonth(*db, {115, 1}, QDate(2026, 1, 5)));
    }
}

void billRaw(benchmark::State& state) {
    const int units = int(state.range(0));
    const bench::Recording& rec = billStatements(units);
    for (auto _ : state) {
        const QString copy = freshCopy(state, units);
        bench::RawConnection raw(copy);
        benchmark::DoNotOptimize(raw.replay(rec.runs.front()));
    }
    state.counters["statements"] = double(rec.statementsPerRun());
}

// A month's bills with one unit in ten holding credit, which settles its new items first: the
// raw side replays the same statements (the credit read, the payments, their lines and draws).
void billCreditOurs(benchmark::State& state) {
    const int units = int(state.range(0));
    communityWithCredit(units);
    for (auto _ : state) {
        const QString copy = freshCopy(state, units, true);
        auto db = engine::Database::open(at(copy), data::schema());
        benchmark::DoNotOptimize(billing::issueMonth(*db, {115, 1}, QDate(2026, 1, 5)));
    }
}

void billCreditRaw(benchmark::State& state) {
    const int units = int(state.range(0));
    const bench::Recording& rec = billStatements(units, true);
    for (auto _ : state) {
        const QString copy = freshCopy(state, units, true);
        bench::RawConnection raw(copy);
        benchmark::DoNotOptimize(raw.replay(rec.runs.front()));
    }
    state.counters["statements"] = double(rec.statementsPerRun());
}

// 100k units with twelve months billed, nothing paid.
QString yearBilled() {
    static QString path;
    if (!path.isEmpty())
        return path;
    path = kept(QStringLiteral("year.sqlite"));
    if (QFile::exists(path))
        return path;
    const QString making = makingPath();
    QFile::copy(community(100000), making);
    {
        auto db = engine::Database::open(at(making), data::schema());
        for (int month = 1; month <= 12; ++month)
            billing::issueMonth(*db, {115, month}, QDate(2026, month, 5));
    }
    keep(making, path);
    return path;
}

// The same year with 5 % of the units owing (every twentieth, its last two months open) and
// everything else paid.
QString yearFivePercent() {
    static QString path;
    if (!path.isEmpty())
        return path;
    path = kept(QStringLiteral("year-5.sqlite"));
    if (QFile::exists(path))
        return path;
    const QString making = makingPath();
    QFile::copy(yearBilled(), making);
    sqlite3* db = nullptr;
    sqlite3_open(making.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "UPDATE house11 SET K012 = K010, K013 = 0, K014 = '沖' "
                 "WHERE CAST(substr(K015, 5) AS INTEGER) % 20 <> 0 OR K004 < 11",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    keep(making, path);
    return path;
}

QString arrearsFile(int owingPercent) { return owingPercent == 100 ? yearBilled() : yearFivePercent(); }

// The arrears list as of 116/01/01, when every month of 115 is due.
void arrearsOurs(benchmark::State& state) {
    const int percent = int(state.range(0));
    auto db = engine::Database::open(at(arrearsFile(percent)), data::schema());
    for (auto _ : state) {
        const billing::Arrears list = billing::arrears(*db, QDate(2027, 1, 1));
        if (list.rows.size() != size_t(100000 * percent / 100))
            state.SkipWithError("not the units owing");
        benchmark::DoNotOptimize(list.total);
    }
}

// The same sums per unit and month with the unit's number, building and owner and the bill's
// due date, in one statement over the index of open items (house11_open).
void arrearsRaw(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open(arrearsFile(int(state.range(0))).toUtf8().constData(), &db);
    const char* sql =
        "SELECT h1.A005, h1.A003, h2.B002, x.K003, x.K004, x.owed, x.due FROM "
        "(SELECT i.K015, i.K003, i.K004, sum(i.K013) AS owed, max(r.J014) AS due FROM house11 i "
        "JOIN house10 r ON r.J001 = i.K001 WHERE i.K013 > 0 AND (i.K014 IS NULL OR trim(i.K014) = '') "
        "GROUP BY i.K015, i.K003, i.K004) x "
        "LEFT JOIN house1 h1 ON h1.A001 = x.K015 LEFT JOIN house2 h2 ON h2.B001 = x.K015";
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        qint64 total = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            total += sqlite3_column_int64(st, 5);
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(total);
    }
    sqlite3_close(db);
}

// printSummary passes this option to the child and main looks for it; the database path follows
// the equals sign.
constexpr const char* kMemoryOption = "--peak-memory-billing=";

// In a fresh run of this program: bills one month of the database and prints the peak resident memory.
int measurePeak(const QString& path) {
    // VmHWM is the process's highest resident size since it started, hence the fresh process: the
    // parent's peak would include its earlier work. The bare number of KiB is what printSummary
    // parses.
    auto db = engine::Database::open(at(path), data::schema());
    billing::issueMonth(*db, {115, 1}, QDate(2026, 1, 5));
    std::printf("%ld\n", bench::statusKiB("VmHWM"));
    return 0;
}

void printSummary(const std::map<std::string, double>&) {
    for (int units : {20000, 100000})
        bench::printFigure("a month's bills", units, bench::bestWallMs(bench::runName("bill", "ours", units)),
                           bench::bestWallMs(bench::runName("bill", "raw", units)), 2.0);
    bench::printFigure("a month's bills, 10 % of units holding credit,", 100000, bench::bestWallMs("bill-credit/ours/100000"),
                       bench::bestWallMs("bill-credit/raw/100000"), 2.0);
    const double small = bench::bestWallMs("bill/ours/20000"), large = bench::bestWallMs("bill/ours/100000");
    if (small > 0 && large > 0)
        bench::printGrowth("a month's bills", 20000, 100000, small, large, bench::bestWallMs("bill/raw/20000"),
                           bench::bestWallMs("bill/raw/100000"));
    // The peak resident memory of a fresh process billing 100k units.
    const QString copy = scratch().filePath(QStringLiteral("memory.sqlite"));
    QFile::remove(copy);
    QFile::copy(community(100000), copy);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kMemoryOption) + copy});
    if (child.waitForFinished(600000) && child.exitCode() == 0) {
        const double mb = child.readAllStandardOutput().trimmed().toLong() / 1024.0;
        std::printf("peak resident memory billing a month at 100000 units: %.0f MB (target 200 MB): %s\n", mb,
                    mb < 200 ? "met" : "missed");
    }
    // The arrears list of 12 months billed: 5 % of the units owing, then every item open.
    const double few = bench::bestWallMs("arrears/ours/5");
    bench::printFigure("the arrears list, 12 months billed, 5 % of the units owing,", 100000, few,
                       bench::bestWallMs("arrears/raw/5"), 2.0);
    if (few > 0)
        std::printf("the arrears list, 5 %% of the units owing, at 100000 units: %.0f ms (target 100 ms): %s\n", few,
                    few <= 100 ? "met" : "missed");
    bench::printFigure("the arrears list, 12 months billed, every item open,", 100000, bench::bestWallMs("arrears/ours/100"),
                       bench::bestWallMs("arrears/raw/100"), 1.5);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 2 && std::strncmp(argv[1], kMemoryOption, std::strlen(kMemoryOption)) == 0)
        return measurePeak(QString::fromLocal8Bit(argv[1] + std::strlen(kMemoryOption)));
    using Fn = void (*)(benchmark::State&);
    for (auto [name, fn] : {std::pair<const char*, Fn>{"bill/ours", billOurs}, {"bill/raw", billRaw}})
        benchmark::RegisterBenchmark(name, fn)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)
            ->ComputeStatistics("min", bench::smallest);
    for (auto [name, fn] : {std::pair<const char*, Fn>{"bill-credit/ours", billCreditOurs}, {"bill-credit/raw", billCreditRaw}})
        benchmark::RegisterBenchmark(name, fn)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)
            ->ComputeStatistics("min", bench::smallest);
    for (auto [name, fn] : {std::pair<const char*, Fn>{"arrears/ours", arrearsOurs}, {"arrears/raw", arrearsRaw}})
        benchmark::RegisterBenchmark(name, fn)->Arg(5)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1)
            ->ComputeStatistics("min", bench::smallest);
    return bench::runWithSummary(argc, argv, printSummary);
}
