// Position flags, counts, locate and the acceptance callback of a view.
#include "engine/dataset.h"
#include "engine/query.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using engine::Dataset;
using engine::Mode;
using testing_support::TempDatabase;

namespace {

// A building list with the given names, stored through the engine.
void fillBuildings(TempDatabase& t, std::initializer_list<const char*> names) {
    Dataset ds(t.db(), "house7.db");
    ds.open();
    for (const char* n : names) {
        ds.append();
        ds.setText("G001", QString::fromUtf8(n));
        ds.post();
    }
}

struct Flags {
    bool bof, eof;
    int row;
};

void expectFlags(const Dataset& ds, Flags want, const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(ds.atBeginning(), want.bof);
    EXPECT_EQ(ds.atEnd(), want.eof);
    EXPECT_EQ(ds.currentRow(), want.row);
}

}  // namespace

TEST(DatasetFlags, EmptyViewHasBothFlagsAndStaysSoOnEveryMove) {
    TempDatabase t;
    Dataset ds(t.db(), "house7.db");
    ds.open();
    EXPECT_EQ(ds.mode(), Mode::Browse);
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_EQ(ds.recordCount(), 0);
    expectFlags(ds, {true, true, -1}, "open");
    ds.next();
    expectFlags(ds, {true, true, -1}, "next");
    ds.prior();
    expectFlags(ds, {true, true, -1}, "prior");
    ds.last();
    expectFlags(ds, {true, true, -1}, "last");
    EXPECT_EQ(ds.text("G001"), "");
}

TEST(DatasetFlags, OneRowForwardStepSetsAtEndOnlyWhenItFails) {
    TempDatabase t;
    fillBuildings(t, {"A棟"});
    Dataset ds(t.db(), "house7.db");
    ds.open();
    expectFlags(ds, {true, false, 0}, "open");
    ds.next();
    expectFlags(ds, {false, true, 0}, "next fails");
    ds.prior();
    expectFlags(ds, {true, false, 0}, "prior fails");
    ds.last();
    expectFlags(ds, {false, true, 0}, "last");
    ds.first();
    expectFlags(ds, {true, false, 0}, "first");
}

TEST(DatasetFlags, ThreeRowsLandingOnLastRowLeavesAtEndClear) {
    TempDatabase t;
    fillBuildings(t, {"A棟", "B棟", "C棟"});
    Dataset ds(t.db(), "house7.db");
    ds.open();
    ds.next();
    expectFlags(ds, {false, false, 1}, "first next");
    ds.next();
    expectFlags(ds, {false, false, 2}, "lands on last row");
    EXPECT_EQ(ds.text("g001"), "C棟");  // field names ignore case
    ds.next();
    expectFlags(ds, {false, true, 2}, "third next fails");
    ds.moveBy(-5);
    expectFlags(ds, {true, false, 0}, "back past the start");
}

TEST(DatasetFlags, StoreCancelAndDeleteLeaveBothClearOrBothSetWhenEmpty) {
    TempDatabase t;
    fillBuildings(t, {"A棟", "B棟"});
    Dataset ds(t.db(), "house7.db");
    ds.open();

    ds.edit();
    ds.setText("G001", "甲棟");
    ds.post();
    expectFlags(ds, {false, false, 0}, "after post");

    ds.first();
    ds.insert();
    ds.cancel();
    expectFlags(ds, {false, false, 0}, "after cancel of a new row");

    ds.last();
    ds.remove();
    expectFlags(ds, {false, false, 0}, "after delete of the last row");
    ds.remove();
    expectFlags(ds, {true, true, -1}, "after delete of the only row");
    EXPECT_EQ(ds.mode(), Mode::Browse);
    EXPECT_EQ(t.scalar("select count(*) from house7"), "0");
}

