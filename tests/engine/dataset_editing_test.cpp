// Modes, the edit request, hooks and settling of a view.
#include "engine/dataset.h"
#include "support/temp_database.h"

#include <QStringList>
#include <gtest/gtest.h>

using engine::Dataset;
using engine::Mode;
using testing_support::TempDatabase;

namespace {

// Records the order in which hooks and notifications run.
struct Trace {
    QStringList events;
    // The connections are held as long as the Trace. Hooks and handlers capture its address, so
    // after attach it must not be copied or moved, and it must exist while the view is still being
    // used.
    std::vector<engine::Subscription> subs;

    void attach(Dataset& ds) {
        // The outer lambda takes a name and returns the hook that logs it. Only the pointer is
        // captured, which is enough because the names are string literals.
        auto hook = [this](const char* name) { return [this, name](Dataset&) { events << name; }; };
        ds.hooks.beforeInsert = hook("beforeInsert");
        ds.hooks.afterInsert = hook("afterInsert");
        ds.hooks.beforeEdit = hook("beforeEdit");
        ds.hooks.afterEdit = hook("afterEdit");
        ds.hooks.beforePost = hook("beforePost");
        ds.hooks.afterPost = hook("afterPost");
        ds.hooks.beforeCancel = hook("beforeCancel");
        ds.hooks.afterCancel = hook("afterCancel");
        ds.hooks.beforeDelete = hook("beforeDelete");
        ds.hooks.afterDelete = hook("afterDelete");
        subs.push_back(ds.modeChanged.connect([this](Mode m) {
            // Indexed by the numeric value of Mode, so the names must stay in the order of its
            // enumerators. A mode added without a name here would read past the array.
            static const char* names[] = {"inactive", "browse", "edit", "insert"};
            events << QStringLiteral("mode:%1").arg(names[int(m)]);
        }));
        // The number is a field index when one value changes, as in "data:1" for I002, and -1 when
        // the row or the rows as a whole are announced.
        subs.push_back(ds.dataChanged.connect([this](int f) { events << QStringLiteral("data:%1").arg(f); }));
    }
    // Empties the log as it returns it, so each expectation covers just what happened since the
    // previous call.
    QString take() {
        QString s = events.join(' ');
        events.clear();
        return s;
    }
};

// Goes straight to storage, so no view hook runs for it. The number is pasted into the SQL text
// and must not contain a quote.
void addPoolNumber(TempDatabase& t, const char* number) {
    t.sql(QStringLiteral("insert into house9 (I001, I002) values ('%1', '閒置')").arg(number));
}

}  // namespace

TEST(DatasetEditRequest, StartsNewRowOnEmptyEditsCurrentOtherwiseAndKeepsAnEditGoing) {
    TempDatabase t;
    Dataset ds(t.db(), "house9.db");
    ds.open();
    Trace trace;
    // Attached after opening, so the events of open() are not in the first expectation.
    trace.attach(ds);

    ds.editRequest();  // empty view: a new row
    EXPECT_EQ(ds.mode(), Mode::Insert);
    EXPECT_EQ(trace.take(), "beforeInsert mode:insert data:-1 afterInsert");
    ds.setText("I001", "1F-1");
    ds.editRequest();  // already inserting: nothing
    EXPECT_EQ(ds.mode(), Mode::Insert);
    EXPECT_EQ(ds.text("I001"), "1F-1");
    ds.post();
    // Throws away the events of setText and post, so the next expectation holds the edit request
    // alone.
    trace.take();

    ds.editRequest();  // a current row: edit it
    EXPECT_EQ(ds.mode(), Mode::Edit);
    EXPECT_EQ(trace.take(), "beforeEdit mode:edit data:-1 afterEdit");
    ds.editRequest();
    // A request during an edit must not run beforeEdit again or announce anything.
    EXPECT_EQ(trace.take(), "");
}

