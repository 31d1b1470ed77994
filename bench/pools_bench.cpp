// The unit-number picker's activation on pools of 1k, 10k and 100k numbers (a third of them
// idle), beside the least raw SQLite work that gives the same answer:
//
//   picker_activation/ours: FormActivate of Thname4select: the pool counted, 閒置 selected,
//                           the view read again through its row filter, both labels written;
//   picker_activation/raw:  SELECT count(*) FROM house9, then every idle row's id, number
//                           and status read as text with a prepared statement.
//
// Times are CPU time per iteration, best of the repetitions; painting is left to Qt's event
// loop and not counted. After the runs a summary prints ours / raw for each size.

#include "bench_dialogs.h"
#include "bench_fixture.h"
#include "bench_summary.h"

#include "data/udatamodule1.h"
#include "engine/dataset.h"
#include "pools/uname4select.h"
#include "ui/dialogs.h"
#include "ui/look.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <map>
#include <unistd.h>

namespace {

constexpr int kSizes[] = {1000, 10000, 100000};

// A database whose unit-number pool holds N numbers, every third one idle, with the
// program's session, data module and picker on it, and a raw connection for the other side.
struct Pool {
    explicit Pool(int numbers) {
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        const QString path = dir.path() + QStringLiteral("/bench.sqlite");
        engine::Database::create({engine::Location::Backend::Sqlite, path}, data::schema());
        if (sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the benchmark database");
        sqlite3_exec(raw, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
        {
            bench::RawStatement insert(raw, QStringLiteral("INSERT INTO house9 (I001, I002) VALUES (?, ?)"));
            const engine::TableDef& def = bench::tableDef("house9");
            for (int i = 0; i < numbers; ++i)
                insert.insert(def, {QStringLiteral("B%1-%2").arg(i / 60).arg(i % 60 + 1, 2, 10, QLatin1Char('0')),
                                    i % 3 == 0 ? QStringLiteral("閒置") : QStringLiteral("使用中")});
        }
        if (sqlite3_exec(raw, "COMMIT; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("bulk load failed: ") + sqlite3_errmsg(raw));
        count = std::make_unique<bench::RawStatement>(raw, QStringLiteral("SELECT count(*) FROM house9"));
        idle = std::make_unique<bench::RawStatement>(
            raw, QStringLiteral("SELECT rid, I001, I002 FROM house9 WHERE I002 = '閒置' ORDER BY rid"));

        engine::AliasTable aliases = engine::AliasTable::defaults();
        aliases.set(engine::kMainAlias, {engine::Location::Backend::Sqlite, path});
        session = std::make_unique<engine::Session>(aliases, data::schema());
        dm = std::make_unique<data::TDataModule1>(*session);
        picker = std::make_unique<pools::Thname4select>(*dm);
    }
    ~Pool() {
        picker.reset();
        dm.reset();
        session.reset();
        count.reset();
        idle.reset();
        sqlite3_close(raw);
    }

    QTemporaryDir dir;
    sqlite3* raw = nullptr;
    std::unique_ptr<bench::RawStatement> count, idle;
    std::unique_ptr<engine::Session> session;
    std::unique_ptr<data::TDataModule1> dm;
    std::unique_ptr<pools::Thname4select> picker;
    std::vector<std::string> cells;
};

std::map<int, std::unique_ptr<Pool>> pools_;

Pool& pool(int numbers) {
    auto& p = pools_[numbers];
    if (!p)
        p = std::make_unique<Pool>(numbers);
    return *p;
}

void activationOurs(benchmark::State& state) {
    Pool& p = pool(int(state.range(0)));
    for (auto _ : state) {
        p.picker->FormActivate();
        benchmark::DoNotOptimize(p.picker->house9().recordCount());
    }
    const int idle = (int(state.range(0)) + 2) / 3;
    const QString expected = QStringLiteral("目前%1筆").arg(idle);
    if (p.picker->findChild<QLabel*>(QStringLiteral("Label2"))->text() != expected
        || p.picker->findChild<QLabel*>(QStringLiteral("Label1"))->text() != QStringLiteral("全部%1筆").arg(state.range(0)))
        state.SkipWithError("the labels do not show the pool");
}

void activationRaw(benchmark::State& state) {
    Pool& p = pool(int(state.range(0)));
    for (auto _ : state) {
        long long rows = p.count->readInto(p.cells);
        rows += p.idle->readInto(p.cells);
        benchmark::DoNotOptimize(rows);
    }
}

void printSummary(const std::map<std::string, double>& t) {
    auto find = [&t](const std::string& n) { auto it = t.find(n); return it == t.end() ? -1.0 : it->second; };
    std::printf("\nSummary (CPU time per iteration, best repetition; ratio = ours / raw SQLite):\n");
    for (int numbers : kSizes) {
        const double ours = find("picker_activation/ours/" + std::to_string(numbers));
        const double raw = find("picker_activation/raw/" + std::to_string(numbers));
        if (ours < 0 || raw <= 0)
            continue;
        std::printf("  picker activation %6d numbers: ours %10.1f us  raw %10.1f us  ratio %6.2f\n", numbers, ours, raw,
                    ours / raw);
    }
}

void add(const char* name, void (*fn)(benchmark::State&), int numbers) {
    benchmark::RegisterBenchmark(name, fn)->Arg(numbers)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::smallest);
}

}  // namespace

int main(int argc, char** argv) {
    bench::WindowsApplication app(argc, argv);
    for (int numbers : kSizes) {
        add("picker_activation/ours", activationOurs, numbers);
        add("picker_activation/raw", activationRaw, numbers);
    }
    const int status = bench::runWithSummary(argc, argv, printSummary);
    pools_.clear();
    return status;
}
