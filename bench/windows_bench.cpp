// Every window's opening and first paint, each beside raw SQLite running the statements the
// window ran, in one summary.
//
// The community (bench_fixture.h): 100,000 units (DALOU_BENCH_UNITS=N for another size), each
// with an owner, three residents, a fee row and a parking row; as many unit numbers and
// parking-space numbers in the pools (every third one idle); one receipt and one item per unit;
// the buildings. Keep it between runs with DALOU_BENCH_FIXTURES=DIR (built once, outside any
// timing).
//
//   house          the house window (hhouse1)
//   parking        the parking window (hcar1)
//   receipts       the receipts window (hpaymoney1)
//   hname4, hname3 the two planning windows
//   hname4select, hname3select  a number picker shown (created hidden at start-up, as the program
//                  does, and only shown afterwards)
//   hhouseselect   the unit picker opened from the parking window
//   hhouse3select  the resident picker for one unit's parking row
//
// Ours: making (or showing) the window, showing it and letting Qt's event loop run until the
// first paint is done; closing it again is not timed. Both wall time and CPU time are kept.
// Raw: after the timed runs, three more openings are recorded with SQLite's trace
// (statement_trace.h): every statement the window ran, with its values, and the rows it stepped.
// The raw side runs exactly those statements on its own connection (the same 16 MB page cache and
// collations): the same counts, the same stretches of row ids, the same screenfuls, nothing else.
// The storage figure compares SQLite's own time for the window's statements (timed alone, from
// the trace) with raw's wall time for the same statements (target 3); the window's wall time is
// compared with one frame (16.7 ms). The summary also prints the program's resident memory with
// the house window open, measured in a fresh run of this binary that holds only the data module
// and the window (target under 100 MB).

#include "bench_dialogs.h"
#include "bench_fixture.h"
#include "bench_summary.h"
#include "resident_memory.h"
#include "statement_trace.h"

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
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <functional>
#include <memory>

namespace {

const int kUnits = bench::sizesToMeasure({100000}).front();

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
    Community() : fixture(kUnits), raw(fixture.path()) {
        engine::AliasTable aliases = engine::AliasTable::defaults();
        aliases.set(engine::kMainAlias, {engine::Location::Backend::Sqlite, fixture.path()});
        session = std::make_unique<engine::Session>(aliases, data::schema());
        dm = std::make_unique<data::TDataModule1>(*session);
        // The pickers of the two pools live for the whole run, created hidden at start-up.
        unitNumbers = std::make_unique<pools::Thname4select>(*dm);
        spaceNumbers = std::make_unique<pools::Thname3select>(*dm);
        parkingRows = std::make_unique<engine::Dataset>(session->database(engine::kMainAlias), QStringLiteral("house5.DB"));
        parkingRows->open();
        firstKey = fixture.keysInOrder().front();
    }
    ~Community() {
        parkingRows.reset();
        unitNumbers.reset();
        spaceNumbers.reset();
        dm.reset();
        session.reset();
    }

    bench::UnitFixture fixture;
    bench::RawConnection raw;
    std::unique_ptr<engine::Session> session;
    std::unique_ptr<data::TDataModule1> dm;
    std::unique_ptr<pools::Thname4select> unitNumbers;
    std::unique_ptr<pools::Thname3select> spaceNumbers;
    std::unique_ptr<engine::Dataset> parkingRows;
    std::string firstKey;
};

std::unique_ptr<Community> community_;
Community& community() {
    if (!community_)
        community_ = std::make_unique<Community>();
    return *community_;
}

// --- ours: a window made, shown and painted -----------------------------------------------------

using Make = std::function<std::unique_ptr<QWidget>(Community&)>;

// Lets Qt's event loop run until the window's first paint is done (under X the paint waits for
// the server's expose event); false when none came within two seconds.
bool untilPainted(PaintCounter& counter) {
    QElapsedTimer waited;
    waited.start();
    do
        QApplication::processEvents();
    while (counter.paints == 0 && waited.elapsed() < 2000);
    return counter.paints > 0;
}

bool shown(QWidget& w, PaintCounter& counter) {
    counter.window = &w;
    w.show();
    return untilPainted(counter);
}

constexpr int kRecordedRuns = 3;

