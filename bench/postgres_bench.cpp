// The main actions on a PostgreSQL database over a local socket, beside the least raw libpq work
// that gives the same rows as text, at 1k and 100k units (one owner, three residents, one fee row
// and one parking row each):
//
//   restricted_reread: the house window's four lists of one unit, closed and opened again with the
//     acceptance callback and the narrowing, as a change of unit does.
//   next_unit: the unit list moves to the next unit, reads its values, and the four lists follow.
//   store_unit: one field of the current unit changed and stored (the fresh read of the edit, the
//     compare-and-set update, the change-log entry, the transaction); raw does the same four.
//   picker_open: the unit list in Big5 order of the building field, its count and first screen
//     (30 rows). Raw: the count storage keeps (dalou_counts, which ours reads too) and the first 30
//     rows of the program's own ordered statement (on
//     the order index).
//   number_picker: the unit-number picker's activation (FormActivate of Thname4select) on a pool
//     of as many numbers as units, a third idle: the pool counted, 閒置 selected, the idle
//     numbers counted, both labels written, the first screen read. Raw: the kept counts of the
//     pool and of its idle numbers, and the first 30 rows whose status is exactly 閒置. The parking-space picker is the
//     same code on house8.
//   unit_picker: the unit picker's activation as opened from the parking window (FormActivate of
//     Thhouseselect: the building and unit-number lists of its filters re-read, every unit in
//     table order and its count), then its first screen read. Raw: the kept count and the first
//     screen's rows; the filters' lists read nothing until they are used. A second line sets
//     it beside raw libpq reading what the activation reads: the counts of the buildings, the
//     pool and the units (the lists count their rows) and the first screen.
//
// Needs a server: DALOU_BENCH_DATABASE=postgresql:///db?host=...&port=...&user=... (the script
// scripts/bench_postgres.sh starts a throw-away one); DALOU_BENCH_UNITS=N measures one size only.
// Wall-clock time in milliseconds, median and best of the runs; ratio = median ours / median raw.

#include "bench_dialogs.h"
#include <cstring>
#include "bench_fixture.h"

#include "data/handoff.h"
#include "data/udatamodule1.h"
#include "engine/dataset.h"
#include "engine/dialect.h"
#include "engine/query.h"
#include "engine/record.h"
#include "pickers/uhouseselect.h"
#include "pools/uname4select.h"
#include "ui/dbgrid.h"
#include "ui/look.h"

#include <QApplication>
#include <QLabel>
#include <QElapsedTimer>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>

namespace {

constexpr int kScreen = 30;

PGconn* rawConnect(const QString& location) {
    // The same URI, with the benchmark's schema first on the search path.
    PGconn* c = PQconnectdb(location.toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK)
        throw std::runtime_error(std::string("cannot connect: ") + PQerrorMessage(c));
    return c;
}

void run(PGconn* c, const std::string& sql) {
    PGresult* r = PQexec(c, sql.c_str());
    const auto s = PQresultStatus(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK && s != PGRES_COPY_IN)
        throw std::runtime_error(std::string("failed: ") + sql + ": " + PQerrorMessage(c));
    PQclear(r);
}

// A prepared statement read to the end as text, as a program on libpq alone would.
struct Raw {
    Raw(PGconn* c, const QString& sql, int params) : conn(c), n(params) {
        static int next = 0;
        name = "raw" + std::to_string(++next);
        PGresult* r = PQprepare(c, name.c_str(), sql.toUtf8().constData(), 0, nullptr);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            throw std::runtime_error(std::string("prepare failed: ") + PQerrorMessage(c) + sql.toStdString());
        PQclear(r);
    }
    int read(std::vector<std::string>& cells, const std::vector<std::string>& values) {
        std::vector<const char*> p;
        for (const auto& v : values)
            p.push_back(v.c_str());
        PGresult* r = PQexecPrepared(conn, name.c_str(), n, p.data(), nullptr, nullptr, 0);
        const int rows = PQntuples(r), cols = PQnfields(r);
        cells.resize(size_t(rows * cols));
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                cells[size_t(i * cols + j)].assign(PQgetvalue(r, i, j), size_t(PQgetlength(r, i, j)));
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK || PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok)
            throw std::runtime_error(std::string("raw statement failed: ") + PQerrorMessage(conn));
        return rows;
    }
    PGconn* conn;
    int n;
    std::string name;
};

QString fieldList(const engine::TableDef& def) {
    QStringList cols{QStringLiteral("rid")};
    for (const auto& f : def.fields())
        cols << f.name;
    return cols.join(u',');
}

