// The change log: every insert, store and delete through the engine writes one entry in its own
// transaction, with the desk, the row's keys and each changed field's old and new value; a
// store that changed nothing, a refused store and a rolled-back one write none.
#include "data/tables.h"
#include "engine/changelog_reader.h"
#include "engine/dataset.h"
#include "engine/rowwriter.h"
#include "support/temp_database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <gtest/gtest.h>
#include <functional>

using engine::Dataset;
using engine::changelog::Change;
using engine::changelog::Entry;
using testing_support::TempDatabase;

// GoogleTest finds PrintTo by argument-dependent lookup, so each overload sits in the namespace of
// its type: this one in the global namespace for QString, the next beside Change. With them a
// failed comparison shows readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace engine::changelog {
inline void PrintTo(const Change& c, std::ostream* os) {
    *os << '[' << c.field.toStdString() << ": \"" << c.before.toStdString() << "\" -> \"" << c.after.toStdString() << "\"]";
}
}  // namespace engine::changelog

namespace {

// A unit k1 with its owner, two residents, its fee settings and a parking row, written
// directly (no entries), so that each case's entries are its own.
void fillUnit(TempDatabase& t) {
    // The values here are the old values the cases expect in their entries, so a change to one
    // must be made in both places. The keys r1, r2 and p1 come back as an entry's row key; the
    // rows of house1, house2 and house4 have an empty one.
    t.sql("insert into house1 (A001, A003, A005, A008, A009) values ('k1', 'A棟', 'A-0101', '台北市碁盤路1號', '35.1')");
    t.sql("insert into house2 (B001, B002, B007) values ('k1', '王小明', '02-1111')");
    t.sql("insert into house3 (C001, C002, C013) values ('k1', '王大同', 'r1'), ('k1', '李四', 'r2')");
    t.sql("insert into house4 (D001, D008, D009) values ('k1', '每戶', 500)");
    t.sql("insert into house5 (E001, E003, E009, E016) values ('k1', 'P-1', 300, 'p1')");
}

// Opens a view on a table and goes to the row whose field holds the value.
void openAt(Dataset& d, const char* field = nullptr, const char* value = nullptr) {
    // Without a field the view stays on the row that open() leaves it on, which is enough for
    // tables with one row. A failed ASSERT_TRUE leaves only this helper, and the calling case goes
    // on.
    d.open();
    if (field)
        ASSERT_TRUE(d.locate(field, value));
}

// Runs one whole edit, from edit() to post(). An exception from post() passes through to the
// caller, which is how the refused stores are checked. The view must already stand on the row.
void store(Dataset& d, const std::vector<std::pair<const char*, QString>>& values) {
    d.edit();
    for (const auto& [field, value] : values)
        d.setText(field, value);
    d.post();
}

// An entry as the cases expect it.
struct Expected {
    // Texts are UTF-8 literals compared with the entry's QString fields. An empty unitKey or
    // rowKey is itself an expectation, not a field left unchecked.
    const char* table;
    const char* action;
    const char* unitKey;
    const char* rowKey;
    std::vector<Change> changes;
    // Null skips the check, since the host is otherwise that of the machine running the test.
    const char* host = nullptr;  // checked when given
};

struct Case {
    const char* name;
    // Runs on a database just filled by fillUnit, and may make its own expectations about values
    // or errors before the log is read.
    std::function<void(TempDatabase&)> act;
    std::vector<Expected> entries;  // newest first
};

class ChangeLogCases : public testing::TestWithParam<Case> {};

const Case kCases[] = {
    {"insert",
     [](TempDatabase& t) {
         // Views are opened under names ending in .DB, while the entries carry the plain table
         // name, here house3.
         Dataset d(t.db(), "house3.DB");
         openAt(d);
         // For a new row the old values are all empty, and fields left empty do not appear in the
         // entry.
         d.append();
         d.setText("C001", "k1");
         d.setText("C002", "陳碁銹");
         d.setText("C013", "r3");
         d.post();
     },
     {{"house3", "新增", "k1", "r3", {{"C001", "", "k1"}, {"C002", "", "陳碁銹"}, {"C013", "", "r3"}}}}},
    {"store of one field",
     [](TempDatabase& t) {
         Dataset d(t.db(), "house2.DB");
         openAt(d);
         store(d, {{"B007", "02-2222"}});
     },
     {{"house2", "修改", "k1", "", {{"B007", "02-1111", "02-2222"}}}}},
    {"store of several fields (text, decimal, integer, emptied)",
     [](TempDatabase& t) {
         Dataset unit(t.db(), "house1.DB");
         openAt(unit);
         // The fields are set out of order on purpose: the entry lists its changes in the table's
         // field order, so A003 comes first although it was set last. The fee store comes second,
         // so its entry is expected first.
         store(unit, {{"A008", "新北市裏路2號"}, {"A009", "40.25"}, {"A003", ""}});
         Dataset fee(t.db(), "house4.DB");
         openAt(fee);
         // Emptying D009 is logged as 500 to an empty text. -2147483648 is the lowest 32-bit
         // integer and must come through unchanged.
         store(fee, {{"D009", ""}, {"D010", "-2147483648"}, {"D008", "面積(坪)"}});
     },
     {{"house4", "修改", "k1", "", {{"D008", "每戶", "面積(坪)"}, {"D009", "500", ""}, {"D010", "", "-2147483648"}}},
      {"house1", "修改", "k1", "", {{"A003", "A棟", ""}, {"A008", "台北市碁盤路1號", "新北市裏路2號"}, {"A009", "35.1", "40.25"}}}}},
    {"delete",
     [](TempDatabase& t) {
         Dataset d(t.db(), "house3.DB");
         // The table holds r1 and r2, so the view has to be moved to r2 first. The entry then
         // lists the deleted row's nonempty fields with empty new values.
         openAt(d, "C013", "r2");
         d.remove();
     },
     {{"house3", "刪除", "k1", "r2", {{"C001", "k1", ""}, {"C002", "李四", ""}, {"C013", "r2", ""}}}}},
    {"cascade delete of a unit: one entry per row deleted",
     [](TempDatabase& t) {
         // The house window's rule: a unit takes its detail rows with it, in its delete's transaction.
         Dataset unit(t.db(), "house1.DB");
         // The hook holds this list by reference, so the views must outlive unit.remove().
         std::vector<std::unique_ptr<Dataset>> details;
         for (const char* name : {"house2.DB", "house3.DB", "house4.DB", "house5.DB"})
             details.push_back(std::make_unique<Dataset>(t.db(), name));
         // The details go before the unit's own row, in the order of the list above. Read newest
         // first, the entries therefore run backwards: house1, house5, house4, house3 with r2
         // before r1, then house2.
         unit.hooks.beforeDelete = [&](Dataset&) {
             for (auto& d : details) {
                 d->open();
                 // Each remove() leaves the view on a remaining row, so the loop ends when the
                 // table has none left.
                 while (!d->isEmpty())
                     d->remove();
             }
         };
         openAt(unit);
         unit.remove();
     },
     {{"house1", "刪除", "k1", "", {{"A001", "k1", ""}, {"A003", "A棟", ""}, {"A005", "A-0101", ""},
                                      {"A008", "台北市碁盤路1號", ""}, {"A009", "35.1", ""}}},
      {"house5", "刪除", "k1", "p1", {{"E001", "k1", ""}, {"E003", "P-1", ""}, {"E009", "300", ""}, {"E016", "p1", ""}}},
      {"house4", "刪除", "k1", "", {{"D001", "k1", ""}, {"D008", "每戶", ""}, {"D009", "500", ""}}},
      {"house3", "刪除", "k1", "r2", {{"C001", "k1", ""}, {"C002", "李四", ""}, {"C013", "r2", ""}}},
      {"house3", "刪除", "k1", "r1", {{"C001", "k1", ""}, {"C002", "王大同", ""}, {"C013", "r1", ""}}},
      {"house2", "刪除", "k1", "", {{"B001", "k1", ""}, {"B002", "王小明", ""}, {"B007", "02-1111", ""}}}}},
    {"store refused by storage (no entry)",
     [](TempDatabase& t) {
         // The trigger makes storage itself fail the update, so the error comes from the database
         // and not from a rule of the engine.
         t.sql("create trigger refuse before update on house2 begin select raise(abort, 'refused'); end");
         Dataset d(t.db(), "house2.DB");
         openAt(d);
         EXPECT_NE(testing_support::errorOf([&] { store(d, {{"B007", "02-2222"}}); }), "(no error)");
         t.sql("drop trigger refuse");
     },
     {}},
    {"store refused by a rule after the row was written (no entry)",
     [](TempDatabase& t) {
         Dataset d(t.db(), "house2.DB");
         // afterPost runs once the row is written but before the store is final, so throwing here
         // must take back both the row and its entry.
         d.hooks.afterPost = [](Dataset&) { engine::refuse(QStringLiteral("不行"), QStringLiteral("輸入錯誤")); };
         openAt(d);
         EXPECT_THROW(store(d, {{"B007", "02-2222"}}), engine::Refusal);
     },
     {}},
    {"store refused because another desk changed the field since (no entry, its value kept)",
     [](TempDatabase& t) {
         Dataset d(t.db(), "house2.DB");
         openAt(d);
         // edit() has to come before the outside update: the store compares storage with the value
         // the row had when editing began. That is 02-1111, storage now holds 02-9999, and post()
         // throws Conflict.
         d.edit();
         t.sql("update house2 set B007 = '02-9999'");
         d.setText("B007", "02-2222");
         EXPECT_THROW(d.post(), engine::Conflict);
         EXPECT_EQ(d.text("B007"), "02-2222");  // the typing stays
         EXPECT_EQ(t.scalar("select B007 || B002 from house2"), "02-9999王小明");
     },
     {}},
    {"store of a row another desk deleted since (no entry)",
     [](TempDatabase& t) {
         Dataset d(t.db(), "house2.DB");
         openAt(d);
         d.edit();
         // The row disappears between edit() and post(), so the store has nothing to update and
         // must say that the row was deleted instead of adding it again.
         t.sql("delete from house2");
         d.setText("B007", "02-2222");
         EXPECT_NE(testing_support::errorOf([&] { d.post(); }).indexOf(QStringLiteral("已經被刪除")), -1);
         EXPECT_EQ(t.scalar("select count(*) from house2"), "0");
     },
     {}},
    {"a rule's compare-and-set refused: the whole store is undone (no entry)",
     [](TempDatabase& t) {
         const qint64 fee = t.scalar("select rid from house4").toLongLong();
         Dataset d(t.db(), "house2.DB");
         d.hooks.beforePost = [&](Dataset&) {
             // The fee row as the rule read it is no longer what storage holds.
             engine::rows::update(t.db(), t.db().table(u"house4"), fee, {{"D009", "400", "600"}});
         };
         openAt(d);
         EXPECT_THROW(store(d, {{"B007", "02-2222"}}), engine::Conflict);
         EXPECT_EQ(t.scalar("select B007 from house2"), "02-1111");
         EXPECT_EQ(t.scalar("select D009 from house4"), "500");
     },
     {}},
    {"a batch refusing a value a view refuses writes nothing (no entry)",
     [](TempDatabase& t) {
         const engine::TableDef& owners = t.db().table(u"house2");
         QStringList row(owners.fieldCount()), outsideBig5(owners.fieldCount());
         // Position 0 is B001 and position 1 is B002. One bad row has a no-break space, which Big5
         // lacks, in its name; the other has fewer values than the table has fields.
         row[0] = outsideBig5[0] = "k2";
         outsideBig5[1] = QStringLiteral("王\u00A0明");
         const QStringList tooFew{"k2", "王"};
         for (const QStringList& bad : {outsideBig5, tooFew}) {
             // Each bad row gets its own transaction, which is never committed. The good row added
             // first is therefore undone when the transaction goes out of scope, and no k2 row
             // remains.
             engine::Transaction tx(t.db());
             engine::rows::Batch batch(t.db(), owners);
             batch.add(row);
             EXPECT_NE(testing_support::errorOf([&] { batch.add(bad); }), "(no error)");
         }
         EXPECT_EQ(t.scalar("select count(*) from house2 where B001 = 'k2'"), "0");
     },
     {}},
    {"rolled-back transaction (no entry)",
     [](TempDatabase& t) {
         Dataset d(t.db(), "house2.DB");
         openAt(d);
         // The store inside completes, but it belongs to this outer transaction. When that ends
         // without a commit, the row and its log entry are both undone.
         engine::Transaction tx(t.db());
         store(d, {{"B007", "02-2222"}});
         // left without commit: rolled back
     },
     {}},
    {"a store that changed nothing (no entry)",
     [](TempDatabase& t) {
         Dataset d(t.db(), "house2.DB");
         openAt(d);
         // Setting a field to the value it already holds is no change. The second view covers an
         // edit in which no field is set at all.
         store(d, {{"B007", "02-1111"}, {"B002", "王小明"}});
         Dataset fresh(t.db(), "house4.DB");
         openAt(fresh);
         fresh.edit();
         fresh.post();
     },
     {}},
    {"two desks: both entries, each with its desk",
     [](TempDatabase& t) {
         // A second connection to the same database plays the other desk. The first value given to
         // setDesk is the host that the entries are checked for.
         std::unique_ptr<engine::Database> other = engine::Database::open(t.location(), data::schema());
         t.db().changeLog().setDesk({QStringLiteral("櫃台"), QStringLiteral("clerk"), QStringLiteral("dalou"), QStringLiteral("0.1")});
         other->changeLog().setDesk({QStringLiteral("會計"), QStringLiteral("acct"), QStringLiteral("dalou"), QStringLiteral("0.1")});
         Dataset a(t.db(), "house2.DB"), b(*other, "house2.DB");
         openAt(a);
         openAt(b);
         // Both edits begin before either store. The second still succeeds because the desks
         // change different fields: only a field that both changed would conflict.
         a.edit();
         b.edit();
         a.setText("B007", "02-3333");
         b.setText("B002", "王大明");
         a.post();
         b.post();
     },
     {{"house2", "修改", "k1", "", {{"B002", "王小明", "王大明"}}, "會計"},
      {"house2", "修改", "k1", "", {{"B007", "02-1111", "02-3333"}}, "櫃台"}}},
};

TEST_P(ChangeLogCases, WritesOneEntryPerRowWrittenAndNoneForNothingOrARollback) {
    const Case& c = GetParam();
    TempDatabase t;
    fillUnit(t);
    c.act(t);
    const std::vector<Entry> entries = engine::changelog::read(t.db(), {});
    // This must stop the test on a mismatch, because the loop indexes the expected entries by the
    // position of the real ones.
    ASSERT_EQ(entries.size(), c.entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        const Entry& e = entries[i];
        const Expected& x = c.entries[i];
        EXPECT_EQ(e.table, x.table);
        EXPECT_EQ(e.action, x.action);
        EXPECT_EQ(e.unitKey, x.unitKey);
        EXPECT_EQ(e.rowKey, x.rowKey);
        EXPECT_EQ(e.changes, x.changes);
        EXPECT_GT(e.rowId, 0);
        // The row id names the row in its table (a deleted one is gone).
        const QString held = t.scalar(QStringLiteral("select count(*) from %1 where rid = %2").arg(e.table).arg(e.rowId));
        // Rows inserted or modified must still exist after the case has run, so an act must not
        // later delete a row whose change it expects in the log.
        EXPECT_EQ(held, e.action == QStringLiteral("刪除") ? QStringLiteral("0") : QStringLiteral("1"));
        if (x.host)
            EXPECT_EQ(e.host, QString::fromUtf8(x.host));
        EXPECT_FALSE(e.user.isEmpty());
        // The form is that of 2000-01-01 00:00:00: ten characters of date, a blank and eight of
        // time.
        EXPECT_EQ(e.at.size(), 19);
    }
}

// Test names may hold only letters, digits and underscores, so the cases are numbered; the name in
// the table is for the reader.
INSTANTIATE_TEST_SUITE_P(Actions, ChangeLogCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

}  // namespace

// The encoder must give exactly the text of Qt's compact JSON, so Qt's own writer supplies the
// expected value.
TEST(ChangeLog, EntriesAreWrittenAsQtsJsonWriterWritesThemAndReadBack) {
    // Every character class the JSON writer treats apart: quote, backslash, each control
    // character with a short escape and without, DEL, Chinese, a pair of surrogates, a lone one.
    const QString texts[] = {
        QString(),
        QStringLiteral("王\"小\\明[1]"),
        QStringLiteral("a\bb\fc\nd\re\tf"),
        QString::fromUtf16(u"\u0001\u001f\u007f/\u00e9\u2028"),
        QString::fromUtf16(u"\U0002000b 台北市"),
        QString(QChar(0xd800)) + u'x',
        QString(u'y') + QChar(0xdc00),
        QString(QChar(0xd83d)),
        QString(QChar(u'\0')) + u'z',
    };
    for (const QString& a : texts)
        for (const QString& b : {QString(), QStringLiteral("舊值")}) {
            // Each text is tried as a new value and as an old one, and the second change has an
            // empty field name.
            const std::vector<Change> changes{{QStringLiteral("B002"), b, a}, {QString(), a, b}};
            QJsonArray qt;
            for (const Change& c : changes)
                qt.append(QJsonArray{c.field, c.before, c.after});
            const QString expected = QString::fromUtf8(QJsonDocument(qt).toJson(QJsonDocument::Compact));
            EXPECT_EQ(engine::changelog::encode(changes), expected);
            // A lone surrogate has no valid UTF-8 form, so those texts cannot be read back and
            // only their encoding is compared. The proper pair for U+2000B is D840 DC0B, matches
            // none of these three, and is still read back.
            if (!a.contains(QChar(0xd800)) && !a.contains(QChar(0xdc00)) && !a.contains(QChar(0xd83d)))
                EXPECT_EQ(engine::changelog::decode(engine::changelog::encode(changes)), changes);
        }
    EXPECT_EQ(engine::changelog::encode({}), QStringLiteral("[]"));
}

TEST(ChangeLog, ValuesComeBackExactlyAndTheFiltersFindThem) {
    TempDatabase t;
    fillUnit(t);
    Dataset d(t.db(), "house2.DB");
    openAt(d);
    // Quotes, a backslash and a bracket are kept as typed, and searched for as typed.
    const QString odd = QStringLiteral("王\"小\\明[1]");
    store(d, {{"B002", odd}, {"B007", ""}});
    Dataset unit(t.db(), "house1.DB");
    openAt(unit);
    // The number has 32 digits, far more than a double can hold, so it survives only if it is kept
    // as text throughout.
    store(unit, {{"A009", "1234567890123456789012.0123456789"}});
    const std::vector<Entry> all = engine::changelog::read(t.db(), {});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].changes, (std::vector<Change>{{"B002", "王小明", odd}, {"B007", "02-1111", ""}}));
    EXPECT_EQ(all[0].changes, (std::vector<Change>{{"A009", "35.1", "1234567890123456789012.0123456789"}}));

    struct Look {
        engine::changelog::Filter filter;
        size_t found;
    };
    // Each row gives a filter and how many of the two entries it should find. A text matches old
    // values as well as new ones, as 35.1 shows, and a table may be named with its .DB ending. The
    // before filter leaves out the entry with the given id, so the newest id finds one.
    const Look looks[] = {
        {{.text = odd}, 1},
        {{.text = QStringLiteral("小\\明")}, 1},
        {{.text = QStringLiteral("35.1")}, 1},
        {{.text = QStringLiteral("沒有")}, 0},
        {{.unitKeys = {"k1"}}, 2},
        {{.unitKeys = {"k2"}}, 0},
        {{.tables = {"house2.DB"}}, 1},
        {{.desk = engine::Desk::local().host}, 2},
        {{.desk = QStringLiteral("別台")}, 0},
        {{.fromUtc = QStringLiteral("2000-01-01 00:00:00"), .untilUtc = QStringLiteral("2100-01-01 00:00:00")}, 2},
        {{.untilUtc = QStringLiteral("2000-01-01 00:00:00")}, 0},
        {{.before = all[0].id}, 1},
        {{.limit = 1}, 1},
    };
    for (const Look& l : looks)
        EXPECT_EQ(engine::changelog::read(t.db(), l.filter).size(), l.found);
}

