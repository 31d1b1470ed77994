// Stores that never lose, undo or half-apply data: fresh edits, changed-fields-only writes,
// refusing a row changed elsewhere, one transaction with the rules, announcements after it,
// and reads that fail without harm.
#include "data/tables.h"
#include "engine/dataset.h"
#include "support/temp_database.h"

#include <QStringList>
#include <gtest/gtest.h>

using engine::Dataset;
using engine::Mode;
using testing_support::errorOf;
using testing_support::TempDatabase;

namespace {


// One unit with its parking row and two pool numbers.
void fillCommunity(TempDatabase& t) {
    t.sql("insert into house1 (A001, A003, A005, A006) values ('k1', 'A棟', 'U-1', '自住')");
    t.sql("insert into house5 (E001, E003, E004, E009) values ('k1', 'P-1', 'U-1', 500)");
    t.sql("insert into house9 (I001, I002) values ('U-1', '使用中'), ('U-2', '閒置')");
}

}  // namespace

TEST(SafeStores, AnotherViewsChangeIsNeverUndoneAndTheSameFieldChangedElsewhereIsRefused) {
    // View A begins its edit before or after view B (of this program, or of another program on
    // the same file) stores one field of the row; A then changes one field and stores.
    struct Case {
        const char* name;
        bool otherProgram;
        bool aBeganFirst;
        const char* bField;
        bool refused;
    };
    const Case cases[] = {
        {"B stored before A began, same field", false, false, "A006", false},
        {"A began first, B changed another field", false, true, "A003", false},
        {"A began first, B changed the same field", false, true, "A006", true},
        {"another program changed another field", true, true, "A003", false},
        {"another program changed the same field", true, true, "A006", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDatabase t;
        fillCommunity(t);
        std::unique_ptr<engine::Database> other;
        if (c.otherProgram)
            other = engine::Database::open(t.location(), data::schema());
        Dataset a(t.db(), "house1.DB"), b(c.otherProgram ? *other : t.db(), "house1.DB");
        a.open();
        b.open();
        auto bStores = [&] {
            b.edit();
            b.setText(c.bField, "B");
            b.post();
        };
        if (!c.aBeganFirst)
            bStores();
        a.edit();
        if (c.aBeganFirst)
            bStores();
        a.setText("A006", "出租");
        if (c.refused) {
            const QString error = errorOf([&] { a.post(); });
            EXPECT_TRUE(error.startsWith("這筆資料已被其他人修改，請重新讀取")) << error.toStdString();
            EXPECT_EQ(a.mode(), Mode::Edit);
            EXPECT_EQ(a.text("A006"), "出租");  // the typing stays
            EXPECT_EQ(t.scalar("select A006 from house1"), "B");
            // Cancelling and editing again reads the other change; then the store goes through.
            a.cancel();
            a.edit();
            EXPECT_EQ(a.text("A006"), "B");
            a.setText("A006", "出租");
        }
        a.post();
        EXPECT_EQ(t.scalar("select A006 from house1"), "出租");
        if (QString(c.bField) != "A006")
            EXPECT_EQ(t.scalar("select A003 from house1"), "B");
        EXPECT_EQ(t.scalar("select A005 || A001 from house1"), "U-1k1");
    }
}

TEST(SafeStores, StoringAnotherFieldKeepsWhatAnotherToolWroteIntoANumberField) {
    TempDatabase t;
    SKIP_ON_SERVER(t);  // a server keeps a number field numbers only
    t.sql("insert into house5 (E001, E009, E010) values ('k1', 'abc', 12)");
    Dataset rows(t.db(), "house5.DB");
    rows.open();
    rows.edit();
    EXPECT_EQ(rows.text("E009"), "abc");
    rows.setText("E002", "甲");
    rows.setText("E010", "12");  // the same value again is no change
    rows.post();
    EXPECT_EQ(t.scalar("select E009 || typeof(E009) || E002 || E010 || typeof(E010) from house5"),
              "abctext甲12integer");
}

TEST(SafeStores, StoredTextIsWhatStorageHeldWhenTheEditBegan) {
    TempDatabase t;
    fillCommunity(t);
    Dataset units(t.db(), "house1.DB");
    units.open();
    t.sql("update house1 set A005 = 'U-2'");  // behind the view's back
    EXPECT_EQ(units.storedText("A005"), units.text("A005"));
    units.edit();
    units.setText("A005", "U-3");
    EXPECT_EQ(units.storedText("A005"), "U-2");
    EXPECT_EQ(units.text("A005"), "U-3");
    units.cancel();
    units.append();
    EXPECT_EQ(units.storedText("A005"), "");
}

TEST(SafeStores, AStoreAndEverythingItsRulesStoreHappenTogetherOrNotAtAll) {
    // The unit's before-post rule stores its parking row and a pool number through other
    // views; its after-post rule stores another pool number. A failure at any step undoes all.
    enum class Failure { None, RefusedBefore, OwnWrite, AfterPost };
    const struct {
        const char* name;
        Failure failure;
    } cases[] = {{"all stored", Failure::None},
                 {"before-post refuses after its stores", Failure::RefusedBefore},
                 {"the unit's own write fails", Failure::OwnWrite},
                 {"after-post fails", Failure::AfterPost}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDatabase t;
        fillCommunity(t);
        if (c.failure == Failure::OwnWrite)
            t.sql("create trigger refuse before update on house1 begin select raise(abort, 'refused'); end");
        Dataset units(t.db(), "house1.DB"), parking(t.db(), "house5.DB"), pool(t.db(), "house9.db");
        units.open();
        parking.open();
        pool.open();
        // Whatever the other views announce, they announce outside any transaction.
        QStringList heard;
        std::vector<engine::Subscription> subs;
        for (Dataset* v : {&parking, &pool}) {
            subs.push_back(v->dataChanged.connect([&, v](int) {
                heard << QStringLiteral("%1 data at depth %2").arg(v->tableFileName()).arg(t.db().transactionDepth());
            }));
        }
        units.hooks.beforePost = [&](Dataset&) {
            parking.edit();
            parking.setText("E004", "U-2");
            parking.post();
            pool.locate("I001", "U-1");
            pool.edit();
            pool.setText("I002", "閒置");
            pool.post();
            if (c.failure == Failure::RefusedBefore)
                engine::refuse("不能寫入", "錯誤", "A005");
        };
        units.hooks.afterPost = [&](Dataset&) {
            pool.locate("I001", "U-2");
            pool.edit();
            pool.setText("I002", "使用中");
            pool.post();
            if (c.failure == Failure::AfterPost)
                throw engine::Error("after-post failed");
        };
        units.edit();
        units.setText("A005", "U-2");
        if (c.failure == Failure::RefusedBefore) {
            try {
                units.post();
                FAIL() << "the refusal must reach the caller";
            } catch (const engine::Refusal& r) {
                EXPECT_EQ(r.text() + r.caption() + r.field(), "不能寫入錯誤A005");
            }
        } else if (c.failure != Failure::None) {
            EXPECT_THROW(units.post(), engine::Error);
        } else {
            units.post();
        }
        const bool stored = c.failure == Failure::None;
        EXPECT_EQ(t.scalar("select A005 from house1"), stored ? "U-2" : "U-1");
        EXPECT_EQ(t.scalar("select E004 from house5"), stored ? "U-2" : "U-1");
        EXPECT_EQ(t.scalar("select group_concat(I002) from house9"), stored ? "閒置,使用中" : "使用中,閒置");
        // The views show storage: the unit keeps the operator's typing, the others browse.
        EXPECT_EQ(units.mode(), stored ? Mode::Browse : Mode::Edit);
        EXPECT_EQ(units.text("A005"), "U-2");
        EXPECT_EQ(parking.mode(), Mode::Browse);
        EXPECT_EQ(parking.text("E004"), stored ? "U-2" : "U-1");
        EXPECT_EQ(pool.mode(), Mode::Browse);
        EXPECT_EQ(pool.textAt(0, 1) + pool.textAt(1, 1), stored ? "閒置使用中" : "使用中閒置");
        EXPECT_EQ(pool.currentRow(), stored ? 1 : 0) << "a rolled-back view is back where it was";
        EXPECT_EQ(heard, QStringList({"house5.DB data at depth 0", "house9.db data at depth 0"}));
    }
}

TEST(SafeStores, AStoreIsReportedStoredExactlyWhenItIsEvenAfterAQuietlyFailedReadInsideIt) {
    // A grid paints while the store's transaction is open and its read fails (the grid keeps the
    // error for later). A server abandons the whole transaction at a failed statement, a file
    // does not: either way the operator is told "stored" only when it is.
    TempDatabase t;
    fillCommunity(t);
    Dataset units(t.db(), "house1.DB"), painted(t.db(), "house5.DB");
    units.open();
    painted.open();  // row ids only: values are read when painted
    t.sql("alter table house5 rename to gone");
    units.hooks.afterPost = [&](Dataset&) { EXPECT_EQ(painted.displayText(0, 1), ""); };
    units.edit();
    units.setText("A006", "出租");
    const QString error = errorOf([&] { units.post(); });
    const bool stored = t.scalar("select A006 from house1") == "出租";
    EXPECT_EQ(stored, error == "(no error)") << error.toStdString();
    if (!stored) {
        EXPECT_EQ(units.mode(), Mode::Edit);
        EXPECT_EQ(units.text("A006"), "出租");  // the typing stays
    }
    EXPECT_TRUE(engine::takeKeptError());
}

TEST(SafeStores, QuestionsComeBeforeTheTransactionAndARefusedDeleteRunsItsCleanUp) {
    TempDatabase t;
    fillCommunity(t);
    Dataset units(t.db(), "house1.DB"), parking(t.db(), "house5.DB");
    units.open();
    parking.open();
    QStringList seen;
    units.hooks.askBeforePost = [&](Dataset& d) { seen << QStringLiteral("ask post %1").arg(d.database().transactionDepth()); };
    units.hooks.askBeforeDelete = [&](Dataset& d) { seen << QStringLiteral("ask delete %1").arg(d.database().transactionDepth()); };
    units.hooks.beforePost = [&](Dataset& d) { seen << QStringLiteral("post %1").arg(d.database().transactionDepth()); };
    units.hooks.beforeDelete = [&](Dataset& d) {
        seen << QStringLiteral("delete %1").arg(d.database().transactionDepth());
        parking.remove();
        engine::refuse("不能刪除", "錯誤");
    };
    units.hooks.deleteError = [&](Dataset&) { seen << "clean-up"; };
    units.edit();
    units.setText("A006", "出租");
    units.post();
    EXPECT_THROW(units.remove(), engine::Refusal);
    EXPECT_EQ(seen, QStringList({"ask post 0", "post 1", "ask delete 0", "delete 1", "clean-up"}));
    EXPECT_EQ(parking.recordCount(), 1);
    EXPECT_EQ(parking.text("E003"), "P-1");
    EXPECT_EQ(t.scalar("select count(*) from house1") + t.scalar("select count(*) from house5"), "11");

    // A question answered No: nothing begins.
    units.hooks.askBeforeDelete = [](Dataset&) { engine::abort(); };
    EXPECT_THROW(units.remove(), engine::Abort);
    EXPECT_EQ(t.scalar("select count(*) from house1"), "1");
}

TEST(SafeReads, AFailedReReadLeavesTheViewAsItWasAndPaintingReadsNeverThrow) {
    TempDatabase t;
    fillCommunity(t);
    Dataset pool(t.db(), "house9.db");
    bool failing = false;
    pool.setFilter([&](const engine::Record&) {
        if (failing)
            throw engine::Error("read failed");
        return true;
    });
    pool.open();
    pool.last();
    failing = true;
    EXPECT_THROW(pool.refresh(), engine::Error);
    EXPECT_EQ(pool.recordCount(), 2);
    EXPECT_EQ(pool.currentRow(), 1);
    pool.editRequest();  // edits the row; does not start a new one
    EXPECT_EQ(pool.mode(), Mode::Edit);
    EXPECT_EQ(pool.text("I001"), "U-2");
    pool.cancel();

    // A value asked for while painting: out of range or failing in storage shows empty, and
    // the failure waits for the event boundary, once.
    Dataset units(t.db(), "house1.DB");
    units.open();
    EXPECT_EQ(units.displayText(5, 0), "");
    EXPECT_EQ(units.displayText(0, 99), "");
    EXPECT_FALSE(engine::takeKeptError());
    Dataset fresh(t.db(), "house1.DB");
    fresh.open();  // ids only: values are read on demand
    t.sql("alter table house1 rename to gone");
    EXPECT_EQ(fresh.displayText(0, 0), "");
    EXPECT_EQ(fresh.displayText(0, 1), "");
    const std::optional<QString> kept = engine::takeKeptError();
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->contains("gone") || kept->contains("house1")) << kept->toStdString();
    EXPECT_FALSE(engine::takeKeptError());
}

TEST(SafeReads, AReadStartedByAnotherViewInsideACallbackDoesNotCutTheOuterReadShort) {
    TempDatabase t;
    t.sql("insert into house9 (I001, I002) values ('N1', '閒置'), ('N2', '閒置'), ('N3', '閒置')");
    Dataset outer(t.db(), "house9.db"), inner(t.db(), "house9.db");
    auto all = [](const engine::Record&) { return true; };
    inner.setFilter(all);
    inner.open();
    bool first = true;
    outer.setFilter([&](const engine::Record&) {
        if (std::exchange(first, false))
            inner.refresh();  // the same statement text as the outer read
        return true;
    });
    outer.open();
    EXPECT_EQ(outer.recordCount(), 3);
    EXPECT_EQ(inner.recordCount(), 3);
}