TEST(DatasetLocate, FindsFirstExactMatchAndStaysWhenNothingMatches) {
    TempDatabase t;
    fillBuildings(t, {"A棟", "B棟", "b棟", "B棟"});
    Dataset ds(t.db(), "house7.db");
    ds.open();
    ds.last();
    EXPECT_TRUE(ds.locate("G001", "B棟"));
    EXPECT_EQ(ds.currentRow(), 1);
    EXPECT_FALSE(ds.atBeginning());
    EXPECT_FALSE(ds.atEnd());

    EXPECT_FALSE(ds.locate("G001", "B棟 "));  // no trimming
    EXPECT_FALSE(ds.locate("G001", "C棟"));
    EXPECT_EQ(ds.currentRow(), 1);
    EXPECT_TRUE(ds.locate("G001", "b棟"));  // case-sensitive
    EXPECT_EQ(ds.currentRow(), 2);
}

TEST(DatasetFilter, RejectedRowsAreInvisibleToMovesCountsAndLocate) {
    TempDatabase t;
    fillBuildings(t, {"A棟", "B棟", "A棟", "C棟"});
    Dataset ds(t.db(), "house7.db");
    ds.setFilter([](const engine::Record& r) { return r.text("G001") != "A棟"; });
    ds.open();
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.text("G001"), "B棟");
    EXPECT_FALSE(ds.locate("G001", "A棟"));
    ds.last();
    EXPECT_EQ(ds.text("G001"), "C棟");

    // A row stored with a value the filter rejects leaves the view.
    ds.edit();
    ds.setText("G001", "A棟");
    ds.post();
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.text("G001"), "B棟");
}

TEST(DatasetFilter, NarrowingReadsOnlyTheUnitsRowsAndTheFilterStillDecides) {
    TempDatabase t;
    t.sql("insert into house3 (C001, C002) values ('K1','甲'),('K2','乙'),('K1','丙'),(NULL,'丁'),('','戊')");
    QString key = "K1";
    Dataset ds(t.db(), "house3.db");
    ds.setFilter([&](const engine::Record& r) { return r.text("C001") == key; });
    ds.setNarrowing("C001", [&] { return key; });
    ds.open();
    ASSERT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.textAt(0, 1), "甲");
    EXPECT_EQ(ds.textAt(1, 1), "丙");

    // An empty key matches the never-set and the empty link alike.
    key = "";
    ds.close();
    ds.open();
    EXPECT_EQ(ds.recordCount(), 2);

    key = "k1";  // exact comparison
    ds.close();
    ds.open();
    EXPECT_EQ(ds.recordCount(), 0);
}

TEST(DatasetFilter, NarrowedKeysOfAnyCharacterAreFoundAndTheFilterSeesEveryField) {
    // Keys are bound as the file's UTF-8; a character outside the basic plane (which the
    // program never stores, but a file written elsewhere may hold) is two UTF-16 units that must
    // become one four-byte character. The callback reads fields as it asks for them.
    TempDatabase t;
    const QStringList keys{"K1", "甲棟-3", QString::fromUtf8("\xF0\xA0\x80\x8B") + "棟"};
    for (const QString& k : keys)
        for (const char* last : {"留", "去"})
            t.sql(QStringLiteral("insert into house3 (C001, C002, C013) values ('%1', '%1住戶', '%2')")
                      .arg(k, QString::fromUtf8(last)));
    QString key;
    Dataset ds(t.db(), "house3.db");
    ds.setFilter([&](const engine::Record& r) { return r.text(0) == key && r.text("C013") == "留"; });
    ds.setNarrowing("C001", [&] { return key; });
    for (const QString& k : keys) {
        SCOPED_TRACE(qPrintable(k));
        key = k;
        ds.close();
        ds.open();
        ASSERT_EQ(ds.recordCount(), 1);
        EXPECT_EQ(ds.text("C002"), k + "住戶");
        EXPECT_EQ(ds.text("C013"), "留");
    }
}