struct Fixture {
    Fixture(const QString& server, int units) : units(units) {
        schema = "b_" + QUuid::createUuid().toString(QUuid::Id128).toStdString();
        PGconn* admin = rawConnect(server);
        run(admin, "CREATE SCHEMA " + schema);
        PQfinish(admin);
        location = {engine::Location::Backend::Postgres,
                    server + (server.contains(u'?') ? u'&' : u'?') + QStringLiteral("options=-csearch_path%3D")
                        + QString::fromStdString(schema)};
        engine::Database::create(location, data::schema());
        raw = rawConnect(location.path);
        load();
        db = engine::Database::open(location, data::schema());
    }
    ~Fixture() {
        db.reset();
        run(raw, "SET client_min_messages = warning; DROP SCHEMA " + schema + " CASCADE");
        PQfinish(raw);
    }

    // COPY of the same rows the SQLite benchmarks load.
    void load() {
        const char* const tables[] = {"house1", "house2", "house3", "house4", "house5"};
        for (int t = 0; t < 5; ++t) {
            const engine::TableDef& def = bench::tableDef(tables[t]);
            QStringList cols;
            for (const auto& f : def.fields())
                cols << f.name;
            run(raw, QStringLiteral("COPY %1 (%2) FROM STDIN").arg(def.name(), cols.join(u',')).toStdString());
            QByteArray buf;
            auto row = [&](const QStringList& values) {
                QStringList out;
                for (const QString& v : values)
                    out << (v.isEmpty() ? QStringLiteral("\\N") : v);
                buf += out.join(u'\t').toUtf8() + '\n';
                if (buf.size() > 1 << 20) {
                    PQputCopyData(raw, buf.constData(), int(buf.size()));
                    buf.clear();
                }
            };
            for (int i = 0; i < units; ++i) {
                const QString key = QStringLiteral("2004%1").arg(i, 10, 10, QLatin1Char('0'));
                if (t == 0)
                    keys.push_back(key.toStdString());
                const bench::UnitTexts unit(i);
                const int building = unit.building, floor = unit.floor;
                const QString &number = unit.number, &address = unit.address, &name = unit.name, &phone = unit.phone;
                if (t == 0)
                    row({key, QStringLiteral("木柵翠湖花園社區"), QStringLiteral("第%1棟").arg(building % 97 + 1), QString::number(floor),
                         number, QStringLiteral("自住"), QStringLiteral("住宅"), address, QStringLiteral("35.1"), QStringLiteral("116")});
                else if (t == 1)
                    row({key, name, QStringLiteral("A123456789"), QStringLiteral("男"), QStringLiteral("93年3月1日"), QString(), phone,
                         address, QStringLiteral("116"), QString(), QString()});
                else if (t == 2)
                    for (int r = 0; r < 3; ++r)
                        row({key, unit.residentName(r), QStringLiteral("A223456780"), QStringLiteral("女"),
                             QStringLiteral("自宅"), QStringLiteral("93年3月15日"), QStringLiteral("P%1").arg(i), phone, address,
                             QStringLiteral("116"), QString(), QString(), key + QString::number(r)});
                else if (t == 3)
                    row({key, QStringLiteral("93年4月1日"), QStringLiteral("2004"), QStringLiteral("4"), QStringLiteral("1"),
                         QStringLiteral("2004/04/01"), QStringLiteral("30"), QStringLiteral("面積(坪)"), QStringLiteral("300"),
                         QStringLiteral("450"), QStringLiteral("0")});
                else
                    row({key, QStringLiteral("93年4月1日"), QStringLiteral("P-%1").arg(i), number, name, phone, QStringLiteral("汽車位"),
                         QStringLiteral("私有"), QStringLiteral("500"), QStringLiteral("0"), QString(), QString(),
                         QStringLiteral("ABC-%1").arg(i % 10000, 4, 10, QLatin1Char('0')), QStringLiteral("2004/04/01"),
                         QStringLiteral("4"), key});
            }
            PQputCopyData(raw, buf.constData(), int(buf.size()));
            PQputCopyEnd(raw, nullptr);
            PGresult* r = PQgetResult(raw);
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                throw std::runtime_error(std::string("copy failed: ") + PQerrorMessage(raw));
            PQclear(r);
            while ((r = PQgetResult(raw)))
                PQclear(r);
        }
        loadPools();
        // Settled, as the server's own vacuuming leaves a database some time after a bulk load.
        run(raw, "VACUUM ANALYZE");
    }

