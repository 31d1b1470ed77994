// A file keeps the code page 950 order of the units' sorted text fields: the kept keys sort as
// the program's own comparison does, a list of every unit sorted by such a field reads its row
// ids from their index (no sort of every row), they follow every store, delete and rolled-back
// store of the program, and another program can still write the file: what it writes makes
// the lists sort as before until the next opening makes the keys afresh.
#include "data/tables.h"
#include "engine/cp950.h"
#include "engine/orderkeys.h"
#include "engine/query.h"
#include "support/temp_database.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <sqlite3.h>

using testing_support::TempDatabase;

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

// The unit keys of a list sorted by a field, top to bottom.
QStringList listed(engine::Database& db, const char* field, bool descending) {
    engine::Query q(db);
    q.setSql(QStringLiteral("select * from house1 order by %1 %2").arg(field, descending ? "desc" : "asc"));
    q.open();
    QStringList keys;
    for (int i = 0; i < q.rowCount(); ++i)
        keys << q.textAt(i, 0);
    return keys;
}

// What the list must be: never-set values first going up (last going down), then code page 950
// order, ties in table order.
QStringList expected(engine::Database& db, const char* field, bool descending) {
    struct Unit {
        QString key, value;
        bool set;
    };
    std::vector<Unit> units;  // in table order
    engine::Statement& st = db.statement(
        QStringLiteral("SELECT A001, coalesce(%1, ''), %1 IS NOT NULL FROM house1 ORDER BY rowid").arg(field));
    db.exec(st);
    while (st.next())
        units.push_back({st.text(0), st.text(1), st.integer(2) != 0});
    st.finish();
    std::stable_sort(units.begin(), units.end(), [&](const Unit& a, const Unit& b) {
        auto less = [](const Unit& x, const Unit& y) {
            if (x.set != y.set)
                return !x.set;
            return x.set && engine::cp950::compare(x.value, y.value) < 0;
        };
        return descending ? less(b, a) : less(a, b);
    });
    QStringList out;
    for (const Unit& u : units)
        out << u.key;
    return out;
}

const QStringList kNames = {"乙", "～", "€", "＼", "十", "╞", "A", "a", "一", "丁", "龜", "十一", "一二", "齊", "十 ", "", "1-2F", "B1"};

}  // namespace

TEST(OrderKeys, KeysSortAsTheProgramComparesTexts) {
    QStringList texts = kNames;
    for (char16_t c = 1; c < 0x80; c += 7)
        texts << QString(QChar(c));
    // Characters code page 950 lacks (a user-defined one, one past the last code, a surrogate
    // pair) sort after all others.
    texts << QString(QChar(0x3400)) << QStringLiteral("一\U00020000") << QString(QChar(0xFFFD)) << QStringLiteral("一\u3400");
    for (const QString& a : texts)
        for (const QString& b : texts) {
            const QByteArray ka = engine::cp950::orderKey(a), kb = engine::cp950::orderKey(b);
            const int bytes = sign(std::memcmp(ka.constData(), kb.constData(), size_t(std::min(ka.size(), kb.size()))));
            const int keyOrder = bytes != 0 ? bytes : sign(int(ka.size() - kb.size()));
            EXPECT_EQ(keyOrder, sign(engine::cp950::compare(a, b))) << a.toStdString() << " / " << b.toStdString();
        }
}

TEST(OrderKeys, ASortedListOfEveryUnitReadsTheKeptKeysAndFollowsEveryStore) {
    TempDatabase t;
    SKIP_ON_SERVER(t);
    engine::Database& db = t.db();
    engine::Dataset units(db, QStringLiteral("house1.db"));
    units.open();
    for (int i = 0; i < kNames.size(); ++i) {
        units.append();
        units.setText("A001", QStringLiteral("k%1").arg(i));
        units.setText("A003", kNames[i]);
        if (i % 4 != 0)
            units.setText("A005", kNames[(i * 7) % kNames.size()]);
        units.post();
    }
    const engine::TableDef& house1 = db.table(u"house1");
    const int building = house1.require(u"A003");
    ASSERT_TRUE(engine::orderkeys::usable(db, house1, building));
    EXPECT_EQ(t.scalar("select count(*) from dalou_order_house1"), QString::number(kNames.size()));

    // The statement reads the field's key index in order, with no sort of the rows.
    const QString statement = engine::orderkeys::selectIds(house1, building, false, false, true);
    QString plan;
    engine::Statement& explain = db.statement("EXPLAIN QUERY PLAN " + statement);
    explain.bind(0, qint64(5));
    explain.bind(1, qint64(0));
    db.exec(explain);
    while (explain.next())
        plan += explain.text(3) + QStringLiteral(" | ");
    explain.finish();
    EXPECT_TRUE(plan.contains("USING COVERING INDEX dalou_order_house1_A003")) << plan.toStdString();
    EXPECT_FALSE(plan.contains("TEMP B-TREE")) << plan.toStdString();
    for (bool descending : {false, true})
        for (bool reversed : {false, true}) {
            engine::Statement& st = db.statement("EXPLAIN QUERY PLAN " + engine::orderkeys::selectIds(house1, building, descending, reversed, false));
            db.exec(st);
            QString detail;
            while (st.next())
                detail += st.text(3) + QStringLiteral(" | ");
            st.finish();
            EXPECT_FALSE(detail.contains("TEMP B-TREE")) << descending << reversed << detail.toStdString();
        }

    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const char* field : {"A003", "A005"})
            for (bool descending : {false, true})
                EXPECT_EQ(listed(db, field, descending).join('|').toStdString(), expected(db, field, descending).join('|').toStdString())
                    << field << (descending ? " desc" : " asc");
    };
    check("stored");

    // Changed, deleted, and a store rolled back by a refusing rule.
    units.first();
    units.edit();
    units.setText("A003", QStringLiteral("丁"));
    units.post();
    units.next();
    units.remove();
    units.hooks.beforePost = [](engine::Dataset&) { throw engine::Refusal(QStringLiteral("不行"), QStringLiteral("測試")); };
    units.last();
    units.edit();
    units.setText("A003", QStringLiteral("A"));
    EXPECT_THROW(units.post(), engine::Refusal);
    units.cancel();
    units.hooks.beforePost = nullptr;
    EXPECT_TRUE(engine::orderkeys::usable(db, house1, building));
    EXPECT_EQ(t.scalar("select count(*) from dalou_order_house1"), t.scalar("select count(*) from house1"));
    check("changed, deleted, rolled back");
}

