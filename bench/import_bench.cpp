// Importing the older program's table files (dalou-admin import's work: read and check the
// eleven files, store every row in one transaction, run the consistency checks) beside the
// raw SQLite insert of the same rows into the same fresh tables, for a 20k-unit community
// of about 120k rows. The raw side is given the rows already read from the files (reading the
// older format has no raw SQLite counterpart), prepares one insert per table and runs it for
// every row in one transaction. The summary prints rows per second of each and ours / raw
// (wall time of the best run).
// With DALOU_IMPORT_BENCH_FILES=DIR the files are also written to DIR, to time the tool itself.

#include "bench_summary.h"
#include "raw_insert.h"

#include "data/consistency.h"
#include "data/tables.h"
#include "engine/database.h"
#include "import/legacy_source.h"
#include "import/legacy_writer.h"
#include "schema_tables.h"

#include <QCoreApplication>
#include <algorithm>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdexcept>

namespace {

constexpr int kUnits = 20000;

// Per unit: the unit, an owner, a resident, fee settings and its number in the pool; a parking
// row and a space number for every second unit: 120k rows.
legacy_test::TableRows community(int units) {
    legacy_test::TableRows t;
    const QDateTime start(QDate(2005, 6, 19), QTime(8, 0));
    auto s = [](const char* text) { return QString::fromUtf8(text); };
    t["house6"] = {{s("大樓社區")}};
    for (const char* b : {"A棟", "B棟", "C棟", "D棟"})
        t["house7"].push_back({s(b)});
    for (int i = 0; i < units; ++i) {
        const QString key = start.addSecs(i * 7).toString(QStringLiteral("yyyyMMddHHmmss"));
        const QString number = QStringLiteral("%1%2-%3").arg(QChar(u'A' + i % 4)).arg(i / 240 + 1).arg(i % 60 + 1);
        t["house1"].push_back({key, s("大樓社區"), s("A棟"), QString::number(i % 50 + 1), number, s("自住"), s("住宅"),
                               s("台北市信義區信義路五段七號"), s("35.25"), s("110")});
        t["house2"].push_back({key, s("陳大明"), s("A123456789"), s("男"), s("94年6月19日"), s("P123"), s("02-2345-6789"),
                               s("台北市信義區信義路五段七號"), s("110"), s("陳小華"), s("0912345678")});
        t["house3"].push_back({key, s("陳小華"), s("A223456789"), s("女"), s("自宅"), s("94年6月19日"), QString(),
                               s("0912345678"), s("台北市信義區信義路五段七號"), s("110"), QString(), QString(), key});
        t["house4"].push_back({key, s("94年6月19日"), s("94"), s("6"), s("19"), s("2005/06/19"), s("30"), s("每戶"),
                               s("300"), QString(), s("0")});
        t["house9"].push_back({number, s("使用中")});
        if (i % 2 == 0) {
            const QString space = QStringLiteral("P-%1").arg(i / 2 + 1);
            t["house5"].push_back({key, s("94年6月19日"), space, number, s("陳大明"), s("0912345678"), s("汽車位"),
                                   s("私有"), s("1500"), QString(), QString(), QString(), s("ABC-123"), s("2005/06/19"),
                                   s("6"), key});
            t["house8"].push_back({space, s("使用中")});
        }
    }
    return t;
}

struct Files {
    Files() {
        legacy_test::writeTables(dir.path(), data::schema(), community(kUnits));
        // To time dalou-admin import itself on the same files, have them written to a folder.
        if (const QString keep = qEnvironmentVariable("DALOU_IMPORT_BENCH_FILES"); !keep.isEmpty())
            legacy_test::writeTables(keep, data::schema(), community(kUnits));
        source = import::readFolder(dir.path(), data::schema());
        rows = source.rowCount();
    }
    QTemporaryDir dir;
    import::Source source;  // the rows, for the raw side
    qint64 rows = 0;
};

Files& files() {
    static Files f;
    return f;
}

// A fresh database of empty tables; the time to make it is not measured.
engine::Location freshTarget(benchmark::State& state, QTemporaryDir& dir) {
    state.PauseTiming();
    const engine::Location where{engine::Location::Backend::Sqlite, dir.filePath(QStringLiteral("target.sqlite"))};
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(where.path + QLatin1String(suffix));
    engine::Database::create(where, data::schema());
    state.ResumeTiming();
    return where;
}

void importOurs(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state) {
        const engine::Location where = freshTarget(state, dir);
        const import::Source source = import::readFolder(files().dir.path(), data::schema());
        auto db = engine::Database::open(where, data::schema());
        engine::Transaction tx(*db);
        import::writeRows(*db, source);
        benchmark::DoNotOptimize(data::checkConsistency(*db));
        tx.commit();
    }
    state.counters["rows/s"] = benchmark::Counter(double(files().rows), benchmark::Counter::kIsIterationInvariantRate);
}

void importRaw(benchmark::State& state) {
    const import::Source& source = files().source;
    QTemporaryDir dir;
    for (auto _ : state) {
        const engine::Location where = freshTarget(state, dir);
        sqlite3* db = nullptr;
        sqlite3_open(where.path.toUtf8().constData(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const import::SourceTable& t : source.tables)
            bench::rawInsert(db, *t.def, t.rows);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    state.counters["rows/s"] = benchmark::Counter(double(files().rows), benchmark::Counter::kIsIterationInvariantRate);
}

void printSummary(const std::map<std::string, double>&) {
    const double rows = double(files().rows);
    const double oursMs = bench::bestWallMs("import/ours"), rawMs = bench::bestWallMs("import/raw");
    bench::printFigure("import", kUnits, oursMs, rawMs, 2.0);
    if (oursMs > 0 && rawMs > 0)
        std::printf("import at %d units: %.0f rows, ours %.0f rows/s, raw %.0f rows/s\n", kUnits, rows, rows / oursMs * 1000,
                    rows / rawMs * 1000);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    files();
    using Fn = void (*)(benchmark::State&);
    for (auto [name, fn] : {std::pair<const char*, Fn>{"import/ours", importOurs}, {"import/raw", importRaw}})
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->Iterations(1)
            ->ComputeStatistics("min", bench::smallest);
    return bench::runWithSummary(argc, argv, printSummary);
}
