// The change log's layout step: a database whose log was made with AUTOINCREMENT row ids (by the
// step before) keeps every entry, with its id and values, and afterwards writes its entries
// without SQLite's sequence table; the unit-key index is still there and ids keep growing.
#include "data/tables.h"
#include "engine/changelog_reader.h"
#include "support/temp_database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kRowIdStep = 9;  // the step's number in data/own_tables.cpp

engine::Schema schemaAfter(int steps) {
    engine::Schema s;
    for (const engine::TableDef& t : data::schema().tables())
        s.add(t);
    for (int i = 0; i < steps; ++i)
        s.addStep(data::schema().steps()[size_t(i)]);
    return s;
}

using testing_support::Place;
using testing_support::single;

TEST(ChangeLogLayout, EntriesMadeBeforeTheStepKeepTheirIdsAndNewOnesWriteNoSequence) {
    ASSERT_GE(data::schema().version(), kRowIdStep);
    Place place;
    engine::Database::create(place.where, schemaAfter(kRowIdStep - 1), [](engine::Database& db) {
        db.exec(QStringLiteral("INSERT INTO house1 (A001, A005) VALUES ('k1', 'A-1')"));
    });
    {
        auto old = engine::Database::open(place.where, schemaAfter(kRowIdStep - 1));
        old->changeLog().summary(QStringLiteral("匯入"), QStringLiteral("第一筆"), QStringLiteral("house1"));
        const engine::TableDef& units = old->table(u"house1");
        QVector<QString> unit(units.fieldCount());
        unit[0] = QStringLiteral("k1");
        unit[4] = QStringLiteral("第二筆 'quoted' ?");
        old->changeLog().inserted(units, 1, unit);
        old->changeLog().summary(QStringLiteral("匯入"), QStringLiteral("第三筆"));
        if (place.where.isFile())
            ASSERT_TRUE(single(*old, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'change_log'"))
                            .contains(QStringLiteral("AUTOINCREMENT")));
    }
    auto db = engine::Database::open(place.where, data::schema());
    db->upgradeSchema();

    std::vector<engine::changelog::Entry> all = engine::changelog::read(*db, {});
    ASSERT_EQ(all.size(), 3u);
    const char* texts[] = {"第三筆", "第二筆 'quoted' ?", "第一筆"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(all[i].id, qint64(3 - i));
        ASSERT_FALSE(all[i].changes.empty());
        EXPECT_EQ(all[i].changes.back().after, QString::fromUtf8(texts[i]));
    }
    EXPECT_EQ(all[2].table, QStringLiteral("house1"));

    // A unit's entries are found through the unit-key index, which the step made again.
    engine::changelog::Filter unit;
    unit.unitKeys = {QStringLiteral("k1")};
    const auto ofUnit = engine::changelog::read(*db, unit);
    ASSERT_EQ(ofUnit.size(), 1u);
    EXPECT_EQ(ofUnit[0].id, 2);

    db->changeLog().summary(QStringLiteral("匯入"), QStringLiteral("第四筆"));
    EXPECT_EQ(engine::changelog::read(*db, {}).front().id, 4);
    if (place.where.isFile()) {
        EXPECT_FALSE(single(*db, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'change_log'"))
                         .contains(QStringLiteral("AUTOINCREMENT")));
        EXPECT_EQ(single(*db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'change_log' "
                                             "AND sql LIKE '%unit_key%'")),
                  QStringLiteral("1"));
        EXPECT_EQ(single(*db, QStringLiteral("SELECT count(*) FROM sqlite_sequence WHERE name = 'change_log'")),
                  QStringLiteral("0"));
        EXPECT_EQ(single(*db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'change_log_moving'")),
                  QStringLiteral("0"));
    }
}

}  // namespace
