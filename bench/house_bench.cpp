// The house window at 20k and 100k units (DALOU_BENCH_UNITS=1000,100000,1000000 for others; the
// community of bench_fixture.h, kept between runs with DALOU_BENCH_FIXTURES=DIR):
//
//   house_open:      creating, showing and painting the window (every unit listed, the first
//                    unit's four page lists and its parking rows).
//   next_unit:       moving the unit list one unit on, which re-reads the four page lists.
//   store_unit:      storing an edited unit (its area changed), one transaction with its rules
//                    (the unit's row read afresh when the edit begins, its parking row read, the
//                    unit number not carried into it as it did not change, the changed field
//                    written only while it still holds what was read, the change-log entry).
//   store_unit/nolog the same store with the change log switched off: the log's cost is
//                    ours ÷ nolog (target 1.25); store_unit/rawnolog replays its statements, so
//                    raw ÷ rawnolog is what the log costs storage itself.
//   resident_picker: opening the resident picker for one unit's parking row.
//
// The raw side of each runs the very statements ours ran (statement_trace.h): after ours'
// timed runs, more runs are recorded with SQLite's trace (each statement with its values and the
// rows stepped), and raw replays them on its own connection with the same page cache: the same
// count and id stretch and screenful for a list, and for a store the same BEGIN IMMEDIATE, the
// same re-read, the same compare-and-set update, the same change-log insert and COMMIT (seven
// stores recorded and replayed in turn, so each compare-and-set finds the value it expects).
// Ours is the whole action (wall time; CPU beside it); a window's figure compares its
// statements' own time with raw and its wall time with one frame. The summary also prints the
// growth of each action from the smallest size to the largest against raw's own growth
// (target 1.5) and the program's resident memory with the window open at the largest size
// (target 100 MB), measured in a fresh run of this binary that holds only the data module and
// the window.

#include "bench_dialogs.h"
#include "bench_fixture.h"
#include "bench_summary.h"
#include "resident_memory.h"
#include "statement_trace.h"

#include "data/handoff.h"
#include "data/udatamodule1.h"
#include "engine/dataset.h"
#include "house/uhouse1.h"
#include "pickers/uhouse3select.h"
#include "ui/dialogs.h"
#include "ui/look.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <map>
#include <unistd.h>

namespace {

const std::vector<int> kSizes = bench::sizesToMeasure({20000, 100000});

// One database per size, with the program's session and data module on it, and a raw
// connection for the other side.
struct Community {
    explicit Community(int units) : fixture(units), raw(fixture.path()) {
        engine::AliasTable aliases = engine::AliasTable::defaults();
        aliases.set(engine::kMainAlias, {engine::Location::Backend::Sqlite, fixture.path()});
        session = std::make_unique<engine::Session>(aliases, data::schema());
        dm = std::make_unique<data::TDataModule1>(*session);
    }
    ~Community() {
        dm.reset();
        session.reset();
    }

