// The unit-number picker's activation on pools of 1k, 10k and 100k numbers (a third of them
// idle; DALOU_BENCH_UNITS=N,M,... for other sizes):
//
//   picker_activation/ours: FormActivate of Thname4select: the pool counted, 閒置 selected,
//                           the view read again, both labels written;
//   picker_activation/raw:  the very statements ours ran (statement_trace.h: recorded with
//                           SQLite's trace after ours' timed runs, replayed on a raw connection
//                           with the same page cache): the same counts, the same ids, the same
//                           screenful.
//
// Wall time, CPU beside it; painting is left to Qt's event loop and not counted. The summary
// prints ours / raw (target 3) and ours against one frame for each size, and the growth from the
// smallest size to the largest against raw's own growth (target 1.5).

#include "bench_dialogs.h"
#include "bench_fixture.h"
#include "bench_summary.h"
#include "statement_trace.h"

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

const std::vector<int> kSizes = bench::sizesToMeasure({1000, 10000, 100000});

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
        sqlite3_close(raw);
        raw = nullptr;
        replayer = std::make_unique<bench::RawConnection>(path);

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
        replayer.reset();
    }

    QTemporaryDir dir;
    sqlite3* raw = nullptr;
    std::unique_ptr<bench::RawConnection> replayer;
    std::unique_ptr<engine::Session> session;
    std::unique_ptr<data::TDataModule1> dm;
    std::unique_ptr<pools::Thname4select> picker;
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
    auto activate = [&](int) {
        p.picker->FormActivate();
        benchmark::DoNotOptimize(p.picker->house9().recordCount());
    };
    for (auto _ : state)
        activate(0);
    bench::recordings().keep(bench::runName("picker_activation", "ours", int(state.range(0))), bench::record(3, activate));
    const int idle = (int(state.range(0)) + 2) / 3;
    const QString expected = QStringLiteral("目前%1筆").arg(idle);
    if (p.picker->findChild<QLabel*>(QStringLiteral("Label2"))->text() != expected
        || p.picker->findChild<QLabel*>(QStringLiteral("Label1"))->text() != QStringLiteral("全部%1筆").arg(state.range(0)))
        state.SkipWithError("the labels do not show the pool");
}

void activationRaw(benchmark::State& state) {
    const int size = int(state.range(0));
    bench::replayRecorded(state, *pool(size).replayer, bench::runName("picker_activation", "ours", size));
}

void printSummary(const std::map<std::string, double>&) {
    for (int numbers : kSizes) {
        const std::string ours = bench::runName("picker_activation", "ours", numbers);
        bench::printWindowFigure("picker_activation", numbers, bench::bestWallMs(ours),
                                 bench::bestWallMs(bench::runName("picker_activation", "raw", numbers)), 3.0,
                                 bench::bestWallMs(ours), bench::bestCpuMs(ours));
    }
    bench::printRunGrowth("picker_activation", kSizes);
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
