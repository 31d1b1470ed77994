// The parking window and the unit picker at 20k and 100k units (one parking row per unit),
// beside the least raw SQLite work that gives the same rows:
//
//   parking_open: creating and showing the parking window (every parking row listed) against
//                 reading every parking row with a prepared statement.
//   unit_sort:    a header click in the unit picker (the units by unit number, in code page 950
//                 order, descending and ascending in turn) and the first screen of rows read,
//                 against the same ordered select, with the same collation, read to the end.
//   unit_filter:  a change of the building filter's text (the units of one building) and the
//                 first screen read, against the same select with the building bound, read to
//                 the end.
//
// Times are CPU time per iteration, best of the repetitions; painting is left to Qt's event
// loop and not counted. After the runs a summary prints ours / raw for each case and size,
// the filter's time at 100k units against one frame (16.7 ms), and the program's resident
// memory with the parking window open at 100k units, measured in a fresh run of this binary
// that holds only the data module and the window.

#include "bench_dialogs.h"
#include "bench_fixture.h"
#include "bench_summary.h"
#include "resident_memory.h"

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

constexpr int kSizes[] = {20000, 100000};

int big5Order(void*, int na, const void* a, int nb, const void* b) {
    return engine::cp950::compare(QStringView(static_cast<const char16_t*>(a), na / 2),
                                  QStringView(static_cast<const char16_t*>(b), nb / 2));
}