TEST(DatasetHooks, OrderOfHooksAndNotificationsForEachOperation) {
    TempDatabase t;
    addPoolNumber(t, "A1");
    addPoolNumber(t, "A2");
    Dataset ds(t.db(), "house9.db");
    Trace trace;
    trace.attach(ds);
    ds.open();
    // The trace was attached before opening this time. Opening runs none of the recorded hooks and
    // only announces the mode and then the data.
    EXPECT_EQ(trace.take(), "mode:browse data:-1");
    ds.edit();
    ds.setText("I002", "使用中");
    EXPECT_EQ(trace.take(), "beforeEdit mode:edit data:-1 afterEdit data:1");
    ds.post();
    // The store and its after-post rule are one transaction: the view announces after it.
    EXPECT_EQ(trace.take(), "beforePost afterPost mode:browse data:-1");
    ds.append();
    ds.cancel();
    // Unlike afterPost, which runs before the view announces anything, afterCancel comes after the
    // mode and data notifications.
    EXPECT_EQ(trace.take(), "beforeInsert mode:insert data:-1 afterInsert beforeCancel mode:browse data:-1 afterCancel");
    ds.remove();
    // The view was browsing and stays so, hence no mode event.
    EXPECT_EQ(trace.take(), "beforeDelete afterDelete data:-1");
    ds.close();
    EXPECT_EQ(trace.take(), "mode:inactive");
}

