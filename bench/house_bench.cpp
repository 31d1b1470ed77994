// The house window at 20k and 100k units (each with an owner, three residents, a fee row and a
// parking row), beside the least raw SQLite work that touches the same rows:
//
//   house_open:  creating and showing the window (all units listed, the first unit's four page
//                lists and its parking rows read) against reading every unit row and the first
//                unit's detail rows with prepared statements.
//   next_unit:   moving the unit list one unit on, which re-reads the four non-empty page lists
//                (the parking page's grid follows its list), against reading that unit's row and
//                its four kinds of detail rows.
//   store_unit:  storing an edited unit (its area changed), one transaction with its rules:
//                the unit's row is read afresh when the edit begins, the rules read its parking
//                row and carry the unit's number into it (unchanged here, so not written), the
//                unit's changed field is written, the residents and parking pages are read again
//                (a value given to the same unit re-reads no page); against the same rows
//                written in one transaction (the unit's update between BEGIN IMMEDIATE and
//                COMMIT) and the same reads. store_unit/nolog is the same store with the change
//                log switched off, run beside it: the log's cost is ours / nolog.
//
// Times are CPU time per iteration, best of the repetitions; painting is left to Qt's event
// loop and not counted. After the runs a summary prints ours / raw for each case and size, the
// next-unit cost at 100k against 20k, and the program's resident memory with the window open
// at 100k units, measured in a fresh run of this binary that holds only the data module and
// the window.

#include "bench_dialogs.h"
#include "bench_fixture.h"
#include "bench_summary.h"
#include "resident_memory.h"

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

constexpr int kSizes[] = {20000, 100000};