    // As many unit numbers and parking-space numbers as units, every third one idle; a
    // building per 60 units.
    void loadPools() {
        for (const char* table : {"house7", "house8", "house9"}) {
            const engine::TableDef& def = bench::tableDef(table);
            const bool buildings = def.fieldCount() == 1;
            run(raw, QStringLiteral("COPY %1 (%2) FROM STDIN").arg(def.name(), fieldList(def).mid(4)).toStdString());
            QByteArray buf;
            const int rows = buildings ? (units + 59) / 60 : units;
            for (int i = 0; i < rows; ++i) {
                if (buildings)
                    buf += QStringLiteral("第%1棟\n").arg(i + 1).toUtf8();
                else
                    buf += QStringLiteral("%1-%2\t%3\n").arg(table[5] == '8' ? u'P' : u'B').arg(i)
                               .arg(i % 3 == 0 ? QStringLiteral("閒置") : QStringLiteral("使用中")).toUtf8();
            }
            PQputCopyData(raw, buf.constData(), int(buf.size()));
            PQputCopyEnd(raw, nullptr);
            while (PGresult* r = PQgetResult(raw)) {
                const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
                PQclear(r);
                if (!ok)
                    throw std::runtime_error(std::string("copy failed: ") + PQerrorMessage(raw));
            }
        }
    }

    int units;
    std::string schema;
    engine::Location location;
    PGconn* raw = nullptr;
    std::vector<std::string> keys;
    std::unique_ptr<engine::Database> db;
};

