#pragma once
// A database of N units for the benchmarks: per unit one owner, three residents, one fee row
// and one parking row; as many unit numbers and parking-space numbers in the pools (every third
// one idle), one receipt with one item per unit, and the buildings (sixty units each); in a file
// made by the engine and bulk-loaded with raw SQLite before any benchmark runs.
//
// With DALOU_BENCH_FIXTURES=DIR the file is DIR/community-N-vK.sqlite, built the first time and
// reused by every later run (a million units take minutes to build); K changes when what the file
// holds changes. Without it the file is made afresh in a temporary folder and removed at the end.
//
// Also prepared raw statements, reused, that read rows and values as text.

#include "data/tables.h"
#include "engine/database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

// The four lists of one unit, with the link field of each.
struct UnitList {
    const char* table;
    const char* linkField;
};
// The order here is the index that UnitFixture::restricted() takes: 0 reads house2, 3 reads
// house5.
inline constexpr UnitList kUnitLists[] = {
    {"house2", "B001"}, {"house3", "C001"}, {"house4", "D001"}, {"house5", "E001"}};

// The made-up texts of unit i of a benchmark community: sixty units a building, four a floor,
// six names in turn.
struct UnitTexts {
    // Unit 125 gives building 2, floor 125 % 60 / 4 + 1 = 2 and door 2, hence number B2-0202,
    // street number 54 and phone 02-2938-0125. Phones repeat after 10,000 units.
    explicit UnitTexts(int i)
        : i(i), building(i / 60), floor(i % 60 / 4 + 1), door(i % 4 + 1),
          number(QStringLiteral("B%1-%2%3").arg(building).arg(floor, 2, 10, QLatin1Char('0')).arg(door, 2, 10, QLatin1Char('0'))),
          address(QStringLiteral("台北市文山區木柵路三段%1號%2樓之%3").arg(50 + 2 * building).arg(floor).arg(door)),
          name(nameAt(i)),
          phone(QStringLiteral("02-2938-%1").arg(i % 10000, 4, 10, QLatin1Char('0'))) {}
    // The name of the unit's resident r.
    QString residentName(int r) const { return nameAt(i + r); }

    // The integers must stay declared before the strings: members are initialised in declaration
    // order, and number and address are built from building, floor and door.
    int i, building, floor, door;
    QString number, address, name, phone;

private:
    // Resident 0 shares the owner's name, because both come from nameAt(i). n must not be
    // negative.
    static QString nameAt(int n) {
        static const char* const kNames[] = {"陳志明", "林淑芬", "黃建宏", "張雅婷", "李俊傑", "王美玲"};
        return QString::fromUtf8(kNames[n % 6]);
    }
};

inline const engine::TableDef& tableDef(const char* name) {
    const engine::TableDef* def = data::schema().find(QString::fromLatin1(name));
    if (!def)
        throw std::runtime_error(std::string("no table ") + name);
    return *def;
}

// The row id comes first, then the fields in schema order. For house2 with B001 the text ends in
// "WHERE B001 = ? ORDER BY rid"; an empty whereField leaves no parameter to bind.
inline QString selectSql(const engine::TableDef& def, const QString& whereField) {
    QStringList cols{QStringLiteral("rid")};
    for (const auto& f : def.fields())
        cols << f.name;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(u','), def.name());
    if (!whereField.isEmpty())
        sql += QStringLiteral(" WHERE %1 = ?").arg(whereField);
    return sql + QStringLiteral(" ORDER BY rid");
}

