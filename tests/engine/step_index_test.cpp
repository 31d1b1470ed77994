// A schema step's index beside what storage may already hold under its name: the index made
// before is left as it is (a step applied again stays harmless); anything else of that name is
// a clear error, and the database stays as it was.
#include "engine/database.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using testing_support::errorOf;
using testing_support::Place;
using testing_support::single;

namespace {

engine::Schema schema(bool withStep) {
    engine::Schema s;
    s.add(engine::TableDef(QStringLiteral("t1"), {{QStringLiteral("a")}, {QStringLiteral("b")}}));
    s.add(engine::TableDef(QStringLiteral("t2"), {{QStringLiteral("c")}}));
    if (withStep)
        s.addStep({{}, {{QStringLiteral("t1_a"), QStringLiteral("t1"), {QStringLiteral("A")}}}, {}});
    return s;
}

}  // namespace

TEST(StepIndexes, TheIndexMadeBeforeIsKeptAndAnythingElseOfItsNameIsAClearError) {
    struct Case {
        const char* name;
        const char* before;  // what storage holds first, made on a database without the step
        const char* error;   // what the message names; empty: the step goes through
    };
    const Case cases[] = {
        {"nothing of that name", "", ""},
        {"the index itself, made before", "CREATE INDEX t1_a ON t1 (a)", ""},
        {"the index itself, named in capitals", "CREATE INDEX T1_A ON t1 (A)", ""},
        {"a table", "CREATE TABLE t1_a (x text)", "的資料表"},
        {"a view", "CREATE VIEW t1_a AS SELECT a FROM t1", "的檢視表"},
        {"an index of another table", "CREATE INDEX t1_a ON t2 (c)", "的索引（資料表 t2 的 c 欄位）"},
        {"an index of another field", "CREATE INDEX t1_a ON t1 (b)", "的索引（資料表 t1 的 b 欄位）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place place;
        engine::Database::create(place.where, schema(false), [&](engine::Database& db) {
            db.exec(QStringLiteral("INSERT INTO t1 (a) VALUES ('kept')"));
            if (*c.before)
                db.exec(QString::fromUtf8(c.before));
        });
        auto db = engine::Database::open(place.where, schema(true));
        const QString error = errorOf([&] { db->upgradeSchema(); });
        if (!*c.error) {
            EXPECT_EQ(error, "(no error)");
            auto again = engine::Database::open(place.where, schema(true));
            EXPECT_EQ(errorOf([&] { again->upgradeSchema(); }), "(no error)");
        } else {
            EXPECT_NE(error.indexOf(QStringLiteral("已經有名為 t1_a ") + QString::fromUtf8(c.error)), -1) << error.toStdString();
            EXPECT_NE(error.indexOf(QStringLiteral("資料庫沒有更新")), -1) << error.toStdString();
        }
        // Whichever it was, what storage held is still there, and the rows with it.
        auto after = engine::Database::open(place.where, schema(false));
        EXPECT_EQ(single(*after, QStringLiteral("SELECT a FROM t1")), "kept");
        if (QString::fromUtf8(c.before).contains(QLatin1String("TABLE")))
            EXPECT_EQ(single(*after, QStringLiteral("SELECT count(*) FROM t1_a")), "0");
    }
}