// One database per size, with the program's session and data module on it, and a raw
// connection for the other side.
struct Community {
    explicit Community(int units) : fixture(units) {
        engine::AliasTable aliases = engine::AliasTable::defaults();
        aliases.set(engine::kMainAlias, {engine::Location::Backend::Sqlite, fixture.db().path()});
        session = std::make_unique<engine::Session>(aliases, data::schema());
        dm = std::make_unique<data::TDataModule1>(*session);
        if (sqlite3_open_v2(fixture.db().path().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the benchmark database");
        unitByKey = std::make_unique<bench::RawStatement>(raw, bench::selectSql(bench::tableDef("house1"), QStringLiteral("A001")));
        for (const bench::UnitList& list : bench::kUnitLists)
            details.push_back(std::make_unique<bench::RawStatement>(
                raw, bench::selectSql(bench::tableDef(list.table), QString::fromLatin1(list.linkField))));
        allUnits = std::make_unique<bench::RawStatement>(raw, bench::selectSql(bench::tableDef("house1"), QString()));
        updateUnit = std::make_unique<bench::RawStatement>(raw, QStringLiteral("UPDATE house1 SET A009 = ? WHERE A001 = ?"));
        begin = std::make_unique<bench::RawStatement>(raw, QStringLiteral("BEGIN IMMEDIATE"));
        commit = std::make_unique<bench::RawStatement>(raw, QStringLiteral("COMMIT"));
        countResidents = std::make_unique<bench::RawStatement>(raw, QStringLiteral("SELECT COUNT(*) FROM house3"));
        // The units in table order, as the unit list walks them.
        bench::RawStatement keys(raw, QStringLiteral("SELECT A001 FROM house1 ORDER BY rid"));
        std::vector<std::string> cells;
        const int n = keys.readInto(cells);
        inOrder.assign(cells.begin(), cells.begin() + n);
    }
    ~Community() {
        unitByKey.reset();
        details.clear();
        allUnits.reset();
        updateUnit.reset();
        begin.reset();
        commit.reset();
        countResidents.reset();
        sqlite3_close(raw);
        dm.reset();
        session.reset();
    }

    // The raw reads of one unit's detail rows (and, with `unit`, of the unit's own row).
    long long readUnit(const std::string& key, bool unit) {
        long long rows = unit ? unitByKey->readInto(cells, &key) : 0;
        for (auto& d : details)
            rows += d->readInto(cells, &key);
        return rows;
    }
    static void step(bench::RawStatement& st, const std::string& a = {}, const std::string& b = {}) {
        sqlite3_stmt* s = st.get();
        sqlite3_reset(s);
        if (sqlite3_bind_parameter_count(s) == 2) {
            sqlite3_bind_text(s, 1, a.data(), int(a.size()), SQLITE_STATIC);
            sqlite3_bind_text(s, 2, b.data(), int(b.size()), SQLITE_STATIC);
        }
        if (sqlite3_step(s) != SQLITE_DONE)
            throw std::runtime_error("statement failed");
    }

    bench::UnitFixture fixture;
    std::unique_ptr<engine::Session> session;
    std::unique_ptr<data::TDataModule1> dm;
    sqlite3* raw = nullptr;
    std::unique_ptr<bench::RawStatement> unitByKey, allUnits, updateUnit, begin, commit, countResidents;
    std::vector<std::unique_ptr<bench::RawStatement>> details;
    std::vector<std::string> inOrder;
    std::vector<std::string> cells;
};

std::map<int, std::unique_ptr<Community>> communities;

Community& community(int units) {
    auto& c = communities[units];
    if (!c)
        c = std::make_unique<Community>(units);
    return *c;
}

long rssWithWindowAt100k = -1, rssBeforeWindowAt100k = -1;

void measureInFreshProcess(const QString& databasePath) {
    std::tie(rssBeforeWindowAt100k, rssWithWindowAt100k) = bench::residentMemoryInFreshProcess(databasePath);
}

std::unique_ptr<house::Thhouse1> openWindow(Community& c) {
    auto w = std::make_unique<house::Thhouse1>(*c.dm);
    w->show();
    QApplication::processEvents();
    return w;
}

// --- house_open ---

void openOurs(benchmark::State& state) {
    Community& c = community(int(state.range(0)));
    for (auto _ : state) {
        auto w = openWindow(c);
        benchmark::DoNotOptimize(w->house1->recordCount());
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
    for (auto _ : state) {
        long long rows = c.allUnits->readInto(c.cells);
        rows += c.readUnit(c.inOrder.front(), false);
        rows += c.details[3]->readInto(c.cells, &c.inOrder.front());  // the rule-free parking cursor
        benchmark::DoNotOptimize(rows);
    }
}

// --- next_unit ---

void nextOurs(benchmark::State& state) {
    Community& c = community(int(state.range(0)));
    auto w = openWindow(c);
    engine::Dataset& units = *w->house1;
    long long rows = 0;
    for (auto _ : state) {
        if (units.currentRow() + 1 >= units.rowCount())
            units.first();
        else
            units.next();
        rows += w->house2->rowCount() + w->house3->rowCount() + w->house4->rowCount() + w->house5->rowCount();
    }
    benchmark::DoNotOptimize(rows);
    state.counters["rows/unit"] = double(rows) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void nextRaw(benchmark::State& state) {
    Community& c = community(int(state.range(0)));
    size_t at = 0;
    long long rows = 0;
    for (auto _ : state) {
        at = (at + 1) % c.inOrder.size();
        rows += c.readUnit(c.inOrder[at], true);
    }
    benchmark::DoNotOptimize(rows);
}

// --- store_unit ---

void storeOurs(benchmark::State& state) {
    Community& c = community(int(state.range(0)));
    auto w = openWindow(c);
    engine::Dataset& units = *w->house1;
    units.moveTo(units.rowCount() / 2);
    long long i = 0;
    for (auto _ : state) {
        units.edit();
        units.setText(QStringLiteral("A009"), QString::number(30 + (i++ % 7)));
        units.post();
    }
    if (units.text(QStringLiteral("A009")).isEmpty() || w->house5->text(QStringLiteral("E004")).isEmpty())
        state.SkipWithError("the unit or its parking row was not stored");
}

// The same store with the change log switched off: the log's own cost is ours / this.
void storeOursWithoutLog(benchmark::State& state) {
    Community& c = community(int(state.range(0)));
    engine::ChangeLog& log = c.dm->session().database(engine::kMainAlias).changeLog();
    log.setEnabled(false);
    storeOurs(state);
    log.setEnabled(true);
}

void storeRaw(benchmark::State& state) {
    Community& c = community(int(state.range(0)));
    const std::string& key = c.inOrder[c.inOrder.size() / 2];
    long long i = 0, rows = 0;
    for (auto _ : state) {
        // The unit's row read afresh, its parking rows read, the row written in one
        // transaction, as ours writes it; then the residents and parking rows read again.
        rows += c.unitByKey->readInto(c.cells, &key);
        Community::step(*c.begin);
        rows += c.details[3]->readInto(c.cells, &key);
        Community::step(*c.updateUnit, std::to_string(30 + (i++ % 7)), key);
        Community::step(*c.commit);
        rows += c.details[1]->readInto(c.cells, &key) + c.details[3]->readInto(c.cells, &key);
    }
    benchmark::DoNotOptimize(rows);
}

// --- resident_picker ---

void pickerOurs(benchmark::State& state) {
    Community& c = community(int(state.range(0)));
    engine::Dataset parking(c.dm->session().database(engine::kMainAlias), QStringLiteral("house5.DB"));
    parking.open();
    long long i = 0, rows = 0;
    for (auto _ : state) {
        auto picker = std::make_unique<pickers::Thhouse3select>(
            *c.dm, data::CallerCode::HouseParkingOwner, pickers::ResidentTarget{parking, c.fixture.key(i++)});
        rows += picker->house3().rowCount();
        state.PauseTiming();
        picker.reset();
        state.ResumeTiming();
    }
    if (rows != 3 * state.iterations())
        state.SkipWithError("the picker did not offer the unit's three residents");
}

void pickerRaw(benchmark::State& state) {
    Community& c = community(int(state.range(0)));
    long long i = 0, rows = 0;
    for (auto _ : state) {
        rows += c.details[1]->readInto(c.cells, &c.fixture.keyUtf8(i++));
        rows += c.countResidents->readInto(c.cells);
    }
    benchmark::DoNotOptimize(rows);
}

void printSummary(const std::map<std::string, double>& t) {
    auto find = [&t](const std::string& n) { auto it = t.find(n); return it == t.end() ? -1.0 : it->second; };
    std::printf("\nSummary (CPU time per iteration, best repetition; ratio = ours / raw SQLite):\n");
    const struct { const char* what; const char* title; double target; } cases[] = {
        {"house_open", "opening the house window", 0.0},
        {"next_unit", "moving to the next unit", 3.0},
        {"store_unit", "storing an edited unit", 2.0},
        {"resident_picker", "opening the resident picker", 3.0},
    };
    for (const auto& c : cases)
        for (int units : kSizes) {
            const double ours = find(bench::runName(c.what, "ours", units)), raw = find(bench::runName(c.what, "raw", units));
            if (ours < 0 || raw <= 0)
                continue;
            std::printf("  %-26s %6d units: ours %10.1f us  raw %10.1f us  ratio %6.2f", c.title, units, ours, raw, ours / raw);
            if (c.target > 0)
                std::printf("  (target <= %.0f: %s)", c.target, ours / raw <= c.target ? "met" : "MISSED");
            std::printf("\n");
        }
    for (int units : kSizes) {
        const double on = find(bench::runName("store_unit", "ours", units)), off = find(bench::runName("store_unit", "nolog", units));
        if (on > 0 && off > 0)
            std::printf("  storing an edited unit, change log on / off, %6d units: %10.1f us / %10.1f us  ratio %6.2f  "
                        "(target <= 1.25: %s)\n", units, on, off, on / off, on / off <= 1.25 ? "met" : "MISSED");
    }
    const double small = find(bench::runName("next_unit", "ours", 20000)), large = find(bench::runName("next_unit", "ours", 100000));
    if (small > 0 && large > 0)
        std::printf("  moving to the next unit, ours at 100000 units / at 20000 units: %.2f  (target <= 1.5: %s)\n",
                    large / small, large / small <= 1.5 ? "met" : "MISSED");
    if (const double picker = find(bench::runName("resident_picker", "ours", 100000)); picker > 0)
        std::printf("  the resident picker opened at 100000 units: %.2f ms  (target < 16.7 ms: %s)\n", picker / 1000.0,
                    picker < 16700 ? "met" : "MISSED");
    if (rssWithWindowAt100k > 0)
        std::printf("  resident memory of the program with the house window open at 100000 units: %.1f MB "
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
    if (const auto status = bench::measureIfAsked<house::Thhouse1>(argc, argv))
        return *status;
    for (int units : kSizes) {
        add("house_open/ours", openOurs, units);
        add("house_open/raw", openRaw, units);
    }
    for (int units : kSizes) {
        add("next_unit/ours", nextOurs, units);
        add("next_unit/raw", nextRaw, units);
    }
    for (int units : kSizes) {
        add("store_unit/ours", storeOurs, units);
        add("store_unit/nolog", storeOursWithoutLog, units);
        add("store_unit/raw", storeRaw, units);
    }
    for (int units : kSizes) {
        add("resident_picker/ours", pickerOurs, units);
        add("resident_picker/raw", pickerRaw, units);
    }
    const int status = bench::runWithSummary(argc, argv, printSummary);
    communities.clear();
    return status;
}
