// The bills of a month for 20,000 units streamed into one PDF, page by page: bills per second
// (target at least 300) and the resident memory of a fresh process doing it (target under
// 200 MB). The bills carry every block: 前期未繳 (each unit still owes the month before), how to
// pay, the stub with the payment slip. Beside it, reading the same bills through the printing
// room's mapping against raw SQLite's least work for the same rows: one statement joining the
// month's items to their receipts and the units' current heading (house1, house2: the papers
// print the unit as it is now), ordered by serial and item, and one reading the open items
// the earlier months owe, every value read as text (target 2). The fixture is built before any
// benchmark runs. Times are wall time, best of the repetitions.

#include "bench_fixture.h"
#include "bench_summary.h"
#include "resident_memory.h"

#include "billing/accounts.h"
#include "billing/settings.h"
#include "printdata/paperruns.h"
#include "printdata/papersource.h"
#include "printing/pdffile.h"
#include "printing/sheet.h"
#include "gui/fonts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <cstring>
#include <map>
#include <QGuiApplication>

namespace {

// Measures how fast one month's bills are read and printed over a generated database. The fixture
// bulk-loads a temporary SQLite file through a raw connection, then opens the same file through
// the engine, so both reading benchmarks see the same data. Printing goes through printAll, both
// in the benchmark and in a second process that main starts from this same binary. That child
// prints its bill count and peak memory on standard output, and the summary parses them and works
// out the rates.
constexpr int kUnits = 20000;
constexpr billing::Month kMonth{115, 1};
constexpr const char* kPrintOption = "--print-bills-of=";

// A community of `units` units, each with an owner and one bill of 115年1月 with four items,
// plus a bill of the month before (read past, not printed).
class BillsFixture {
public:
    explicit BillsFixture(int units) {
        location_ = {engine::Location::Backend::Sqlite, dir_.path() + QStringLiteral("/bills.sqlite")};
        engine::Database::create(location_, data::schema());
        if (sqlite3_open_v2(location_.path.toUtf8().constData(), &raw_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the benchmark database");
        load(units);
        db_ = engine::Database::open(location_, data::schema());
        // The bills carry their payment slips: each unit's virtual account and three store barcodes.
        for (const auto& [key, value] : {std::pair{"va-code", "12345"}, {"va-check", "mod11"}, {"store-item", "A1B"},
                                         {"store-customer", "12345"}})
            billing::setSetting(*db_, QString::fromLatin1(key), QString::fromLatin1(value));
        billing::assignUnitNumbers(*db_);  // as after the first listing or print: each unit has its number
        // How to pay, printed on every bill.
        for (const auto& [key, value] : {std::pair{"bank", "台灣銀行 木柵分行"}, {"account-name", "翠湖花園社區管理委員會"},
                                         {"account-number", "012-345-678901"}, {"office-hours", "週一至週五 9:00-18:00"},
                                         {"telephone", "02-2939-1234"}})
            billing::setSetting(*db_, QString::fromLatin1(key), QString::fromUtf8(value));
        joined_ = std::make_unique<bench::RawStatement>(
            raw_, QStringLiteral("SELECT J001, J002, J004, J005, J006, J007, J008, J009, J014, J015, K002, K003, K004, K005, "
                                 "K007, K008, K010, K012, K013, K014, A002, A003, A005, A008, B002 FROM house11 "
                                 "JOIN house10 ON J001 = K001 LEFT JOIN house1 ON A001 = J015 LEFT JOIN house2 ON B001 = J015 "
                                 "WHERE K003 = ? AND K004 = ? ORDER BY K001, K002"));
        // 前期未繳: the open items of the months before, per unit.
        earlier_ = std::make_unique<bench::RawStatement>(
            raw_, QStringLiteral("SELECT K015, K003, K004, K013 FROM house11 WHERE K013 > 0 AND (K014 IS NULL OR "
                                 "trim(K014) = '') AND K003 * 12 + K004 < ?"));
    }
    ~BillsFixture() {
        joined_.reset();
        earlier_.reset();
        sqlite3_close(raw_);
    }
    engine::Database& db() { return *db_; }
    const QString& path() const { return location_.path; }
    // Raw SQLite: the same bills' rows, every value read as text; returns the rows.
    int readRaw(std::vector<std::string>& cells) {
        sqlite3_bind_int(earlier_->get(), 1, kMonth.year * 12 + kMonth.month);
        const int earlier = earlier_->readInto(cells);
        sqlite3_bind_int(joined_->get(), 1, kMonth.year);
        sqlite3_bind_int(joined_->get(), 2, kMonth.month);
        return earlier + joined_->readInto(cells);
    }
    QString pdf() const { return dir_.path() + QStringLiteral("/bills.pdf"); }

private:
    void load(int units) {
        sqlite3_exec(raw_, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
        std::map<std::string, std::unique_ptr<bench::RawStatement>> inserts;
        for (const char* table : {"house1", "house2", "house6", "house10", "house11"}) {
            const engine::TableDef& def = bench::tableDef(table);
            QStringList cols, marks;
            for (const auto& f : def.fields()) {
                cols << f.name;
                marks << QStringLiteral("?");
            }
            inserts[table] = std::make_unique<bench::RawStatement>(
                raw_, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(def.name(), cols.join(u','), marks.join(u',')));
        }
        // Values are matched to columns by position, so each list below must follow the field
        // order of its table's definition.
        const auto insert = [&](const char* table, const QStringList& values) {
            inserts[table]->insert(bench::tableDef(table), values);
        };
        const QString community = QStringLiteral("木柵翠湖花園社區");
        insert("house6", {community});
        int serial = 0;
        for (int i = 0; i < units; ++i) {
            const bench::UnitTexts u(i);
            // The index is padded to six digits, so keys are unique and equally long: unit 42 gets
            // 2004030109000042. The same key ends every receipt and item row of the unit.
            const QString key = QStringLiteral("2004030109%1").arg(i, 6, 10, QLatin1Char('0'));
            const QString building = QStringLiteral("第%1棟").arg(u.building + 1);
            insert("house1", {key, community, building, QString::number(u.floor), u.number, QStringLiteral("自住"),
                              QStringLiteral("住宅"), u.address, QStringLiteral("35.1"), QStringLiteral("116")});
            insert("house2", {key, u.name, QStringLiteral("A123456789"), QStringLiteral("男"), QStringLiteral("93年3月1日"),
                              QString(), u.phone, u.address, QStringLiteral("116"), QString(), QString()});
            for (const billing::Month m : {billing::Month{114, 12}, kMonth}) {
                // Serials run on across units and months: unit i gets 2i+1 for the earlier month
                // and 2i+2 for the printed one, so the last printed bill is number 40000. The
                // items carry the serial too, which is what the raw join matches on.
                ++serial;
                insert("house10", {QString::number(serial), QStringLiteral("%1年%2月5日").arg(m.year).arg(m.month), u.number,
                                   u.name, QString(), community, building, u.number, u.address, QString(), QString(),
                                   QString(), QString(), QStringLiteral("%1年%2月25日").arg(m.year).arg(m.month), key});
                const std::pair<const char*, int> items[] = {
                    {"管理費", 2106}, {"車位管理費", 500}, {"網路費", 300}, {"有線電視費", 450}};
                // Item numbers restart at 1 for each receipt, and the item codes follow them from
                // 4101 to 4104. Each bill comes to 2106 + 500 + 300 + 450 = 3356.
                int n = 0;
                for (const auto& [name, amount] : items) {
                    const QString month = QStringLiteral("%1年%2月").arg(m.year).arg(m.month);
                    insert("house11", {QString::number(serial), QString::number(++n), QString::number(m.year),
                                       QString::number(m.month), QString(), QString::number(4100 + n), QString::fromUtf8(name),
                                       month + QString::fromUtf8(name), QStringLiteral("1"), QString::number(amount),
                                       QString::number(amount), QStringLiteral("0"), QString::number(amount), QString(), key});
                }
            }
        }
        // The insert statements are dropped first, so none is still open on the connection when
        // the transaction commits.
        inserts.clear();
        if (sqlite3_exec(raw_, "COMMIT; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("bulk load failed: ") + sqlite3_errmsg(raw_));
    }

    QTemporaryDir dir_;
    engine::Location location_;
    sqlite3* raw_ = nullptr;
    std::unique_ptr<engine::Database> db_;
    std::unique_ptr<bench::RawStatement> joined_;
    std::unique_ptr<bench::RawStatement> earlier_;
};

// Built on the first call and shared by all benchmarks and the summary. The printing child never
// calls it, so the load does not count towards its peak memory.
BillsFixture& fixture() {
    static BillsFixture f(kUnits);
    return f;
}

// Prints the month's bills into a PDF; returns how many.
int printAll(engine::Database& db, const QString& pdf) {
    const printdata::PaperRun run = printdata::billsRun(db, kMonth);
    int bills = 0;
    // The count comes out through the captured variable, since the drawing callback is what learns
    // how many bills there were.
    printing::writePdf(pdf, printing::Existing::Replace, run.title, [&](printing::Sheet& s) { bills = run.draw(s); });
    return bills;
}

void BM_ReadOurs(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(printdata::forEachBill(fixture().db(), kMonth, [](const printing::Bill&) {}));
}
// The summary prints this figure as milliseconds, so the unit set here and its label there must
// change together.
BENCHMARK(BM_ReadOurs)->Name(bench::runName("read", "ours", kUnits))->Unit(benchmark::kMillisecond);

void BM_ReadRaw(benchmark::State& state) {
    std::vector<std::string> cells;
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture().readRaw(cells));
}
BENCHMARK(BM_ReadRaw)->Name(bench::runName("read", "raw", kUnits))->Unit(benchmark::kMillisecond);

void BM_Print(benchmark::State& state) {
    int bills = 0;
    for (auto _ : state)
        bills = printAll(fixture().db(), fixture().pdf());
    state.counters["bills"] = bills;
    // The count is that of one iteration; the flag multiplies it by the iterations before dividing
    // by the time. UseRealTime below makes that wall-clock time.
    state.counters["bills/s"] = benchmark::Counter(double(bills), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Print)->Name(bench::runName("print", "ours", kUnits))->Unit(benchmark::kSecond)->Iterations(1)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    gui::installFontSubstitutions();
    // The fresh run: prints the month's bills of the given database, then its peak resident memory.
    if (argc == 2 && QByteArray(argv[1]).startsWith(kPrintOption)) {
        const QString path = QString::fromLocal8Bit(argv[1] + std::strlen(kPrintOption));
        auto db = engine::Database::open({engine::Location::Backend::Sqlite, path}, data::schema());
        const int bills = printAll(*db, path + QStringLiteral(".pdf"));
        std::printf("%d %ld\n", bills, bench::statusKiB("VmHWM"));
        return 0;
    }
    fixture();  // built here, outside every timed part
    return bench::runWithSummary(argc, argv, [](const std::map<std::string, double>&) {
        bench::printFigure("reading a month's bills", kUnits, bench::bestWallMs(bench::runName("read", "ours", kUnits)),
                           bench::bestWallMs(bench::runName("read", "raw", kUnits)), 2.0);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kPrintOption) + fixture().path()});
        QElapsedTimer clock;
        clock.start();
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            std::printf("the fresh printing run failed\n");
            return;
        }
        const double seconds = clock.elapsed() / 1000.0;
        const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
        const int bills = out.value(0).toInt();
        const double mib = out.value(1).toLong() / 1024.0;
        std::printf("printing a month's bills at %d units in a fresh process: %d bills in %.1f s with start-up, %.0f bills/s "
                    "(target 300): %s; peak resident memory %.1f MB (target 200 MB): %s\n",
                    kUnits, bills, seconds, bills / seconds, bills / seconds >= 300 ? "met" : "missed", mib,
                    mib < 200 ? "met" : "missed");
        if (const double inRun = bench::bestWallMs(bench::runName("print", "ours", kUnits)); inRun > 0)
            std::printf("printing in the benchmark run: %.1f s, %.0f bills/s\n", inRun / 1000.0, kUnits / (inRun / 1000.0));
    });
}