// Owns one prepared statement; copying is disabled because two owners would finalize the same
// handle twice. The connection must outlive it.
class RawStatement {
public:
    RawStatement(sqlite3* db, const QString& sql) {
        if (sqlite3_prepare_v3(db, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &st_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("prepare failed: ") + sqlite3_errmsg(db) + " in " + sql.toStdString());
    }
    ~RawStatement() { sqlite3_finalize(st_); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;
    sqlite3_stmt* get() const { return st_; }

    // Runs an insert with the values (empty = NULL; integer fields bound as integers).
    void insert(const engine::TableDef& def, const QStringList& values) {
        // A statement that has run must be reset before it takes new bindings. Bindings survive
        // the reset, so empty values are bound to NULL explicitly, or the previous row's value
        // would remain.
        sqlite3_reset(st_);
        // values needs an entry for each field, in schema order. Fields count from 0, SQLite
        // parameters from 1.
        for (int i = 0; i < def.fieldCount(); ++i) {
            const QString& v = values.at(i);
            if (v.isEmpty())
                sqlite3_bind_null(st_, i + 1);
            else if (def.field(i).kind == engine::FieldKind::Integer)
                sqlite3_bind_int64(st_, i + 1, v.toLongLong());
            else
                sqlite3_bind_text(st_, i + 1, v.toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
        if (sqlite3_step(st_) != SQLITE_DONE)
            throw std::runtime_error("insert failed");
    }

    // Reads every row as text into `cells` (row id first, then the fields; NULL as empty),
    // reusing its strings; returns the number of rows.
    int readInto(std::vector<std::string>& cells, const std::string* key = nullptr) {
        sqlite3_reset(st_);
        // SQLITE_STATIC makes SQLite use the key's bytes in place, so the string must stay alive
        // and unchanged while the rows are read.
        if (key)
            sqlite3_bind_text(st_, 1, key->data(), int(key->size()), SQLITE_STATIC);
        const int columns = sqlite3_column_count(st_);
        size_t used = 0;
        int rows = 0;
        while (sqlite3_step(st_) == SQLITE_ROW) {
            // cells grows but is not shrunk: three rows of ten columns fill cells 0 to 29, and
            // anything beyond is left from earlier reads, so callers must go by the returned row
            // count.
            if (cells.size() < used + size_t(columns))
                cells.resize(used + size_t(columns));
            for (int c = 0; c < columns; ++c) {
                // The text is asked for before its length, since a conversion to text can change
                // the byte count. NULL gives a null pointer and length 0, hence an empty string.
                const unsigned char* text = sqlite3_column_text(st_, c);
                cells[used++].assign(text ? reinterpret_cast<const char*>(text) : "", size_t(sqlite3_column_bytes(st_, c)));
            }
            ++rows;
        }
        return rows;
    }

private:
    sqlite3_stmt* st_ = nullptr;
};

// The sizes a benchmark measures: DALOU_BENCH_UNITS (one size, or several separated by commas)
// when set, else its own.
inline std::vector<int> sizesToMeasure(std::vector<int> own) {
    const QString given = qEnvironmentVariable("DALOU_BENCH_UNITS");
    std::vector<int> out;
    for (const QString& part : given.split(u',', Qt::SkipEmptyParts))
        if (const int n = part.trimmed().toInt(); n > 0)
            out.push_back(n);
    return out.empty() ? own : out;
}

class UnitFixture {
public:
    explicit UnitFixture(int units) : units_(units) {
        const QString kept = qEnvironmentVariable("DALOU_BENCH_FIXTURES");
        QString path;
        if (!kept.isEmpty()) {
            QDir().mkpath(kept);
            path = QStringLiteral("%1/community-%2-v%3.sqlite").arg(kept).arg(units).arg(kLayoutVersion);
        } else {
            if (!dir_.isValid())
                throw std::runtime_error("no temporary folder");
            path = dir_.path() + QStringLiteral("/bench.sqlite");
        }
        location_ = {engine::Location::Backend::Sqlite, path};
        if (!QFile::exists(path))
            build(path);
        if (sqlite3_open_v2(path.toUtf8().constData(), &raw_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the benchmark database");
        {
            // The units in table order.
            RawStatement keys(raw_, QStringLiteral("SELECT A001 FROM house1 ORDER BY rid"));
            std::vector<std::string> cells;
            const int n = keys.readInto(cells);
            for (int i = 0; i < n; ++i) {
                keysUtf8_.push_back(cells[size_t(i)]);
                keys_.push_back(QString::fromStdString(cells[size_t(i)]));
            }
            if (n != units_)
                throw std::runtime_error("the benchmark database " + path.toStdString() + " does not hold the units it should");
        }
        for (const UnitList& list : kUnitLists)
            restricted_.push_back(std::make_unique<RawStatement>(
                raw_, selectSql(tableDef(list.table), QString::fromLatin1(list.linkField))));
        allUnits_ = std::make_unique<RawStatement>(raw_, selectSql(tableDef("house1"), QString()));
        db_ = engine::Database::open(location_, data::schema());
        // A kept file made by an earlier version gets the later schema steps now, not in the
        // first timed run.
        db_->upgradeSchema();
    }
    ~UnitFixture() {
        restricted_.clear();
        allUnits_.reset();
        sqlite3_close(raw_);
    }

    int units() const { return units_; }
    engine::Database& db() { return *db_; }
    // The key of the unit a run visits at step i: spread over the whole table.
    const QString& key(long long i) const { return keys_[size_t((i * 7919) % units_)]; }
    const std::string& keyUtf8(long long i) const { return keysUtf8_[size_t((i * 7919) % units_)]; }
    // The units' keys in table order.
    const std::vector<std::string>& keysInOrder() const { return keysUtf8_; }
    const QString& path() const { return location_.path; }
    RawStatement& restricted(int list) { return *restricted_[size_t(list)]; }
    RawStatement& allUnits() { return *allUnits_; }

private:
    // What the file holds; raised when that changes, so that kept files are built again.
    static constexpr int kLayoutVersion = 1;

    void build(const QString& path) {
        const QString building = path + QStringLiteral(".building");
        for (const char* side : {"", "-wal", "-shm", "-journal"})
            QFile::remove(building + QString::fromLatin1(side));
        const engine::Location where{engine::Location::Backend::Sqlite, building};
        engine::Database::create(where, data::schema());
        if (sqlite3_open_v2(building.toUtf8().constData(), &raw_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the benchmark database");
        load();
        sqlite3_exec(raw_, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(raw_);
        raw_ = nullptr;
        for (const char* side : {"-wal", "-shm"})
            QFile::remove(building + QString::fromLatin1(side));
        if (!QFile::rename(building, path))
            throw std::runtime_error("cannot keep the benchmark database as " + path.toStdString());
    }

    void load() {
        sqlite3_exec(raw_, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
        std::vector<std::unique_ptr<RawStatement>> inserts;
        for (int t = 1; t <= 11; ++t) {
            const engine::TableDef& def = tableDef(QStringLiteral("house%1").arg(t).toLatin1().constData());
            QStringList cols, marks;
            for (const auto& f : def.fields()) {
                cols << f.name;
                marks << QStringLiteral("?");
            }
            inserts.push_back(std::make_unique<RawStatement>(
                raw_, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(def.name(), cols.join(u','), marks.join(u','))));
        }
        const QDateTime base(QDate(2004, 3, 1), QTime(9, 0), Qt::UTC);
        const QString community = QStringLiteral("木柵翠湖花園社區");
        inserts[5]->insert(tableDef("house6"), {community});
        for (int b = 0; b < (units_ + 59) / 60; ++b)
            inserts[6]->insert(tableDef("house7"), {QStringLiteral("第%1棟").arg(b + 1)});
        for (int i = 0; i < units_; ++i) {
            const QString key = base.addSecs(qint64(i) * 97).toString(QStringLiteral("yyyyMMddhhmmss"));
            const UnitTexts unit(i);
            const int building = unit.building, floor = unit.floor;
            const QString &number = unit.number, &address = unit.address, &name = unit.name, &phone = unit.phone;
            inserts[0]->insert(tableDef("house1"), {key, community, QStringLiteral("第%1棟").arg(building + 1), QString::number(floor),
                                                    number, QStringLiteral("自住"), QStringLiteral("住宅"), address,
                                                    QStringLiteral("35.1"), QStringLiteral("116")});
            inserts[1]->insert(tableDef("house2"), {key, name, QStringLiteral("A123456789"), QStringLiteral("男"),
                                                    QStringLiteral("93年3月1日"), QString(), phone, address,
                                                    QStringLiteral("116"), QString(), QString()});
            for (int r = 0; r < 3; ++r)
                inserts[2]->insert(tableDef("house3"), {key, unit.residentName(r), QStringLiteral("A223456780"),
                                                        QStringLiteral("女"), QStringLiteral("自宅"), QStringLiteral("93年3月15日"),
                                                        QStringLiteral("P%1").arg(i), phone, address, QStringLiteral("116"),
                                                        QString(), QString(), base.addSecs(qint64(i) * 97 + r + 1).toString(QStringLiteral("yyyyMMddhhmmss"))});
            inserts[3]->insert(tableDef("house4"), {key, QStringLiteral("93年4月1日"), QStringLiteral("2004"), QStringLiteral("4"),
                                                    QStringLiteral("1"), QStringLiteral("2004/04/01"), QStringLiteral("30"),
                                                    QStringLiteral("面積(坪)"), QStringLiteral("300"), QStringLiteral("450"), QStringLiteral("0")});
            inserts[4]->insert(tableDef("house5"), {key, QStringLiteral("93年4月1日"), QStringLiteral("P-%1").arg(i), number, name, phone,
                                                    QStringLiteral("汽車位"), QStringLiteral("私有"), QStringLiteral("500"), QStringLiteral("0"),
                                                    QString(), QString(), QStringLiteral("ABC-%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
                                                    QStringLiteral("2004/04/01"), QStringLiteral("4"), key});
            const QString status = i % 3 == 0 ? QStringLiteral("閒置") : QStringLiteral("使用中");
            inserts[7]->insert(tableDef("house8"), {QStringLiteral("P-%1").arg(i), status});
            inserts[8]->insert(tableDef("house9"), {number, status});
            const QString serial = QString::number(i + 1);
            inserts[9]->insert(tableDef("house10"),
                               {serial, QStringLiteral("93年4月1日"), number, QStringLiteral("陳志明"), QString(), community,
                                QStringLiteral("第%1棟").arg(building + 1), number,
                                QStringLiteral("台北市文山區木柵路三段%1號").arg(50 + 2 * building), QStringLiteral("現金"),
                                QStringLiteral("林淑芬"), QString(), QString(), QString(), QString()});
            inserts[10]->insert(tableDef("house11"),
                                {serial, QStringLiteral("1"), QStringLiteral("93"), QStringLiteral("4"), QStringLiteral("93年4月1日"),
                                 QStringLiteral("1"), QStringLiteral("管理費"), QStringLiteral("93年4月管理費"), QStringLiteral("1"),
                                 QStringLiteral("1200"), QStringLiteral("1200"), QStringLiteral("1200"), QStringLiteral("0"),
                                 QString(), number});
        }
        inserts.clear();
        if (sqlite3_exec(raw_, "COMMIT; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("bulk load failed: ") + sqlite3_errmsg(raw_));
    }

    int units_;
    QTemporaryDir dir_;  // used only without kept fixtures
    engine::Location location_;
    sqlite3* raw_ = nullptr;
    std::vector<QString> keys_;
    std::vector<std::string> keysUtf8_;
    std::vector<std::unique_ptr<RawStatement>> restricted_;
    std::unique_ptr<RawStatement> allUnits_;
    std::unique_ptr<engine::Database> db_;
};

}  // namespace bench
