// Order indexes on a PostgreSQL server: a database made before them gets them when it is opened,
// the server reads a sorted list through them, and what it reads is in code page 950 order.
#include "data/tables.h"
#include "engine/cp950.h"
#include "engine/dialect.h"
#include "engine/query.h"
#include "support/temp_database.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <vector>
#include <gtest/gtest.h>

using testing_support::TempDatabase;

TEST(OrderIndexes, AnOlderDatabaseGetsThemWhenOpenedAndSortedListsReadThroughThemInOrder) {
    TempDatabase t;
    if (!t.onServer())
        GTEST_SKIP() << "needs a PostgreSQL server";
    const QString indexes = QStringLiteral(
        "select count(*) from pg_indexes where schemaname = current_schema() and indexname like 'house1\\_a0%\\_order%'");
    EXPECT_EQ(t.scalar(indexes), "18") << "init makes both directions for the nine fields the unit picker sorts by";

    // A database made before the indexes: no order function, no order indexes. Its rows hold
    // characters the server's own Big5 conversion gets wrong, and a unit with nothing set.
    t.sql("do $$ declare i record; begin for i in " + QString(indexes).replace("count(*)", "indexname") +
          " loop execute 'drop index ' || quote_ident(i.indexname); end loop; end $$");
    t.sql("drop function dalou_big5(text)");
    ASSERT_EQ(t.scalar(indexes), "0");
    const QStringList names = {"乙", "～", "€", "＼", "十", "╞", "A", "a", "一", "丁", "龜", "十一", "一二", "齊", "十 "};
    const QStringList areas = {"35.1", "-2", "100", "0.5", "35.10001"};  // ties too
    struct Unit {
        QString key, building, area;  // empty: never set
    };
    std::vector<Unit> stored;  // in table order
    for (int i = 0; i < names.size(); ++i) {
        stored.push_back({QStringLiteral("k%1").arg(i), names[i], areas[i % areas.size()]});
        t.sql(QStringLiteral("insert into house1 (a001, a003, a009) values ('%1', '%2', %3)")
                  .arg(stored.back().key, stored.back().building, stored.back().area));
    }
    stored.push_back({QStringLiteral("never set"), QString(), QString()});
    t.sql("insert into house1 (a001) values ('never set')");

    // The plan of a statement and the unit keys it lists, run with sorting forbidden.
    t.sql("create function read_unsorted(statement text, out plan text, out keys text) language plpgsql "
          "set enable_sort = off as $$ declare r record; begin plan := ''; "
          "for r in execute 'explain ' || statement loop plan := plan || r.\"QUERY PLAN\" || E'\\n'; end loop; "
          "execute 'select string_agg(a001, ''|'') from (' || statement || ') s' into keys; end $$");

    engine::Database& db = t.db();  // opening makes what is missing
    EXPECT_EQ(t.scalar(indexes), "18");

    const engine::TableDef& units = *data::schema().find(u"house1");
    struct Case {
        const char* field;
        bool descending;
    };
    for (const Case c : {Case{"A003", false}, Case{"A003", true}, Case{"A009", false}, Case{"A009", true}}) {
        SCOPED_TRACE(std::string(c.field) + (c.descending ? " desc" : " asc"));
        const int field = units.require(QString::fromLatin1(c.field));
        // Never-set values first going up and last going down; ties in table order.
        auto value = [&](const Unit& u) { return c.field == std::string("A003") ? u.building : u.area; };
        auto less = [&](const Unit& a, const Unit& b) {
            if (value(a).isEmpty() || value(b).isEmpty())
                return value(a).isEmpty() && !value(b).isEmpty();
            return c.field == std::string("A003") ? engine::cp950::compare(a.building, b.building) < 0
                                                  : a.area.toDouble() < b.area.toDouble();
        };
        std::vector<Unit> sorted = stored;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](const Unit& a, const Unit& b) { return c.descending ? less(b, a) : less(a, b); });
        QStringList want;
        for (const Unit& u : sorted)
            want << u.key;

        engine::Query q(db);
        q.setSql(QStringLiteral("select * from house1 order by %1 %2").arg(c.field, c.descending ? "desc" : "asc"));
        q.open();
        QStringList got;
        for (int i = 0; i < q.rowCount(); ++i)
            got << q.textAt(i, 0);
        EXPECT_EQ(got.join(u'|').toStdString(), want.join(u'|').toStdString());

        // The program's statement, with sorting forbidden: the server reads the field's index
        // in the statement's order.
        QString statement = db.dialect().selectRows(units, -1, false, {field, c.descending});
        statement.replace(u'\'', QStringLiteral("''"));
        const QString plan = t.scalar("select plan from read_unsorted('" + statement + "')");
        EXPECT_TRUE(plan.contains(QStringLiteral("house1_%1_order%2").arg(QString::fromLatin1(c.field).toLower(),
                                                                          c.descending ? "_desc" : "")))
            << plan.toStdString();
        EXPECT_EQ(t.scalar("select keys from read_unsorted('" + statement + "')").toStdString(), want.join(u'|').toStdString());
    }
}

// The pools' status is looked up with its blanks trimmed: on a server through an index of the
// trimmed text, which a database made before it gets when it is opened.
TEST(OrderIndexes, TrimmedStatusLookupsReadAnIndexThatAnOlderDatabaseGetsWhenOpened) {
    TempDatabase t;
    if (!t.onServer())
        GTEST_SKIP() << "needs a PostgreSQL server";
    const QString indexes = QStringLiteral(
        "select count(*) from pg_indexes where schemaname = current_schema() and indexname like 'house_\\_%\\_trimmed'");
    EXPECT_EQ(t.scalar(indexes), "2") << "init makes one for each pool's status";
    t.sql("drop index house8_h002_trimmed");
    t.sql("drop index house9_i002_trimmed");
    t.sql("insert into house9 (i001, i002) values ('N1', ' 閒置 '), ('N2', '閒置中'), ('N3', '閒置')");

    engine::Database& db = t.db();  // opening makes what is missing
    EXPECT_EQ(t.scalar(indexes), "2");
    const engine::TableDef& pool = *data::schema().find(u"house9");
    QString statement = db.dialect().selectRows(pool, pool.require(u"I002"), false, {}, true);
    statement.replace(QRegularExpression(QStringLiteral("\\?\\d*")), QStringLiteral("'閒置'"));
    EXPECT_EQ(t.scalar("select string_agg(i001, '|' order by rid) from (" + statement + ") s"), "N1|N3");
    t.sql("create function plan_of(statement text, out plan text) language plpgsql set enable_seqscan = off as $$ "
          "declare r record; begin plan := ''; for r in execute 'explain ' || statement loop "
          "plan := plan || r.\"QUERY PLAN\" || E'\\n'; end loop; end $$");
    const QString plan = t.scalar("select plan_of('" + QString(statement).replace(u'\'', QStringLiteral("''")) + "')");
    EXPECT_TRUE(plan.contains(QStringLiteral("house9_i002_trimmed"))) << plan.toStdString();
}