TEST(DatasetViews, TrimmedNarrowingListsExactlyTheRowsWhoseTrimmedFieldIsTheKey) {
    // Storage must trim what QString::trimmed() trims, no less (a row the views' trimmed
    // comparison accepts would be lost) and no more: every white-space character at either end.
    TempDatabase t;
    QStringList stored{"閒置", "閒置中", "使用中", "x閒置", "閒置閒置", "閒 置", "", "  "};
    for (char32_t c = 1; c <= 0xffff; ++c)
        if (QChar::isSpace(c))
            stored << QString(QChar(char16_t(c))) + "閒置" + QChar(char16_t(c)) << QString(QChar(char16_t(c))) + "閒置";
    for (const QString& s : stored)
        t.sql(QStringLiteral("insert into house9 (I001, I002) values ('n', '%1')").arg(s));
    t.sql("insert into house9 (I001, I002) values ('n', NULL)");

    QString key;
    Dataset ds(t.db(), "house9.db");
    ds.setNarrowing("I002", [&] { return key; }, Dataset::Match::Trimmed);
    for (const QString k : {"閒置", "使用中", ""}) {
        SCOPED_TRACE(qPrintable(k));
        key = k;
        ds.close();
        ds.open();
        QStringList listed, expected;
        for (int r = 0; r < ds.rowCount(); ++r)
            listed << ds.textAt(r, 1);
        for (const QString& s : stored)
            if (s.trimmed() == k)
                expected << s;
        if (k.isEmpty())
            expected << "";  // the never-set status reads as empty
        EXPECT_EQ(listed, expected);
    }
}

TEST(DatasetViews, TwoViewsSeeEachOthersStoresAfterReRead) {
    TempDatabase t;
    Dataset a(t.db(), "house9.db"), b(t.db(), "HOUSE9.DB");
    a.open();
    b.open();
    ASSERT_EQ(b.recordCount(), 0);  // b has read its rows: they stay until it reads again
    a.append();
    a.setText("I001", "A-101");
    a.setText("I002", "閒置");
    a.post();
    EXPECT_EQ(b.recordCount(), 0);
    b.close();
    b.open();
    ASSERT_EQ(b.recordCount(), 1);
    b.edit();
    b.setText("I002", "使用中");
    b.post();
    a.refresh();
    EXPECT_EQ(a.text("I002"), "使用中");
    EXPECT_EQ(a.currentRow(), 0);
}

// An opened view reads its rows when first asked for them: what storage holds then, with the
// position flags of a fresh opening; a read inside a transaction that is rolled back is taken
// back with it, and the rows are read again afterwards.
TEST(DatasetLazyRead, FirstUseShowsStorageAsItIsThen) {
    TempDatabase t;
    fillBuildings(t, {"甲棟", "乙棟"});
    Dataset lazy(t.db(), "house7.db"), other(t.db(), "house7.db");
    lazy.open();
    other.open();
    other.remove();  // 甲棟
    other.append();
    other.setText("G001", "丙棟");
    other.post();
    expectFlags(lazy, {true, false, 0}, "first use after the other view's stores");
    ASSERT_EQ(lazy.recordCount(), 2);
    EXPECT_EQ(lazy.text("G001"), "乙棟");
    EXPECT_EQ(lazy.textAt(1, 0), "丙棟");
    lazy.next();
    lazy.next();
    expectFlags(lazy, {false, true, 1}, "walked past the end");

    Dataset empty(t.db(), "house6.db");
    empty.open();
    expectFlags(empty, {true, true, -1}, "an empty table");
    EXPECT_TRUE(empty.isEmpty());
}

TEST(DatasetLazyRead, ReadInsideARolledBackTransactionIsTakenBack) {
    TempDatabase t;
    fillBuildings(t, {"甲棟"});
    Dataset lazy(t.db(), "house7.db"), other(t.db(), "house7.db");
    lazy.open();
    other.open();
    {
        engine::Transaction tx(t.db());
        other.append();
        other.setText("G001", "乙棟");
        other.post();
        EXPECT_EQ(lazy.recordCount(), 2);  // read inside: sees the transaction's row
    }  // rolled back
    ASSERT_EQ(lazy.recordCount(), 1);
    EXPECT_EQ(lazy.text("G001"), "甲棟");
    expectFlags(lazy, {true, false, 0}, "after the rollback");
}