    bench::UnitFixture fixture;
    bench::RawConnection raw;
    std::unique_ptr<engine::Session> session;
    std::unique_ptr<data::TDataModule1> dm;
};

std::map<int, std::unique_ptr<Community>> communities;

Community& community(int units) {
    auto& c = communities[units];
    if (!c)
        c = std::make_unique<Community>(units);
    return *c;
}

long rssWithWindow = -1, rssBeforeWindow = -1;

std::string recordingName(const char* what, int units) { return bench::runName(what, "ours", units); }

std::unique_ptr<house::Thhouse1> openWindow(Community& c) {
    auto w = std::make_unique<house::Thhouse1>(*c.dm);
    w->show();
    QApplication::processEvents();
    return w;
}

// --- house_open ---

void openOurs(benchmark::State& state) {
    const int units = int(state.range(0));
    Community& c = community(units);
    for (auto _ : state) {
        auto w = openWindow(c);
        benchmark::DoNotOptimize(w->house1->recordCount());
        state.PauseTiming();
        w.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    std::unique_ptr<house::Thhouse1> w;
    bench::recordings().keep(recordingName("house_open", units),
                             bench::record(3, [&](int) { w = openWindow(c); }, [&](int) {
                                 w.reset();
                                 QApplication::processEvents();
                             }));
    if (units == kSizes.back() && rssWithWindow < 0)
        std::tie(rssBeforeWindow, rssWithWindow) = bench::residentMemoryInFreshProcess(c.fixture.path());
}

// --- next_unit ---

void nextUnit(engine::Dataset& units) {
    if (units.currentRow() + 1 >= units.rowCount())
        units.first();
    else
        units.next();
}

void nextOurs(benchmark::State& state) {
    const int size = int(state.range(0));
    Community& c = community(size);
    auto w = openWindow(c);
    engine::Dataset& units = *w->house1;
    long long rows = 0;
    for (auto _ : state) {
        nextUnit(units);
        rows += w->house2->rowCount() + w->house3->rowCount() + w->house4->rowCount() + w->house5->rowCount();
    }
    benchmark::DoNotOptimize(rows);
    state.counters["rows/unit"] = double(rows) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    bench::recordings().keep(recordingName("next_unit", size), bench::record(64, [&](int) { nextUnit(units); }));
}

// --- store_unit ---

void storeOnce(engine::Dataset& units, long long i) {
    units.edit();
    units.setText(QStringLiteral("A009"), QString::number(30 + (i % 7)));
    units.post();
}

void storeOurs(benchmark::State& state, const char* side) {
    const int size = int(state.range(0));
    Community& c = community(size);
    auto w = openWindow(c);
    engine::Dataset& units = *w->house1;
    units.moveTo(units.rowCount() / 2);
    long long i = 0;
    for (auto _ : state)
        storeOnce(units, i++);
    if (units.text(QStringLiteral("A009")).isEmpty() || w->house5->text(QStringLiteral("E004")).isEmpty())
        state.SkipWithError("the unit or its parking row was not stored");
    // The recorded seven stores go round the seven values from the last one (36) back to it,
    // so that a replay in turn finds, at each compare-and-set, the value it expects.
    while (i % 7 != 0)
        storeOnce(units, i++);
    bench::recordings().keep(bench::runName("store_unit", side, size), bench::record(7, [&](int k) { storeOnce(units, i + k); }));
}

void storeWithLog(benchmark::State& state) { storeOurs(state, "ours"); }

// The same store with the change log switched off: the log's own cost is ours / this.
void storeWithoutLog(benchmark::State& state) {
    Community& c = community(int(state.range(0)));
    engine::ChangeLog& log = c.dm->session().database(engine::kMainAlias).changeLog();
    log.setEnabled(false);
    storeOurs(state, "nolog");
    log.setEnabled(true);
}

// --- resident_picker ---

void pickerOurs(benchmark::State& state) {
    const int size = int(state.range(0));
    Community& c = community(size);
    engine::Dataset parking(c.dm->session().database(engine::kMainAlias), QStringLiteral("house5.DB"));
    parking.open();
    long long i = 0, rows = 0;
    auto open = [&](int) {
        return std::make_unique<pickers::Thhouse3select>(*c.dm, data::CallerCode::HouseParkingOwner,
                                                         pickers::ResidentTarget{parking, c.fixture.key(i++)});
    };
    for (auto _ : state) {
        auto picker = open(0);
        rows += picker->house3().rowCount();
        state.PauseTiming();
        picker.reset();
        state.ResumeTiming();
    }
    if (rows != 3 * state.iterations())
        state.SkipWithError("the picker did not offer the unit's three residents");
    std::unique_ptr<pickers::Thhouse3select> picker;
    bench::recordings().keep(recordingName("resident_picker", size),
                             bench::record(16, [&](int k) { picker = open(k); }, [&](int) { picker.reset(); }));
}

void replay(benchmark::State& state, const char* what) {
    const int size = int(state.range(0));
    bench::replayRecorded(state, community(size).raw, recordingName(what, size));
}

struct Case {
    const char* what;
    double target;
    bool window;  // its storage work against raw, its wall time against a frame
};
constexpr Case kCases[] = {
    {"house_open", 3.0, true},
    {"next_unit", 3.0, false},
    {"store_unit", 2.0, false},
    {"resident_picker", 3.0, true},
};

void printSummary(const std::map<std::string, double>&) {
    for (const Case& k : kCases)
        for (int units : kSizes) {
            const std::string ours = bench::runName(k.what, "ours", units), raw = bench::runName(k.what, "raw", units);
            if (k.window) {
                const bench::Recording* rec = bench::recordings().find(recordingName(k.what, units));
                bench::printWindowFigure(k.what, units, rec ? rec->storageMs() : -1.0, bench::bestWallMs(raw), k.target,
                                         bench::bestWallMs(ours), bench::bestCpuMs(ours));
            } else {
                bench::printWindowFigure(k.what, units, bench::bestWallMs(ours), bench::bestWallMs(raw), k.target,
                                         bench::bestWallMs(ours), bench::bestCpuMs(ours));
            }
        }
    for (int units : kSizes) {
        bench::printFigure("store_unit with the change log", units, bench::bestWallMs(bench::runName("store_unit", "ours", units)),
                           bench::bestWallMs(bench::runName("store_unit", "nolog", units)), 1.25, "without it");
        // The same ratio for raw SQLite alone: what the log's layout costs storage itself.
        bench::printFigure("store_unit raw with the change log", units, bench::bestWallMs(bench::runName("store_unit", "raw", units)),
                           bench::bestWallMs(bench::runName("store_unit", "rawnolog", units)), 1.25, "without it");
    }
    for (const char* what : {"next_unit", "store_unit", "resident_picker"})
        bench::printRunGrowth(what, kSizes);
    bench::printWindowMemory("house", kSizes.back(), rssWithWindow, rssBeforeWindow);
}

benchmark::internal::Benchmark* add(const char* name, void (*fn)(benchmark::State&), int units) {
    return benchmark::RegisterBenchmark(name, fn)->Arg(units)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::smallest);
}

}  // namespace

int main(int argc, char** argv) {
    bench::WindowsApplication app(argc, argv);
    if (const auto status = bench::measureIfAsked<house::Thhouse1>(argc, argv))
        return *status;
    for (int units : kSizes) {
        add("house_open/ours", openOurs, units);
        add("house_open/raw", [](benchmark::State& s) { replay(s, "house_open"); }, units);
        add("next_unit/ours", nextOurs, units);
        add("next_unit/raw", [](benchmark::State& s) { replay(s, "next_unit"); }, units);
        add("store_unit/ours", storeWithLog, units);
        add("store_unit/nolog", storeWithoutLog, units);
        add("store_unit/raw", [](benchmark::State& s) { replay(s, "store_unit"); }, units);
        add("store_unit/rawnolog", [](benchmark::State& s) {
            const int size = int(s.range(0));
            bench::replayRecorded(s, community(size).raw, bench::runName("store_unit", "nolog", size));
        }, units);
        add("resident_picker/ours", pickerOurs, units);
        add("resident_picker/raw", [](benchmark::State& s) { replay(s, "resident_picker"); }, units);
    }
    const int status = bench::runWithSummary(argc, argv, printSummary);
    communities.clear();
    return status;
}