// Best and median time of one call, in milliseconds. Every run is made once unmeasured first, so
// that both sides find the same rows in the server's cache (statements prepared, pages read).
struct Times {
    double best, median;
};
Times timeOf(int runs, const std::function<void(int)>& f) {
    std::vector<double> ms;
    for (int i = 0; i <= runs; ++i)
        f(i);
    for (int i = 1; i <= runs; ++i) {
        QElapsedTimer t;
        t.start();
        f(i);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

// The pickers' activations, with the program's session and data module on the fixture's
// database, as the program has them at start-up.
template <class Line>
void measurePickers(Fixture& fx, Line line) {
    engine::AliasTable aliases = engine::AliasTable::defaults();
    aliases.set(engine::kMainAlias, fx.location);
    engine::Session session(aliases, data::schema());
    data::TDataModule1 dm(session);
    const int runs = 50;
    std::vector<std::string> cells;

    // The unit-number picker, created hidden at start-up as the program does.
    pools::Thname4select numbers(dm);
    const Times numberOurs = timeOf(runs, [&](int) {
        numbers.FormActivate();
        // The grid has the pool's view from the first activation on.
        const engine::Dataset& pool = *numbers.findChild<ui::DBGrid*>(QStringLiteral("DBGrid1"))->dataset();
        for (int r = 0; r < std::min(kScreen, pool.rowCount()); ++r)
            for (int f = 0; f < pool.table().fieldCount(); ++f)
                (void)pool.textAt(r, f);
    });
    if (numbers.findChild<QLabel*>(QStringLiteral("Label2"))->text() != QStringLiteral("目前%1筆").arg((fx.units + 2) / 3)
        || numbers.findChild<QLabel*>(QStringLiteral("Label1"))->text() != QStringLiteral("全部%1筆").arg(fx.units))
        throw std::runtime_error("the number picker's labels do not show the pool");
    Raw rawCount(fx.raw, QStringLiteral("SELECT n FROM dalou_counts WHERE table_name = 'house9' AND counted = 0 AND value = ''"), 0);
    Raw rawIdleCount(fx.raw, QStringLiteral("SELECT n FROM dalou_counts WHERE table_name = 'house9' AND counted = 1 AND value = '閒置'"), 0);
    Raw rawIdle(fx.raw, QStringLiteral("SELECT rid, I001, I002 FROM house9 WHERE I002 = '閒置' ORDER BY rid LIMIT %1").arg(kScreen), 0);
    const Times numberRaw = timeOf(runs, [&](int) {
        rawCount.read(cells, {});
        rawIdleCount.read(cells, {});
        rawIdle.read(cells, {});
    });
    line("number_picker", numberOurs, numberRaw);

    // The unit picker opened from the parking window; its activation and first screen.
    data::handOff().UnitPickerFromParking = 1;
    pickers::Thhouseselect units(dm);
    engine::Query& q = *dm.qhouse1;
    const Times unitOurs = timeOf(runs, [&](int) {
        units.FormActivate();
        for (int r = 0; r < std::min(kScreen, q.rowCount()); ++r)
            for (int f = 0; f < q.table().fieldCount(); ++f)
                (void)q.textAt(r, f);
    });
    if (units.Label2->text() != QStringLiteral("全部%1筆").arg(fx.units))
        throw std::runtime_error("the unit picker's label does not count the units");
    data::handOff().UnitPickerFromParking = 0;
    const engine::TableDef& h1 = bench::tableDef("house1");
    Raw rawUnits(fx.raw, QStringLiteral("SELECT n FROM dalou_counts WHERE table_name = 'house1' AND counted = 0 AND value = ''"), 0);
    Raw rawFirst(fx.raw, QStringLiteral("SELECT %1 FROM house1 ORDER BY rid LIMIT %2").arg(fieldList(h1)).arg(kScreen), 0);
    const Times unitRaw = timeOf(runs, [&](int) {
        rawUnits.read(cells, {});
        rawFirst.read(cells, {});
    });
    line("unit_picker", unitOurs, unitRaw);
    // What the activation reads beside the first screen: the filters' lists count the
    // buildings and the pool.
    Raw rawBuildings(fx.raw, QStringLiteral("SELECT n FROM dalou_counts WHERE table_name = 'house7' AND counted = 0 AND value = ''"), 0);
    Raw rawNumbers(fx.raw, QStringLiteral("SELECT n FROM dalou_counts WHERE table_name = 'house9' AND counted = 0 AND value = ''"), 0);
    const Times unitSame = timeOf(runs, [&](int) {
        rawBuildings.read(cells, {});
        rawNumbers.read(cells, {});
        rawUnits.read(cells, {});
        rawFirst.read(cells, {});
    });
    line("  same reads", unitOurs, unitSame);
}

void measure(const QString& server, int units) {
    Fixture fx(server, units);
    engine::Database& db = *fx.db;
    const int runs = 200;
    auto key = [&](int i) { return fx.keys[size_t((qint64(i) * 7919) % units)]; };

    // The four lists of a unit, ours and raw.
    QString unitKey;
    std::vector<std::unique_ptr<engine::Dataset>> lists;
    std::vector<std::unique_ptr<Raw>> rawLists;
    for (const bench::UnitList& l : bench::kUnitLists) {
        auto v = std::make_unique<engine::Dataset>(db, QString::fromLatin1(l.table));
        v->setFilter([&unitKey](const engine::Record& r) { return r.text(0) == unitKey; });
        v->setNarrowing(QString::fromLatin1(l.linkField), [&unitKey] { return unitKey; });
        lists.push_back(std::move(v));
        const engine::TableDef& def = bench::tableDef(l.table);
        rawLists.push_back(std::make_unique<Raw>(
            fx.raw, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = $1 ORDER BY rid").arg(fieldList(def), def.name(), QString::fromLatin1(l.linkField)), 1));
    }
    std::vector<std::string> cells;
    auto oursReread = [&](const QString& k) {
        unitKey = k;
        int rows = 0;
        for (auto& v : lists) {
            v->close();
            v->open();
            for (int r = 0; r < v->rowCount(); ++r)
                for (int f = 0; f < v->table().fieldCount(); ++f)
                    rows += v->textAt(r, f).size() >= 0;
        }
        return rows;
    };
    auto rawReread = [&](const std::string& k) {
        int rows = 0;
        for (auto& r : rawLists)
            rows += r->read(cells, {k});
        return rows;
    };
    const Times reOurs = timeOf(runs, [&](int i) { oursReread(QString::fromStdString(key(i))); });
    const Times reRaw = timeOf(runs, [&](int i) { rawReread(key(i)); });

    // Next unit: the unit list in table order, one step, its values, and the four lists.
    engine::Dataset unitsView(db, QStringLiteral("house1"));
    unitsView.open();
    const engine::TableDef& h1 = bench::tableDef("house1");
    Raw rawUnit(fx.raw, QStringLiteral("SELECT %1 FROM house1 WHERE rid = $1").arg(fieldList(h1)), 1);
    Raw rawIds(fx.raw, QStringLiteral("SELECT rid FROM house1 ORDER BY rid"), 0);
    std::vector<std::string> ids;
    rawIds.read(ids, {});
    const Times nextOurs = timeOf(runs, [&](int) {
        unitsView.next();
        if (unitsView.atEnd())
            unitsView.first();
        oursReread(unitsView.text(0));
    });
    size_t at = 0;
    const Times nextRaw = timeOf(runs, [&](int) {
        at = (at + 1) % ids.size();
        rawUnit.read(cells, {ids[at]});
        rawReread(cells[1]);
    });

    // Store one field of the current unit.
    const Times storeOurs = timeOf(runs, [&](int i) {
        unitsView.edit();
        unitsView.setText(QStringLiteral("A008"), QStringLiteral("地址 %1").arg(i));
        unitsView.post();
    });
    Raw rawBegin(fx.raw, QStringLiteral("BEGIN"), 0), rawCommit(fx.raw, QStringLiteral("COMMIT"), 0);
    Raw rawUpdate(fx.raw, QStringLiteral("UPDATE house1 SET A008 = $1 WHERE rid = $2 AND coalesce(A008, '') = $3"), 3);
    // The store's change-log entry, as the engine writes it.
    Raw rawEntry(fx.raw, QStringLiteral("INSERT INTO change_log (at_utc, host, os_user, program, client, table_name, unit_key, "
                                        "row_key, row_id, action, changes) VALUES (to_char(now() AT TIME ZONE 'UTC', "
                                        "'YYYY-MM-DD HH24:MI:SS'), 'bench', 'bench', 'dalou', host(inet_client_addr()), 'house1', "
                                        "$1, NULL, $2, '修改', $3)"),
                 3);
    const Times storeRaw = timeOf(runs, [&](int i) {
        rawUnit.read(cells, {ids[at]});
        const std::string old = cells[8], key = cells[1];
        const std::string now = QStringLiteral("地址 %1").arg(i).toStdString();
        rawBegin.read(cells, {});
        rawUpdate.read(cells, {now, ids[at], old});
        rawEntry.read(cells, {key, ids[at], "[[\"A008\",\"" + old + "\",\"" + now + "\"]]"});
        rawCommit.read(cells, {});
    });

    // The unit picker: the units in Big5 order of the building, their count and first screen.
    const Times pickOurs = timeOf(20, [&](int) {
        engine::Query q(db);
        q.setSql(QStringLiteral("select * from house1 order by A003"));
        q.open();
        for (int r = 0; r < std::min(kScreen, q.rowCount()); ++r)
            for (int f = 0; f < q.table().fieldCount(); ++f)
                (void)q.textAt(r, f);
    });
    // The same order on libpq alone needs the same expression: it is taken from the statement
    // text of the database's dialect (through the order index where the database has one).
    const QString ordered = db.dialect().selectRows(h1, -1, false, {h1.require(u"A003"), false});
    Raw rawOrdered(fx.raw, ordered + QStringLiteral(" LIMIT %1").arg(kScreen), 0);
    Raw rawUnitCount(fx.raw, QStringLiteral("SELECT n FROM dalou_counts WHERE table_name = 'house1' AND counted = 0 AND value = ''"), 0);
    const Times pickRaw = timeOf(20, [&](int) {
        rawUnitCount.read(cells, {});
        rawOrdered.read(cells, {});
    });

    // One summary line per action (medians of the runs, wall time): ours against libpq (target
    // 3, a store 2) and against one frame.
    auto line = [&](const char* what, Times ours, Times raw) {
        const double target = std::strcmp(what, "store_unit") == 0 ? 2.0 : 3.0, ratio = ours.median / raw.median;
        std::printf("%s at %d units: ours %.3f ms, raw %.3f ms, ours / raw = %.2f (target %g): %s; wall %.2f ms, best %.2f ms "
                    "(target 16.7 ms): %s\n",
                    what, units, ours.median, raw.median, ratio, target, ratio <= target ? "met" : "missed", ours.median,
                    ours.best, ours.median <= 16.7 ? "met" : "missed");
    };
    line("restricted_reread", reOurs, reRaw);
    line("next_unit", nextOurs, nextRaw);
    line("store_unit", storeOurs, storeRaw);
    line("picker_open", pickOurs, pickRaw);
    measurePickers(fx, line);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    bench::WindowsApplication app(argc, argv);
    const QString server = qEnvironmentVariable("DALOU_BENCH_DATABASE");
    if (server.isEmpty()) {
        std::fprintf(stderr, "set DALOU_BENCH_DATABASE to a PostgreSQL URI (scripts/bench_postgres.sh starts a server)\n");
        return 2;
    }
    const QString only = qEnvironmentVariable("DALOU_BENCH_UNITS");
    for (int units : {1000, 100000})
        if (only.isEmpty() || only.toInt() == units)
            measure(server, units);
    return 0;
}