TEST(DatasetLazyRead, RowsAreThoseSelectedWhenOpened) {
    // The narrowing's value and a query's parameter as they were at opening decide, not as
    // they are when the rows are first read; a re-read takes the new ones.
    TempDatabase t;
    fillBuildings(t, {"甲棟", "乙棟", "丙棟"});
    QString key = QStringLiteral("乙棟");
    Dataset narrowed(t.db(), "house7.db");
    narrowed.setNarrowing("G001", [&key] { return key; });
    narrowed.open();
    engine::Query query(t.db());
    query.setSql("select * from house7 where g001 = :building");
    query.setParam(key);
    query.open();
    key = QStringLiteral("丙棟");
    query.setParam(key);
    for (Dataset* view : {static_cast<Dataset*>(&narrowed), static_cast<Dataset*>(&query)}) {
        ASSERT_EQ(view->recordCount(), 1);
        EXPECT_EQ(view->text("G001"), "乙棟");
        view->refresh();
        EXPECT_EQ(view->text("G001"), "丙棟");
    }
}

// A long view reads its values in blocks: in table order as stretches of row ids (passing over
// rows it does not show), sorted by row id lookups, with a bounded cache. Walked down and up,
// every value comes back at the row that shows it; a row deleted elsewhere after the view read
// it (it is among the first rows, which every view reads when first asked) shows empty at its
// place, and the rows after it keep theirs.
TEST(DatasetReading, EveryValueOfALongViewAtItsRow) {
    TempDatabase t;
    const int n = 5000;
    t.sql(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1) "
                         "INSERT INTO house9 (I001, I002) SELECT 'N' || substr(CAST(100000 + i AS TEXT), 2), "
                         "CASE WHEN i % 3 = 0 THEN '使用中' ELSE '閒置' END FROM k")
              .arg(n));
    auto number = [](int i) { return QStringLiteral("N%1").arg(i, 5, 10, QChar(u'0')); };
    QStringList all, idle, inUse;
    for (int i = 1; i <= n; ++i) {
        const QString shown = i == 100 ? QString() : number(i);  // deleted once the views have read
        all << shown;
        (i % 3 == 0 ? inUse : idle) << shown;
    }
    Dataset plain(t.db(), "house9.db"), narrowed(t.db(), "house9.db"), filtered(t.db(), "house9.db");
    narrowed.setNarrowing("I002", [] { return QStringLiteral("閒置"); });
    filtered.setFilter([](const engine::Record& r) { return r.text(1) == "使用中"; });
    engine::Query sorted(t.db());
    sorted.setSql("select * from house9 order by i001");
    const struct {
        const char* what;
        Dataset* view;
        const QStringList& expected;
    } cases[] = {{"table order", &plain, all},
                 {"narrowed", &narrowed, idle},
                 {"filtered", &filtered, inUse},
                 {"sorted", &sorted, all}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.view->open();
        ASSERT_EQ(c.view->rowCount(), c.expected.size());
    }
    t.sql("DELETE FROM house9 WHERE I001 = 'N00100'");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool down : {true, false}) {
            int wrong = 0, first = -1;
            for (int k = 0; k < c.expected.size(); ++k) {
                const int r = down ? k : int(c.expected.size()) - 1 - k;
                if (c.view->textAt(r, 0) != c.expected[r] && wrong++ == 0)
                    first = r;
            }
            EXPECT_EQ(wrong, 0) << (down ? "down" : "up") << ", first at row " << first;
        }
    }
}

