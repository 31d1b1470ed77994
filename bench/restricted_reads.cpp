// Reading a unit's lists through the engine, beside the least raw SQLite work that yields the
// same rows and values as text, at 1k, 10k and 100k units.
//
//   restricted_reread: the house window's four lists of one unit (owner, residents, fee
//     settings, parking rows), each closed and opened again with the acceptance callback
//     "link field == unit key" and the matching narrowing, as a change of unit does.
//   all_units_open: opening the list of all units.
//   all_units_read: opening it and reading every value of every row as text.
//
// After the runs a summary gives ours / raw for each size and the cost of the restricted
// re-read at 100k units against 1k units.

#include "bench_fixture.h"
#include "bench_summary.h"

#include "engine/dataset.h"
#include "engine/record.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <algorithm>
#include <map>
#include <unistd.h>

namespace {

constexpr int kSizes[] = {1000, 10000, 100000};

// Built once per size on first use; emptied before the application object goes away.
std::map<int, std::unique_ptr<bench::UnitFixture>> fixtures;

bench::UnitFixture& fixture(int units) {
    auto& f = fixtures[units];
    if (!f)
        f = std::make_unique<bench::UnitFixture>(units);
    return *f;
}

// The four views of the house window's pages, following one unit key.
struct UnitViews {
    explicit UnitViews(engine::Database& db) {
        for (const bench::UnitList& list : bench::kUnitLists) {
            auto view = std::make_unique<engine::Dataset>(db, QString::fromLatin1(list.table));
            view->setFilter([this](const engine::Record& r) { return r.text(0) == key; });
            view->setNarrowing(QString::fromLatin1(list.linkField), [this] { return key; });
            views.push_back(std::move(view));
        }
    }
    // Re-reads every list for the unit; returns the rows seen.
    int reread(const QString& unitKey) {
        key = unitKey;
        int rows = 0;
        for (auto& v : views) {
            v->close();
            v->open();
            rows += v->recordCount();
        }
        return rows;
    }
    QString key;
    std::vector<std::unique_ptr<engine::Dataset>> views;
};

// The same rows, read by hand: (row id, fields...) as text, in table order.
std::vector<QStringList> oursAsText(engine::Dataset& v) {
    std::vector<QStringList> out;
    for (int r = 0; r < v.rowCount(); ++r) {
        QStringList row;
        for (int f = 0; f < v.table().fieldCount(); ++f)
            row << v.textAt(r, f);
        out.push_back(row);
    }
    return out;
}
std::vector<QStringList> rawAsText(bench::RawStatement& st, const std::string* key) {
    std::vector<std::string> cells;
    const int rows = st.readInto(cells, key);
    std::vector<QStringList> out;
    const size_t columns = rows ? cells.size() / size_t(rows) : 0;
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (size_t c = 1; c < columns; ++c)  // without the row id, which a view does not show
            row << QString::fromStdString(cells[size_t(r) * columns + c]);
        out.push_back(row);
    }
    return out;
}

void restrictedOurs(benchmark::State& state) {
    bench::UnitFixture& f = fixture(int(state.range(0)));
    UnitViews views(f.db());
    // Both sides must see the same rows and values.
    views.reread(f.key(0));
    for (int i = 0; i < 4; ++i)
        if (oursAsText(*views.views[size_t(i)]) != rawAsText(f.restricted(i), &f.keyUtf8(0))) {
            state.SkipWithError("the engine's rows differ from the raw rows");
            return;
        }
    long long step = 0, rows = 0;
    for (auto _ : state)
        rows += views.reread(f.key(step++));
    benchmark::DoNotOptimize(rows);
    state.counters["rows/unit"] = double(rows) / double(std::max(1LL, step));
}

