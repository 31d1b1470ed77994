// The parking window and the unit picker at 20k and 100k units (DALOU_BENCH_UNITS=N,M,... for
// others; the community of bench_fixture.h, kept between runs with DALOU_BENCH_FIXTURES=DIR):
//
//   parking_open: creating, showing and painting the parking window.
//   unit_sort:    a header click in the unit picker (the units by unit number, in code page 950
//                 order, descending and ascending in turn) and the first screen of rows read.
//   unit_filter:  a change of the building filter's text (the units of one building) and the
//                 first screen read.
//
// The raw side of each runs the very statements ours ran (statement_trace.h): after ours' timed
// runs, more runs are recorded with SQLite's trace and replayed on a raw connection with the same
// page cache and collations (the same count, the same stretch of row ids, the same screenful).
// Ours is wall time, CPU beside it. The window's figure compares its statements' own time with
// raw and its wall time with one frame; a sort or filter compares its whole time with raw
// (target 3) and with one frame. The summary ends with the growth of each from the smallest size
// to the largest against raw's own (target 1.5) and the program's resident memory with the
// parking window open at the largest size, measured in a fresh run of this binary that holds
// only the data module and the window.

#include "bench_dialogs.h"
#include "bench_fixture.h"
#include "bench_summary.h"
#include "resident_memory.h"
#include "statement_trace.h"

#include "data/handoff.h"
#include "data/udatamodule1.h"
#include "engine/cp950.h"
#include "engine/dataset.h"
#include "engine/query.h"
#include "parking/ucar1.h"
#include "pickers/uhouseselect.h"
#include "ui/dialogs.h"
#include "ui/look.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <map>

namespace {

const std::vector<int> kSizes = bench::sizesToMeasure({20000, 100000});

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

// A building of the fixture ("第N棟", 60 units each), spread over the table.
QString building(long long i, int units) { return QStringLiteral("第%1棟").arg((i * 37) % (units / 60) + 1); }

// What the picker's grid shows after a sort or filter: the first screen of rows, each row's
// unit number read as text, as the grid reads the rows it paints (the current row stays where
// the sort or filter put it; moving it through the screen would make the grid follow each move).
long long readShown(engine::Dataset& list) {
    long long chars = 0;
    for (int r = 0; r < std::min(list.recordCount(), 25); ++r)
        chars += list.textAt(r, 4).size();
    return chars;
}

long rssWithWindow = -1, rssBeforeWindow = -1;

std::string recordingName(const char* what, int units) { return bench::runName(what, "ours", units); }

// --- parking_open ---

std::unique_ptr<parking::Thcar1> openWindow(Community& c) {
    auto w = std::make_unique<parking::Thcar1>(*c.dm);
    w->show();
    QApplication::processEvents();
    return w;
}

void openOurs(benchmark::State& state) {
    const int size = int(state.range(0));
    Community& c = community(size);
    for (auto _ : state) {
        auto w = openWindow(c);
        benchmark::DoNotOptimize(w->house5->recordCount());
        state.PauseTiming();
        w.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    std::unique_ptr<parking::Thcar1> w;
    bench::recordings().keep(recordingName("parking_open", size),
                             bench::record(3, [&](int) { w = openWindow(c); }, [&](int) {
                                 w.reset();
                                 QApplication::processEvents();
                             }));
    if (size == kSizes.back() && rssWithWindow < 0)
        std::tie(rssBeforeWindow, rssWithWindow) = bench::residentMemoryInFreshProcess(c.fixture.path());
}

// --- the unit picker, open from the parking window ---

std::unique_ptr<pickers::Thhouseselect> openPicker(Community& c) {
    data::handOff().UnitPickerFromParking = 1;
    auto p = std::make_unique<pickers::Thhouseselect>(*c.dm);
    p->show();
    QApplication::processEvents();
    return p;
}

void sortOurs(benchmark::State& state) {
    const int size = int(state.range(0));
    Community& c = community(size);
    auto p = openPicker(c);
    long long chars = 0;
    auto sort = [&](int) {
        p->BitBtn[4]->click();  // 戶號
        chars += readShown(*c.dm->qhouse1);
    };
    for (auto _ : state)
        sort(0);
    benchmark::DoNotOptimize(chars);
    bench::recordings().keep(recordingName("unit_sort", size), bench::record(2, sort));
    p->close();
}

void filterOurs(benchmark::State& state) {
    const int size = int(state.range(0));
    Community& c = community(size);
    auto p = openPicker(c);
    long long chars = 0, i = 0;
    auto filter = [&](int) {
        p->ComboBox1->setEditText(building(i++, c.fixture.units()));
        chars += readShown(*c.dm->qhouse1);
    };
    for (auto _ : state)
        filter(0);
    if (c.dm->qhouse1->recordCount() != 60)
        state.SkipWithError("the filter did not list one building");
    benchmark::DoNotOptimize(chars);
    bench::recordings().keep(recordingName("unit_filter", size), bench::record(16, filter));
    p->close();
}

void replay(benchmark::State& state, const char* what) {
    const int size = int(state.range(0));
    bench::replayRecorded(state, community(size).raw, recordingName(what, size));
}

void printSummary(const std::map<std::string, double>&) {
    for (int units : kSizes) {
        const std::string ours = bench::runName("parking_open", "ours", units);
        const bench::Recording* rec = bench::recordings().find(recordingName("parking_open", units));
        bench::printWindowFigure("parking_open", units, rec ? rec->storageMs() : -1.0,
                                 bench::bestWallMs(bench::runName("parking_open", "raw", units)), 3.0, bench::bestWallMs(ours),
                                 bench::bestCpuMs(ours));
    }
    for (const char* what : {"unit_sort", "unit_filter"})
        for (int units : kSizes) {
            const std::string ours = bench::runName(what, "ours", units);
            bench::printWindowFigure(what, units, bench::bestWallMs(ours), bench::bestWallMs(bench::runName(what, "raw", units)),
                                     3.0, bench::bestWallMs(ours), bench::bestCpuMs(ours));
        }
    for (const char* what : {"unit_sort", "unit_filter"})
        bench::printRunGrowth(what, kSizes);
    bench::printWindowMemory("parking", kSizes.back(), rssWithWindow, rssBeforeWindow);
}

benchmark::internal::Benchmark* add(const char* name, void (*fn)(benchmark::State&), int units) {
    return benchmark::RegisterBenchmark(name, fn)->Arg(units)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::smallest);
}

}  // namespace

int main(int argc, char** argv) {
    bench::WindowsApplication app(argc, argv);
    if (const auto status = bench::measureIfAsked<parking::Thcar1>(argc, argv))
        return *status;
    using Run = void (*)(benchmark::State&);
    const struct { const char* what; Run ours, raw; } cases[] = {
        {"parking_open", openOurs, [](benchmark::State& s) { replay(s, "parking_open"); }},
        {"unit_sort", sortOurs, [](benchmark::State& s) { replay(s, "unit_sort"); }},
        {"unit_filter", filterOurs, [](benchmark::State& s) { replay(s, "unit_filter"); }}};
    for (const auto& c : cases)
        for (int units : kSizes) {
            add((std::string(c.what) + "/ours").c_str(), c.ours, units);
            add((std::string(c.what) + "/raw").c_str(), c.raw, units);
        }
    const int status = bench::runWithSummary(argc, argv, printSummary);
    communities.clear();
    return status;
}