// The before-leave hook runs before every move or new row while the row being left is still
// the current one (and still being edited), and its refusal stops the move.
TEST(DatasetLeave, RunsBeforeTheRowIsSettledAndARefusalKeepsTheRowAndItsEdit) {
    TempDatabase t;
    fillBuildings(t, {"A棟", "B棟", "C棟"});
    Dataset ds(t.db(), "house7.db");
    ds.open();
    const struct {
        const char* what;
        std::function<void(Dataset&)> move;
    } moves[] = {
        {"next", [](Dataset& d) { d.next(); }},
        {"prior", [](Dataset& d) { d.prior(); }},
        {"first", [](Dataset& d) { d.first(); }},
        {"last", [](Dataset& d) { d.last(); }},
        {"moveTo", [](Dataset& d) { d.moveTo(d.currentRow() == 0 ? 2 : 0); }},
        {"locate", [](Dataset& d) { d.locate("G001", "C棟"); }},
        {"insert", [](Dataset& d) { d.insert(); }},
        {"append", [](Dataset& d) { d.append(); }},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.what);
        ds.moveTo(1);
        ds.edit();
        ds.setText("G001", "B棟改");
        QStringList seen;
        bool refuse = true;
        ds.hooks.beforeLeave = [&](Dataset& d) {
            seen << d.text("G001") + (d.mode() == Mode::Edit ? "/edit" : "/browse");
            if (refuse)
                engine::abort();
        };
        EXPECT_THROW(m.move(ds), engine::Abort);
        EXPECT_EQ(seen, QStringList{"B棟改/edit"});
        EXPECT_EQ(ds.currentRow(), 1);
        EXPECT_EQ(ds.mode(), Mode::Edit);
        EXPECT_EQ(ds.text("G001"), "B棟改") << "the edit stays";

        refuse = false;
        m.move(ds);
        EXPECT_EQ(seen.size(), 2);
        ds.cancel();
        ds.hooks.beforeLeave = nullptr;
        ds.moveTo(1);
        EXPECT_EQ(ds.text("G001"), "B棟改") << "the row was stored when left";
        ds.edit();
        ds.setText("G001", "B棟");
        ds.post();
    }
    // Nothing to leave: no row, or a move of no rows.
    int calls = 0;
    ds.hooks.beforeLeave = [&](Dataset&) { ++calls; };
    ds.moveBy(0);
    ds.moveTo(ds.currentRow());
    Dataset empty(t.db(), "house6.db");
    empty.open();
    empty.hooks.beforeLeave = [&](Dataset&) { ++calls; };
    empty.next();
    empty.append();
    EXPECT_EQ(calls, 0);
}

// Reopening reads the narrowing's rows anew from the first row, as closing and opening would,
// dropping a pending change; it announces rows and data once and never passes through inactive.
TEST(DatasetReopen, ReadsTheNewSelectionFromItsFirstRowAnnouncingOnce) {
    TempDatabase t;
    fillBuildings(t, {"A棟", "B棟", "A棟"});
    QString key = "A棟";
    Dataset ds(t.db(), "house7.db");
    ds.setNarrowing("G001", [&key] { return key; });
    ds.open();
    ds.last();
    ds.edit();
    ds.setText("G001", "改");
    int rows = 0, data = 0;
    std::vector<Mode> modes;
    auto r = ds.rowsChanged.connect([&] { ++rows; });
    auto d = ds.dataChanged.connect([&](int) { ++data; });
    auto m = ds.modeChanged.connect([&](Mode mode) { modes.push_back(mode); });
    key = "B棟";
    ds.reopen();
    EXPECT_EQ(ds.mode(), Mode::Browse);
    EXPECT_EQ(ds.rowCount(), 1);
    EXPECT_EQ(ds.text("G001"), "B棟");
    expectFlags(ds, {true, false, 0}, "reopened");
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(data, 1);
    EXPECT_EQ(modes, std::vector<Mode>{Mode::Browse});
    key = "A棟";
    ds.reopen();
    EXPECT_EQ(ds.rowCount(), 2);
    EXPECT_EQ(t.scalar("select count(*) from house7 where G001 = '改'"), "0") << "the pending change was dropped";
}