TEST(OrderKeys, AnotherProgramCanWriteTheFileAndTheNextOpeningMakesTheKeysAfresh) {
    TempDatabase t;
    SKIP_ON_SERVER(t);
    engine::Database& db = t.db();
    const engine::TableDef& house1 = db.table(u"house1");
    const int building = house1.require(u"A003");
    listed(db, "A003", false);  // the steps are applied
    // A plain SQLite connection, without the program's key function: every write works.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(t.path().toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(other,
                                "insert into house1 (A001, A003) values ('o1', '龜'), ('o2', 'A'), ('o3', '一'); "
                                "update house1 set A003 = '乙' where A001 = 'o2'; delete from house1 where A001 = 'o3'",
                                nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    char** result = nullptr;
    int rows = 0, columns = 0;
    ASSERT_EQ(sqlite3_get_table(other, "pragma integrity_check", &result, &rows, &columns, nullptr), SQLITE_OK);
    EXPECT_STREQ(result[1], "ok");
    sqlite3_free_table(result);
    sqlite3_close(other);

    // Until then the lists are sorted as before, and right.
    EXPECT_FALSE(engine::orderkeys::usable(db, house1, building));
    EXPECT_EQ(listed(db, "A003", true).join('|').toStdString(), expected(db, "A003", true).join('|').toStdString());
    auto reopened = engine::Database::open(t.location(), data::schema());
    EXPECT_TRUE(engine::orderkeys::usable(*reopened, house1, building));
    EXPECT_EQ(listed(*reopened, "A003", false).join('|').toStdString(), "o2|o1");
    EXPECT_EQ(t.scalar("select group_concat(h, ',') from (select hex(A003) as h from dalou_order_house1 order by rid)"),
              QString::fromLatin1(engine::cp950::orderKey(u"龜").toHex().toUpper()) + u',' +
                  QString::fromLatin1(engine::cp950::orderKey(u"乙").toHex().toUpper()));
}

TEST(OrderKeys, RowsWrittenInBulkAreKeyedOnceAtTheEndOfTheirTransaction) {
    TempDatabase t;
    SKIP_ON_SERVER(t);
    engine::Database& db = t.db();
    const engine::TableDef& house1 = db.table(u"house1");
    const int building = house1.require(u"A003");
    listed(db, "A003", false);  // the steps are applied
    auto write = [&](bool commit) {
        engine::Transaction tx(db);
        engine::orderkeys::BulkWrite bulk(db);
        for (int i = 0; i < kNames.size(); ++i)
            db.exec(QStringLiteral("INSERT INTO house1 (A001, A003) VALUES ('%1%2', '%3')").arg(commit ? "b" : "r").arg(i).arg(kNames[i]));
        bulk.finish();
        if (commit)
            tx.commit();
    };
    write(true);
    ASSERT_TRUE(engine::orderkeys::usable(db, house1, building));
    EXPECT_EQ(listed(db, "A003", false).join('|').toStdString(), expected(db, "A003", false).join('|').toStdString());
    write(false);  // rolled back: the keys are as they were
    EXPECT_TRUE(engine::orderkeys::usable(db, house1, building));
    EXPECT_EQ(t.scalar("select count(*) from dalou_order_house1"), QString::number(kNames.size()));
    // The connection keys its rows one by one again.
    db.exec("INSERT INTO house1 (A001, A003) VALUES ('after', '一')");
    EXPECT_TRUE(engine::orderkeys::usable(db, house1, building));
    EXPECT_EQ(listed(db, "A003", true).join('|').toStdString(), expected(db, "A003", true).join('|').toStdString());
}