void openAndPaint(benchmark::State& state, const std::string& name, const Make& make) {
    Community& c = community();
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    for (auto _ : state) {
        counter.paints = 0;
        std::unique_ptr<QWidget> w = make(c);
        if (!shown(*w, counter)) {
            state.SkipWithError("the window was not painted");
            break;
        }
        state.PauseTiming();
        counter.window = nullptr;
        w.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    std::unique_ptr<QWidget> w;
    bench::recordings().keep(name, bench::record(
        kRecordedRuns,
        [&](int) {
            w = make(c);
            shown(*w, counter);
        },
        [&](int) {
            counter.window = nullptr;
            w.reset();
            QApplication::processEvents();
        }));
    qApp->removeEventFilter(&counter);
}

// A number picker is created at start-up and only shown (and hidden again) afterwards.
void showPicker(benchmark::State& state, const std::string& name, pools::PickerWindow& picker, int callerCode) {
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    auto show = [&](int) {
        counter.paints = 0;
        counter.window = &picker;
        picker.openFor({callerCode, nullptr, QString()}, nullptr);
        untilPainted(counter);
    };
    auto hide = [&](int) {
        counter.window = nullptr;
        picker.hide();
        QApplication::processEvents();
    };
    for (auto _ : state) {
        show(0);
        if (counter.paints == 0) {
            state.SkipWithError("the picker was not painted");
            break;
        }
        state.PauseTiming();
        hide(0);
        state.ResumeTiming();
    }
    bench::recordings().keep(name, bench::record(kRecordedRuns, show, hide));
    qApp->removeEventFilter(&counter);
}

struct Window {
    const char* name;
    const char* title;
    std::function<void(benchmark::State&)> ours;
};

std::vector<Window> windows() {
    namespace Code = data::CallerCode;
    auto made = [](const char* name, Make make) { return [name, make](benchmark::State& s) { openAndPaint(s, name, make); }; };
    return {
        {"house", "house window (hhouse1)",
         made("house", [](Community& c) { return std::make_unique<house::Thhouse1>(*c.dm); })},
        {"parking", "parking window (hcar1)",
         made("parking", [](Community& c) { return std::make_unique<parking::Thcar1>(*c.dm); })},
        {"receipts", "receipts window (hpaymoney1)",
         made("receipts", [](Community& c) { return std::make_unique<payments::Thpaymoney1>(*c.session); })},
        {"hname4", "unit-number planning (hname4)",
         made("hname4", [](Community& c) { return std::make_unique<pools::Thname4>(*c.dm, nullptr); })},
        {"hname3", "space-number planning (hname3)",
         made("hname3", [](Community& c) { return std::make_unique<pools::Thname3>(*c.dm); })},
        {"hname4select", "unit-number picker (hname4select)",
         [](benchmark::State& s) { showPicker(s, "hname4select", *community().unitNumbers, Code::HouseUnitNumber); }},
        {"hname3select", "space-number picker (hname3select)",
         [](benchmark::State& s) { showPicker(s, "hname3select", *community().spaceNumbers, Code::ParkingSpace); }},
        {"hhouseselect", "unit picker (hhouseselect)",
         made("hhouseselect", [](Community& c) {
             data::handOff().UnitPickerFromParking = 1;
             return std::make_unique<pickers::Thhouseselect>(*c.dm);
         })},
        {"hhouse3select", "resident picker (hhouse3select)",
         made("hhouse3select", [](Community& c) {
             return std::make_unique<pickers::Thhouse3select>(
                 *c.dm, data::CallerCode::HouseParkingOwner,
                 pickers::ResidentTarget{*c.parkingRows, QString::fromStdString(c.firstKey)});
         })},
    };
}

// --- resident memory with the house window open ------------------------------------------------

long rssWithHouseWindow = -1, rssDataModuleOnly = -1;

void measureInFreshProcess(const QString& databasePath) {
    std::tie(rssDataModuleOnly, rssWithHouseWindow) = bench::residentMemoryInFreshProcess(databasePath);
}

void printSummary(const std::map<std::string, double>&) {
    if (community_)
        measureInFreshProcess(community_->fixture.path());
    for (const Window& w : windows()) {
        const bench::Recording* rec = bench::recordings().find(w.name);
        const std::string ours = bench::runName(w.name, "ours", kUnits), raw = bench::runName(w.name, "raw", kUnits);
        bench::printWindowFigure(std::string(w.name) + " opened and painted", kUnits, rec ? rec->storageMs() : -1.0,
                                 bench::bestWallMs(raw), 3.0, bench::bestWallMs(ours), bench::bestCpuMs(ours));
    }
    if (rssWithHouseWindow > 0)
        std::printf("resident memory with the house window open at %d units: %.1f MB (%.1f MB with the data module "
                    "only) (target 100 MB): %s\n",
                    kUnits, rssWithHouseWindow / 1024.0, rssDataModuleOnly / 1024.0,
                    rssWithHouseWindow < 100 * 1024 ? "met" : "missed");
}

}  // namespace

int main(int argc, char** argv) {
    bench::WindowsApplication app(argc, argv);
    if (const auto status = bench::measureIfAsked<house::Thhouse1>(argc, argv))
        return *status;
    for (const Window& w : windows()) {
        benchmark::RegisterBenchmark((std::string(w.name) + "/ours").c_str(), w.ours)
            ->Arg(kUnits)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::smallest);
        const std::string name = w.name;
        benchmark::RegisterBenchmark((name + "/raw").c_str(), [name](benchmark::State& s) { bench::replayRecorded(s, community().raw, name); })
            ->Arg(kUnits)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::smallest);
    }
    const int status = bench::runWithSummary(argc, argv, printSummary);
    community_.reset();
    return status;
}