TEST(DatasetHooks, EachBeforeHookAbortsSilentlyLeavingModeAndRow) {
    TempDatabase t;
    addPoolNumber(t, "A1");
    addPoolNumber(t, "A2");

    struct Case {
        const char* name;
        // A pointer to member that selects which hook the case replaces. It is applied below as
        // ds.hooks.*c.hook.
        Dataset::Hook Dataset::Hooks::*hook;
        std::function<void(Dataset&)> prepare;  // brings the view to where the operation starts
        std::function<void(Dataset&)> operation;
        // The mode in which the operation started, since an abort must not change it: Edit for
        // post and cancel, which are prepared with a pending change, and Browse for the others.
        Mode modeAfter;
    };
    const Case cases[] = {
        {"insert", &Dataset::Hooks::beforeInsert, [](Dataset&) {}, [](Dataset& d) { d.insert(); }, Mode::Browse},
        {"edit", &Dataset::Hooks::beforeEdit, [](Dataset&) {}, [](Dataset& d) { d.edit(); }, Mode::Browse},
        {"post", &Dataset::Hooks::beforePost, [](Dataset& d) { d.edit(); d.setText("I002", "使用中"); },
         [](Dataset& d) { d.post(); }, Mode::Edit},
        {"cancel", &Dataset::Hooks::beforeCancel, [](Dataset& d) { d.edit(); d.setText("I002", "使用中"); },
         [](Dataset& d) { d.cancel(); }, Mode::Edit},
        {"delete", &Dataset::Hooks::beforeDelete, [](Dataset&) {}, [](Dataset& d) { d.remove(); }, Mode::Browse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dataset ds(t.db(), "house9.db");
        ds.open();
        // The second row is used so that a view wrongly sent back to its first row would show 0
        // instead of 1.
        ds.next();
        c.prepare(ds);
        // Read after prepare, so for post and cancel it is the typed text, which must survive the
        // abort.
        const QString before = ds.text("I002");
        // Installed only after prepare, because the "post" and "cancel" cases call edit() there
        // and the hook under test must fire in the operation itself.
        ds.hooks.*c.hook = [](Dataset&) { engine::abort(); };
        EXPECT_THROW(c.operation(ds), engine::Abort);
        EXPECT_EQ(ds.mode(), c.modeAfter);
        EXPECT_EQ(ds.currentRow(), 1);
        EXPECT_EQ(ds.recordCount(), 2);
        EXPECT_EQ(ds.text("I002"), before);
    }
    // The cases share one database, and each view is destroyed with any change still pending, so
    // both rows must keep their first value.
    EXPECT_EQ(t.scalar("select group_concat(I002) from house9"), "閒置,閒置");
}

TEST(DatasetSettle, MovingStoresAChangedRowDropsAnUnchangedNewOneAndStopsOnRefusal) {
    TempDatabase t;
    addPoolNumber(t, "A1");
    addPoolNumber(t, "A2");
    Dataset ds(t.db(), "house9.db");
    ds.open();

    ds.edit();
    ds.setText("I002", "使用中");
    ds.next();  // stores the change on the way
    EXPECT_EQ(ds.mode(), Mode::Browse);
    EXPECT_EQ(ds.currentRow(), 1);
    EXPECT_EQ(t.scalar("select I002 from house9 where I001='A1'"), "使用中");

    ds.append();
    ds.first();  // unchanged new row: dropped
    EXPECT_EQ(ds.recordCount(), 2);
    // rowCount includes a new row not yet stored and recordCount does not, so both are checked to
    // see that the row is gone from the view as well.
    EXPECT_EQ(ds.rowCount(), 2);
    EXPECT_EQ(ds.currentRow(), 0);

    // Values written right after the row starts do not make it changed.
    ds.hooks.afterInsert = [](Dataset& d) { d.setText("I002", "閒置"); };
    ds.insert();
    EXPECT_FALSE(ds.isModified());
    EXPECT_EQ(ds.text("I002"), "閒置");
    // The row holds a value from afterInsert but counts as unmodified, so moving away drops it
    // instead of storing a third row.
    ds.last();
    EXPECT_EQ(t.scalar("select count(*) from house9"), "2");

    // A refused store stops the move: the row stays where it is, still being edited.
    ds.hooks.beforePost = [](Dataset&) { engine::abort(); };
    // Works in spite of the refusing hook, because no row is being edited and nothing has to be
    // stored.
    ds.first();
    ds.edit();
    ds.setText("I001", "A1-changed");
    // The Abort from beforePost passes out through next(), before the position changes.
    EXPECT_THROW(ds.next(), engine::Abort);
    EXPECT_EQ(ds.mode(), Mode::Edit);
    EXPECT_EQ(ds.currentRow(), 0);
    EXPECT_EQ(ds.text("I001"), "A1-changed");
}

TEST(DatasetSettle, ClosingLosesAnUnstoredChange) {
    TempDatabase t;
    addPoolNumber(t, "A1");
    Dataset ds(t.db(), "house9.db");
    ds.open();
    ds.edit();
    ds.setText("I001", "changed");
    // Unlike a move, closing does not store the pending change, and it raises no error about it.
    // Reopening then reads A1 from storage.
    ds.close();
    ds.open();
    EXPECT_EQ(ds.text("I001"), "A1");
}

TEST(DatasetStore, NewRowsGoToTheEndOfTableOrderAndInsertShowsBeforeCurrent) {
    TempDatabase t;
    addPoolNumber(t, "A1");
    addPoolNumber(t, "A2");
    Dataset ds(t.db(), "house9.db");
    ds.open();
    ds.next();
    ds.insert();
    // The new row takes place 1, where A2 was, and A2 moves to place 2.
    EXPECT_EQ(ds.currentRow(), 1);
    EXPECT_EQ(ds.rowCount(), 3);
    EXPECT_EQ(ds.recordCount(), 2);
    ds.setText("I001", "B1");
    ds.post();
    // Storing does not re-sort the view: B1 stays at place 1 until the rows are read again, and
    // then the order is A1, A2, B1.
    EXPECT_EQ(ds.textAt(1, 0), "B1");
    ds.close();
    ds.open();
    EXPECT_EQ(ds.textAt(2, 0), "B1");  // table order is the order of first storing
}

TEST(DatasetStore, OperationsOnAClosedViewOrOutsideEditingAreErrors) {
    TempDatabase t;
    Dataset ds(t.db(), "house9.db");
    EXPECT_THROW(ds.edit(), engine::Error);
    EXPECT_THROW(ds.next(), engine::Error);
    ds.open();
    EXPECT_THROW(ds.setText("I001", "x"), engine::Error);
    EXPECT_THROW(ds.remove(), engine::Error);  // nothing to delete
    // An unknown field is an error even in an empty view, where a known field reads as empty text.
    EXPECT_THROW(ds.text("Z999"), engine::Error);
}

TEST(DatasetStore, RowDeletedByAnotherViewIsNotReportedAsStored) {
    // Deleted before the edit began: the edit is refused and the view stays browsing.
    // Deleted while it was being edited: the store is refused and the typing stays.
    for (bool deletedDuringEdit : {false, true}) {
        SCOPED_TRACE(deletedDuringEdit ? "during the edit" : "before the edit");
        TempDatabase t;
        addPoolNumber(t, "A1");
        Dataset a(t.db(), "house9.db"), b(t.db(), "house9.db");
        a.open();
        b.open();
        // Opening alone does not read the rows; asking for the count does. Without this line a
        // would first read after b's delete and never hold the row.
        ASSERT_EQ(a.recordCount(), 1);  // a has read the row before b deletes it
        if (deletedDuringEdit)
            a.edit();
        // b removes the row in storage only. a still shows it, since a view does not see another
        // view's changes until it reads again.
        b.remove();
        try {
            // In the first pass this call throws and the two lines after it do not run. In the
            // second pass a is already editing, so the error comes from post().
            a.edit();
            a.setText("I002", "使用中");
            a.post();
            // Reached only if no error was raised. FAIL returns from the test at once, so the
            // checks below are skipped.
            FAIL() << "storing a row that no longer exists must fail";
        } catch (const engine::Error& e) {
            EXPECT_TRUE(e.message().contains("刪除")) << e.message().toStdString();
        }
        EXPECT_EQ(a.mode(), deletedDuringEdit ? Mode::Edit : Mode::Browse);
        if (deletedDuringEdit)
            EXPECT_EQ(a.text("I002"), "使用中");
        EXPECT_EQ(t.scalar("select count(*) from house9"), "0");
    }
}

TEST(DatasetStore, UnitKeyIsUniqueInStorage) {
    TempDatabase t;
    Dataset ds(t.db(), "house1.DB");
    ds.open();
    ds.append();
    ds.setText("A001", "20261215093000");
    ds.post();
    ds.append();
    ds.setText("A001", "20261215093000");
    ds.setText("A002", "大樓社區");
    // The first row with this key is already stored, so storage refuses the second. The view stays
    // in Insert with the typed values, which leaves them there to be corrected and posted again.
    EXPECT_THROW(ds.post(), engine::Error);
    EXPECT_EQ(ds.mode(), Mode::Insert);
    EXPECT_EQ(ds.text("A002"), "大樓社區");
    EXPECT_EQ(t.scalar("select count(*) from house1"), "1");
}

TEST(DatasetSettle, ControlsWriteTheirTypedTextBeforeTheRowIsStoredOrSettled) {
    TempDatabase t;
    addPoolNumber(t, "A1");
    addPoolNumber(t, "A2");
    Dataset ds(t.db(), "house9.db");
    ds.open();
    // Stands in for an edit field holding text the operator typed but did not leave.
    QString typed;
    bool refuse = false;
    // The handler must run before the view decides whether the row has changed, or a move would
    // treat the row as unchanged and lose the typed text. typed and refuse are captured by
    // reference, so changing them below changes what the same handler does.
    auto sub = ds.aboutToStore.connect([&] {
        if (refuse)
            engine::abort();
        if (!typed.isEmpty())
            ds.setText("I002", typed);
    });

    ds.edit();
    typed = "使用中";
    ds.next();  // unchanged so far, but the typed text makes it a change that is stored
    EXPECT_EQ(t.scalar("select I002 from house9 where I001='A1'"), "使用中");

    // Cleared so that the second half tests the refusal alone. The view now stands on A2, where
    // next() left it.
    typed.clear();
    refuse = true;
    ds.edit();
    ds.setText("I001", "A2-x");
    // An abort in a handler of aboutToStore stops the store just as one in beforePost does.
    EXPECT_THROW(ds.post(), engine::Abort);
    EXPECT_EQ(ds.mode(), Mode::Edit);
    EXPECT_EQ(t.scalar("select count(*) from house9 where I001='A2-x'"), "0");
}

TEST(DatasetStore, ADeleteAndWhatItsRuleStoresHappenTogetherOrNotAtAll) {
    TempDatabase t;
    t.sql("insert into house1 (A001, A005) values ('k1', 'A-1')");
    t.sql("insert into house3 (C001, C002) values ('k1', '陳'), ('k1', '林')");
    // Makes the unit's delete fail in storage at the last step, when beforeDelete has already
    // removed both residents. That is the moment at which a missing common transaction would show.
    t.sql("create trigger refuse before delete on house1 begin select raise(abort, 'refused'); end");
    Dataset units(t.db(), "house1.DB"), residents(t.db(), "house3.db");
    units.open();
    residents.open();
    bool errorSeen = false;
    // Runs inside the transaction of units.remove(), so the residents' deletes nest in it. The
    // loop ends because each remove() takes one row out of the view.
    units.hooks.beforeDelete = [&](Dataset&) {  // the cascade of a unit's delete
        while (!residents.isEmpty())
            residents.remove();
    };
    // The residents view has already dropped its rows when the rollback brings them back in
    // storage, so it has to be read again to show two.
    units.hooks.deleteError = [&](Dataset&) {  // storage rolled back: show what it holds
        errorSeen = true;
        residents.close();
        residents.open();
    };
    EXPECT_THROW(units.remove(), engine::Error);
    EXPECT_TRUE(errorSeen);
    EXPECT_EQ(t.scalar("select count(*) from house3"), "2");  // the rule's deletes were undone
    EXPECT_EQ(residents.recordCount(), 2);
    // The refused unit must still be in its own view too.
    EXPECT_EQ(units.recordCount(), 1);

    t.sql("drop trigger refuse");
    // With the trigger gone, the same hook and the same views carry the delete through.
    units.remove();
    // scalar returns text, so the plus joins two strings: "0" and "0" give "00", not a sum.
    EXPECT_EQ(t.scalar("select count(*) from house1") + t.scalar("select count(*) from house3"), "00");
}