TEST(ChangeLog, ADatabaseMadeWithoutTheLogGetsItAtItsFirstStoreAndARolledBackStoreTakesItBack) {
    TempDatabase t;
    fillUnit(t);
    // As a database of the version before the log: its table, its step and the later steps'
    // tables are not there.
    for (size_t step = 2; step < data::schema().steps().size(); ++step)
        for (const engine::TableDef& table : data::schema().steps()[step].tables)
            t.sql(QStringLiteral("drop table %1").arg(table.name()));
    // The version has to match the tables left: steps 0 and 1 are kept, which makes version 2. The
    // engine then takes the later steps as still to be done.
    t.sql(t.onServer() ? "update dalou_schema_version set version = 2" : "pragma user_version = 2");
    {
        // The store fails after its row: the table made for its entry goes with it.
        Dataset d(t.db(), "house2.DB");
        // Throwing after the post comes late enough that the row, the log table and the entry have
        // been written, so all of them have to be undone together.
        d.hooks.afterPost = [](Dataset&) { throw engine::Error(QStringLiteral("失敗")); };
        openAt(d);
        EXPECT_THROW(store(d, {{"B007", "02-2222"}}), engine::Error);
    }
    EXPECT_EQ(t.scalar("select count(*) from house2 where B007 = '02-2222'"), "0");
    Dataset d(t.db(), "house2.DB");
    openAt(d);
    // The first store left no log behind, so this one has to make the table again. Exactly one
    // entry, with 02-1111 as its old value, shows that nothing of the failed store remained.
    store(d, {{"B007", "02-3333"}});
    const std::vector<Entry> entries = engine::changelog::read(t.db(), {});
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].changes, (std::vector<Change>{{"B007", "02-1111", "02-3333"}}));
}