struct Community {
    explicit Community(int units) : fixture(units) {
        engine::AliasTable aliases = engine::AliasTable::defaults();
        aliases.set(engine::kMainAlias, {engine::Location::Backend::Sqlite, fixture.db().path()});
        session = std::make_unique<engine::Session>(aliases, data::schema());
        dm = std::make_unique<data::TDataModule1>(*session);
        if (sqlite3_open_v2(fixture.db().path().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the benchmark database");
        sqlite3_create_collation_v2(raw, "BIG5", SQLITE_UTF16_ALIGNED, nullptr, big5Order, nullptr);
        allParking = std::make_unique<bench::RawStatement>(raw, bench::selectSql(bench::tableDef("house5"), QString()));
        const QString allUnits = bench::selectSql(bench::tableDef("house1"), QString()).replace(QStringLiteral(" ORDER BY rid"), QString());
        byNumber[0] = std::make_unique<bench::RawStatement>(raw, allUnits + QStringLiteral(" ORDER BY A005 COLLATE BIG5 DESC, rid"));
        byNumber[1] = std::make_unique<bench::RawStatement>(raw, allUnits + QStringLiteral(" ORDER BY A005 COLLATE BIG5 ASC, rid"));
        byBuilding = std::make_unique<bench::RawStatement>(raw, bench::selectSql(bench::tableDef("house1"), QStringLiteral("A003")));
    }
    ~Community() {
        allParking.reset();
        byNumber[0].reset();
        byNumber[1].reset();
        byBuilding.reset();
        sqlite3_close(raw);
        dm.reset();
        session.reset();
    }

    bench::UnitFixture fixture;
    std::unique_ptr<engine::Session> session;
    std::unique_ptr<data::TDataModule1> dm;
    sqlite3* raw = nullptr;
    std::unique_ptr<bench::RawStatement> allParking, byNumber[2], byBuilding;
    std::vector<std::string> cells;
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
// unit number read as text.
long long readShown(engine::Dataset& list) {
    long long chars = 0;
    list.first();
    for (int r = 0; r < std::min(list.recordCount(), 25); ++r, list.next())
        chars += list.text(4).size();
    return chars;
}

long rssWithWindowAt100k = -1, rssBeforeWindowAt100k = -1;

void measureInFreshProcess(const QString& databasePath) {
    std::tie(rssBeforeWindowAt100k, rssWithWindowAt100k) = bench::residentMemoryInFreshProcess(databasePath);
}

// --- parking_open ---

void openOurs(benchmark::State& state) {
    Community& c = community(int(state.range(0)));
    for (auto _ : state) {
        auto w = std::make_unique<parking::Thcar1>(*c.dm);
        w->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w->house5->recordCount());
        state.PauseTiming();
        w.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    if (state.range(0) == 100000 && rssWithWindowAt100k < 0)
        measureInFreshProcess(c.fixture.db().path());
}

void openRaw(benchmark::State& state) {
    Community& c = community(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(c.allParking->readInto(c.cells));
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
    Community& c = community(int(state.range(0)));
    auto p = openPicker(c);
    long long chars = 0;
    for (auto _ : state) {
        p->BitBtn[4]->click();  // 戶號
        chars += readShown(*c.dm->qhouse1);
    }
    benchmark::DoNotOptimize(chars);
    p->close();
}

void sortRaw(benchmark::State& state) {
    Community& c = community(int(state.range(0)));
    long long rows = 0, i = 0;
    for (auto _ : state)
        rows += c.byNumber[i++ % 2]->readInto(c.cells);
    benchmark::DoNotOptimize(rows);
}

void filterOurs(benchmark::State& state) {
    Community& c = community(int(state.range(0)));
    auto p = openPicker(c);
    long long chars = 0, i = 0;
    for (auto _ : state) {
        p->ComboBox1->setEditText(building(i++, c.fixture.units()));
        chars += readShown(*c.dm->qhouse1);
    }
    if (c.dm->qhouse1->recordCount() != 60)
        state.SkipWithError("the filter did not list one building");
    benchmark::DoNotOptimize(chars);
    p->close();
}

void filterRaw(benchmark::State& state) {
    Community& c = community(int(state.range(0)));
    long long rows = 0, i = 0;
    for (auto _ : state) {
        const std::string key = building(i++, c.fixture.units()).toStdString();
        rows += c.byBuilding->readInto(c.cells, &key);
    }
    benchmark::DoNotOptimize(rows);
}

void printSummary(const std::map<std::string, double>& t) {
    auto find = [&t](const std::string& n) { auto it = t.find(n); return it == t.end() ? -1.0 : it->second; };
    std::printf("\nSummary (CPU time per iteration, best repetition; ratio = ours / raw SQLite, target <= 3):\n");
    const struct { const char* what; const char* title; } cases[] = {
        {"parking_open", "opening the parking window"},
        {"unit_sort", "a sort in the unit picker"},
        {"unit_filter", "a filter in the unit picker"},
    };
    for (const auto& c : cases)
        for (int units : kSizes) {
            const double ours = find(bench::runName(c.what, "ours", units)), raw = find(bench::runName(c.what, "raw", units));
            if (ours < 0 || raw <= 0)
                continue;
            std::printf("  %-28s %6d units: ours %10.1f us  raw %10.1f us  ratio %6.2f  (%s)\n", c.title, units, ours, raw,
                        ours / raw, ours / raw <= 3.0 ? "met" : "MISSED");
        }
    if (const double filter = find(bench::runName("unit_filter", "ours", 100000)); filter > 0)
        std::printf("  a filter at 100000 units: %.2f ms  (target < 16.7 ms: %s)\n", filter / 1000.0,
                    filter < 16700 ? "met" : "MISSED");
    if (rssWithWindowAt100k > 0)
        std::printf("  resident memory of the program with the parking window open at 100000 units: %.1f MB "
                    "(%.1f MB with the data module only)  (target < 200 MB: %s)\n",
                    rssWithWindowAt100k / 1024.0, rssBeforeWindowAt100k / 1024.0,
                    rssWithWindowAt100k < 200 * 1024 ? "met" : "MISSED");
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
        {"parking_open", openOurs, openRaw}, {"unit_sort", sortOurs, sortRaw}, {"unit_filter", filterOurs, filterRaw}};
    for (const auto& c : cases)
        for (int units : kSizes) {
            add((std::string(c.what) + "/ours").c_str(), c.ours, units);
            add((std::string(c.what) + "/raw").c_str(), c.raw, units);
        }
    const int status = bench::runWithSummary(argc, argv, printSummary);
    communities.clear();
    return status;
}
