// Position flags, counts, locate and the acceptance callback of a view.
#include "engine/dataset.h"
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