void restrictedRaw(benchmark::State& state) {
    bench::UnitFixture& f = fixture(int(state.range(0)));
    std::vector<std::string> cells[4];
    long long step = 0, rows = 0;
    for (auto _ : state) {
        const std::string& key = f.keyUtf8(step++);
        for (int i = 0; i < 4; ++i)
            rows += f.restricted(i).readInto(cells[i], &key);
    }
    benchmark::DoNotOptimize(rows);
    state.counters["rows/unit"] = double(rows) / double(std::max(1LL, step));
}

void allUnitsOurs(benchmark::State& state) {
    bench::UnitFixture& f = fixture(int(state.range(0)));
    engine::Dataset units(f.db(), QStringLiteral("house1.DB"));
    units.open();
    if (oursAsText(units) != rawAsText(f.allUnits(), nullptr)) {
        state.SkipWithError("the engine's rows differ from the raw rows");
        return;
    }
    for (auto _ : state) {
        units.close();
        units.open();
        benchmark::DoNotOptimize(units.recordCount());
    }
}

// Opening the list and reading every value of every row as text, as a full scroll through
// the grid or an export would.
void allUnitsReadOurs(benchmark::State& state) {
    bench::UnitFixture& f = fixture(int(state.range(0)));
    engine::Dataset units(f.db(), QStringLiteral("house1.DB"));
    units.open();
    const int fields = units.table().fieldCount();
    long long chars = 0;
    for (auto _ : state) {
        units.close();
        units.open();
        for (int r = 0; r < units.rowCount(); ++r)
            for (int c = 0; c < fields; ++c)
                chars += units.textAt(r, c).size();
    }
    benchmark::DoNotOptimize(chars);
}

void allUnitsRaw(benchmark::State& state) {
    bench::UnitFixture& f = fixture(int(state.range(0)));
    std::vector<std::string> cells;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.allUnits().readInto(cells));
}

void printSummary(const std::map<std::string, double>& t) {
    auto find = [&t](const std::string& n) { auto it = t.find(n); return it == t.end() ? -1.0 : it->second; };
    std::printf("\nSummary (CPU time per iteration, best repetition; ratio = ours / raw SQLite):\n");
    const struct { const char* what; const char* title; double target; } cases[] = {
        {"restricted_reread", "restricted re-read of one unit's four lists", 3.0},
        {"all_units_open", "opening the all-units list", 0.0},
        {"all_units_read", "all-units list opened and every value read", 0.0},
    };
    for (const auto& c : cases) {
        for (int units : kSizes) {
            const double ours = find(bench::runName(c.what, "ours", units)), raw = find(bench::runName(c.what, "raw", units));
            if (ours < 0 || raw <= 0)
                continue;
            std::printf("  %-44s %6d units: ours %10.1f us  raw %10.1f us  ratio %5.2f", c.title, units, ours, raw, ours / raw);
            if (c.target > 0)
                std::printf("  (target <= %.0f: %s)", c.target, ours / raw <= c.target ? "met" : "MISSED");
            std::printf("\n");
        }
    }
    const double small = find(bench::runName("restricted_reread", "ours", 1000));
    const double large = find(bench::runName("restricted_reread", "ours", 100000));
    if (small > 0 && large > 0)
        std::printf("  restricted re-read, ours at 100000 units / at 1000 units: %.2f  (target <= 2: %s)\n",
                    large / small, large / small <= 2 ? "met" : "MISSED");
}

benchmark::internal::Benchmark* add(const char* name, void (*fn)(benchmark::State&), int units) {
    return benchmark::RegisterBenchmark(name, fn)->Arg(units)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::smallest);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (int units : kSizes) {
        add("restricted_reread/ours", restrictedOurs, units);
        add("restricted_reread/raw", restrictedRaw, units);
    }
    for (int units : kSizes) {
        add("all_units_open/ours", allUnitsOurs, units);
        add("all_units_open/raw", allUnitsRaw, units);
    }
    for (int units : kSizes) {
        add("all_units_read/ours", allUnitsReadOurs, units);
        add("all_units_read/raw", allUnitsRaw, units);
    }
    const int status = bench::runWithSummary(argc, argv, printSummary);
    fixtures.clear();
    return status;
}
