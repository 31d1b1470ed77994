// Every window's opening and first paint at 100k units, each beside the least raw SQLite work
// that reads the rows its lists hold when it opens, in one summary table.
//
// The community: 100,000 units, each with an owner, three residents, a fee row and a parking
// row (bench_fixture.h); 100,000 unit numbers and 100,000 parking-space numbers in the pools
// (every third one idle); one receipt and one receipt item per unit; the buildings.
//
//   house       the house window: every unit listed, the first unit's pages     (raw: every unit row, the
//                                                                                 first unit's four lists and parking rows)
//   parking     the parking window: every parking row                           (raw: every parking row)
//   receipts    the receipts window: every item, every receipt                  (raw: every item and receipt row)
//   hname4      the unit-number planning window: the whole pool                 (raw: every pool row)
//   hname3      the parking-space planning window: the whole pool               (raw: every pool row)
//   hname4select, hname3select  a number picker shown (created hidden at start-up, as the program does):
//               the pool counted, the idle numbers listed                      (raw: count, the idle rows)
//   hhouseselect  the unit picker opened from the parking window: every unit, the building and
//               unit-number lists of its filters                               (raw: count, every unit row,
//                                                                                 every building and pool number)
//   hhouse3select the resident picker for one unit's parking row               (raw: the unit's residents,
//                                                                                 the count of all residents)
//
// Ours is creating (or showing) the window, showing it and letting Qt's event loop run until
// the first paint is done; closing it again is not counted. Times are CPU time per iteration,
// best of the repetitions. The summary also prints the program's resident memory with the house
// window open, measured in a fresh run of this binary that holds only the data module and the
// window.

#include "bench_dialogs.h"
#include "bench_fixture.h"
#include "bench_summary.h"
#include "resident_memory.h"

#include "data/handoff.h"
#include "data/udatamodule1.h"
#include "engine/dataset.h"
#include "house/uhouse1.h"
#include "parking/ucar1.h"
#include "payments/upaymoney1.h"
#include "pickers/uhouse3select.h"
#include "pickers/uhouseselect.h"
#include "pools/uname3.h"
#include "pools/uname3select.h"
#include "pools/uname4.h"
#include "pools/uname4select.h"
#include "ui/dialogs.h"
#include "ui/look.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <functional>
#include <memory>

namespace {

constexpr int kUnits = 100000;

// Counts the paint events of one window and its children.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && window && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == window)
            ++paints;
        return false;
    }
    QWidget* window = nullptr;
    long paints = 0;
};

struct Community {
    Community() : fixture(kUnits) {
        const QString path = fixture.db().path();
        if (sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the benchmark database");
        load();
        // The same page cache as the program's own connection: the raw side is not made to
        // read pages from the file that ours keeps in memory.
        sqlite3_exec(raw, "PRAGMA cache_size=-16384", nullptr, nullptr, nullptr);
        engine::AliasTable aliases = engine::AliasTable::defaults();
        aliases.set(engine::kMainAlias, {engine::Location::Backend::Sqlite, path});
        session = std::make_unique<engine::Session>(aliases, data::schema());
        dm = std::make_unique<data::TDataModule1>(*session);
        // The pickers of the two pools live for the whole run, created hidden at start-up.
        unitNumbers = std::make_unique<pools::Thname4select>(*dm);
        spaceNumbers = std::make_unique<pools::Thname3select>(*dm);
        parkingRows = std::make_unique<engine::Dataset>(session->database(engine::kMainAlias), QStringLiteral("house5.DB"));
        parkingRows->open();

        auto all = [this](const char* table) {
            return std::make_unique<bench::RawStatement>(raw, bench::selectSql(bench::tableDef(table), QString()));
        };
        for (const char* t : {"house1", "house5", "house7", "house8", "house9", "house10", "house11"})
            allRows[t] = all(t);
        for (const bench::UnitList& list : bench::kUnitLists)
            details.push_back(std::make_unique<bench::RawStatement>(
                raw, bench::selectSql(bench::tableDef(list.table), QString::fromLatin1(list.linkField))));
        for (const char* t : {"house1", "house3", "house8", "house9"})
            counts[t] = std::make_unique<bench::RawStatement>(raw, QStringLiteral("SELECT count(*) FROM %1").arg(t));
        idle["house8"] = std::make_unique<bench::RawStatement>(
            raw, QStringLiteral("SELECT rid, H001, H002 FROM house8 WHERE H002 = '閒置' ORDER BY rid"));
        idle["house9"] = std::make_unique<bench::RawStatement>(
            raw, QStringLiteral("SELECT rid, I001, I002 FROM house9 WHERE I002 = '閒置' ORDER BY rid"));
        bench::RawStatement first(raw, QStringLiteral("SELECT A001 FROM house1 ORDER BY rid LIMIT 1"));
        std::vector<std::string> cells;
        first.readInto(cells);
        firstKey = cells.at(0);
    }
    ~Community() {
        allRows.clear();
        details.clear();
        counts.clear();
        idle.clear();
        sqlite3_close(raw);
        parkingRows.reset();
        unitNumbers.reset();
        spaceNumbers.reset();
        dm.reset();
        session.reset();
    }

    // The pools, the buildings and the receipts, bulk-loaded beside the fixture's units.
    void load() {
        sqlite3_exec(raw, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
        {
            auto insert = [this](const char* table) {
                const engine::TableDef& def = bench::tableDef(table);
                QStringList cols, marks;
                for (const auto& f : def.fields()) {
                    cols << f.name;
                    marks << QStringLiteral("?");
                }
                return std::make_unique<bench::RawStatement>(
                    raw, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(def.name(), cols.join(u','), marks.join(u',')));
            };
            auto h6 = insert("house6"), h7 = insert("house7"), h8 = insert("house8"), h9 = insert("house9"),
                 h10 = insert("house10"), h11 = insert("house11");
            h6->insert(bench::tableDef("house6"), {QStringLiteral("木柵翠湖花園社區")});
            for (int b = 0; b < kUnits / 60; ++b)
                h7->insert(bench::tableDef("house7"), {QStringLiteral("第%1棟").arg(b + 1)});
            for (int i = 0; i < kUnits; ++i) {
                const QString status = i % 3 == 0 ? QStringLiteral("閒置") : QStringLiteral("使用中");
                const bench::UnitTexts unit(i);
                const int building = unit.building;
                const QString& number = unit.number;
                h8->insert(bench::tableDef("house8"), {QStringLiteral("P-%1").arg(i), status});
                h9->insert(bench::tableDef("house9"), {number, status});
                const QString serial = QString::number(i + 1);
                h10->insert(bench::tableDef("house10"),
                            {serial, QStringLiteral("93年4月1日"), number, QStringLiteral("陳志明"), QString(),
                             QStringLiteral("木柵翠湖花園社區"), QStringLiteral("第%1棟").arg(building + 1), number,
                             QStringLiteral("台北市文山區木柵路三段%1號").arg(50 + 2 * building), QStringLiteral("現金"),
                             QStringLiteral("林淑芬"), QString(), QString(), QString(), QString()});
                h11->insert(bench::tableDef("house11"),
                            {serial, QStringLiteral("1"), QStringLiteral("93"), QStringLiteral("4"), QStringLiteral("93年4月1日"),
                             QStringLiteral("1"), QStringLiteral("管理費"), QStringLiteral("93年4月管理費"), QStringLiteral("1"),
                             QStringLiteral("1200"), QStringLiteral("1200"), QStringLiteral("1200"), QStringLiteral("0"),
                             QString(), number});
            }
        }
        if (sqlite3_exec(raw, "COMMIT; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("bulk load failed: ") + sqlite3_errmsg(raw));
    }

    long long read(const char* table) { return allRows.at(table)->readInto(cells); }
    long long count(const char* table) { return counts.at(table)->readInto(cells); }

    bench::UnitFixture fixture;
    sqlite3* raw = nullptr;
    std::unique_ptr<engine::Session> session;
    std::unique_ptr<data::TDataModule1> dm;
    std::unique_ptr<pools::Thname4select> unitNumbers;
    std::unique_ptr<pools::Thname3select> spaceNumbers;
    std::unique_ptr<engine::Dataset> parkingRows;
    std::map<std::string, std::unique_ptr<bench::RawStatement>> allRows, counts, idle;
    std::vector<std::unique_ptr<bench::RawStatement>> details;
    std::string firstKey;
    std::vector<std::string> cells;
};

std::unique_ptr<Community> community_;
Community& community() {
    if (!community_)
        community_ = std::make_unique<Community>();
    return *community_;
}

// --- ours: a window made, shown and painted -----------------------------------------------------

using Make = std::function<std::unique_ptr<QWidget>(Community&)>;

void shown(benchmark::State& state, QWidget& w, PaintCounter& counter) {
    counter.window = &w;
    w.show();
    QApplication::processEvents();
    if (counter.paints == 0)
        state.SkipWithError("the window was not painted");
}

void openAndPaint(benchmark::State& state, const Make& make) {
    Community& c = community();
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    for (auto _ : state) {
        counter.paints = 0;
        std::unique_ptr<QWidget> w = make(c);
        shown(state, *w, counter);
        state.PauseTiming();
        counter.window = nullptr;
        w.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    qApp->removeEventFilter(&counter);
}

// A number picker is created at start-up and only shown (and hidden again) afterwards.
void showPicker(benchmark::State& state, pools::PickerWindow& picker, int callerCode) {
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    for (auto _ : state) {
        counter.paints = 0;
        counter.window = &picker;
        picker.openFor({callerCode, nullptr, QString()}, nullptr);
        QApplication::processEvents();
        if (counter.paints == 0)
            state.SkipWithError("the picker was not painted");
        state.PauseTiming();
        counter.window = nullptr;
        picker.hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    qApp->removeEventFilter(&counter);
}

struct Window {
    const char* name;
    const char* title;
    std::function<void(benchmark::State&)> ours;
    std::function<long long(Community&)> raw;
};

std::vector<Window> windows() {
    namespace Code = data::CallerCode;
    auto made = [](Make make) { return [make](benchmark::State& s) { openAndPaint(s, make); }; };
    return {
        {"house", "house window (hhouse1)",
         made([](Community& c) { return std::make_unique<house::Thhouse1>(*c.dm); }),
         [](Community& c) {
             long long rows = c.read("house1");
             for (auto& d : c.details)
                 rows += d->readInto(c.cells, &c.firstKey);
             return rows + c.details[3]->readInto(c.cells, &c.firstKey);
         }},
        {"parking", "parking window (hcar1)",
         made([](Community& c) { return std::make_unique<parking::Thcar1>(*c.dm); }),
         [](Community& c) { return c.read("house5"); }},
        {"receipts", "receipts window (hpaymoney1)",
         made([](Community& c) { return std::make_unique<payments::Thpaymoney1>(*c.session); }),
         [](Community& c) { return c.read("house11") + c.read("house10"); }},
        {"hname4", "unit-number planning (hname4)",
         made([](Community& c) { return std::make_unique<pools::Thname4>(*c.dm, nullptr); }),
         [](Community& c) { return c.read("house9"); }},
        {"hname3", "space-number planning (hname3)",
         made([](Community& c) { return std::make_unique<pools::Thname3>(*c.dm); }),
         [](Community& c) { return c.read("house8"); }},
        {"hname4select", "unit-number picker (hname4select)",
         [](benchmark::State& s) { showPicker(s, *community().unitNumbers, Code::HouseUnitNumber); },
         [](Community& c) { return c.count("house9") + c.idle.at("house9")->readInto(c.cells); }},
        {"hname3select", "space-number picker (hname3select)",
         [](benchmark::State& s) { showPicker(s, *community().spaceNumbers, Code::ParkingSpace); },
         [](Community& c) { return c.count("house8") + c.idle.at("house8")->readInto(c.cells); }},
        {"hhouseselect", "unit picker (hhouseselect)",
         made([](Community& c) {
             data::handOff().UnitPickerFromParking = 1;
             return std::make_unique<pickers::Thhouseselect>(*c.dm);
         }),
         [](Community& c) { return c.count("house1") + c.read("house1") + c.read("house7") + c.read("house9"); }},
        {"hhouse3select", "resident picker (hhouse3select)",
         made([](Community& c) {
             return std::make_unique<pickers::Thhouse3select>(
                 *c.dm, data::CallerCode::HouseParkingOwner,
                 pickers::ResidentTarget{*c.parkingRows, QString::fromStdString(c.firstKey)});
         }),
         [](Community& c) { return c.details[1]->readInto(c.cells, &c.firstKey) + c.count("house3"); }},
    };
}

// --- resident memory with the house window open ------------------------------------------------

long rssWithHouseWindow = -1, rssDataModuleOnly = -1;

void measureInFreshProcess(const QString& databasePath) {
    std::tie(rssDataModuleOnly, rssWithHouseWindow) = bench::residentMemoryInFreshProcess(databasePath);
}

void printSummary(const std::map<std::string, double>& t) {
    if (community_)
        measureInFreshProcess(community_->fixture.db().path());
    auto find = [&t](const std::string& n) { auto it = t.find(n); return it == t.end() ? -1.0 : it->second; };
    std::printf("\nEvery window's opening and first paint at %d units (CPU time, best repetition; target < 50 ms):\n", kUnits);
    std::printf("  %-34s %10s %10s %8s  %s\n", "window", "ours ms", "raw ms", "ratio", "under 50 ms");
    for (const Window& w : windows()) {
        const double ours = find(bench::runName(w.name, "ours", kUnits)), raw = find(bench::runName(w.name, "raw", kUnits));
        if (ours < 0 || raw <= 0)
            continue;
        std::printf("  %-34s %10.2f %10.2f %8.2f  %s\n", w.title, ours / 1000.0, raw / 1000.0, ours / raw,
                    ours < 50000 ? "met" : "MISSED");
    }
    if (rssWithHouseWindow > 0)
        std::printf("  resident memory with the house window open: %.1f MB (%.1f MB with the data module only)  "
                    "(target < 100 MB: %s)\n",
                    rssWithHouseWindow / 1024.0, rssDataModuleOnly / 1024.0, rssWithHouseWindow < 100 * 1024 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    bench::WindowsApplication app(argc, argv);
    if (const auto status = bench::measureIfAsked<house::Thhouse1>(argc, argv))
        return *status;
    for (const Window& w : windows()) {
        benchmark::RegisterBenchmark((std::string(w.name) + "/ours").c_str(), w.ours)
            ->Arg(kUnits)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::smallest);
        auto raw = w.raw;
        benchmark::RegisterBenchmark((std::string(w.name) + "/raw").c_str(), [raw](benchmark::State& s) {
            Community& c = community();
            for (auto _ : s)
                benchmark::DoNotOptimize(raw(c));
        })->Arg(kUnits)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::smallest);
    }
    const int status = bench::runWithSummary(argc, argv, printSummary);
    community_.reset();
    return status;
}
