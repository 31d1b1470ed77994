// The community-name window and the building list window: pending names, the buttons'
// enabling, and the pick list handed back on closing.
#include "support/scripted_dialogs.h"
#include "support/temp_database.h"

#include "data/udatamodule1.h"
#include "engine/dataset.h"
#include "pickers/uname1.h"
#include "pickers/uname2.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

// GoogleTest finds this printer by the argument's type, so it has to stand in the global namespace
// beside QString and not in the unnamed one below. It makes failed comparisons show readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The house window's pick list, as the building list sees it.
struct PickList : pickers::BuildingPickList {
    void clearBuildingPickList() override { items.clear(); }
    void addToBuildingPickList(const QString& b) override { items << b; }
    // Tests fill this beforehand with an entry the table does not hold, so a list left alone can
    // be told from one that was rebuilt.
    QStringList items;
};

class NameWindows : public ::testing::Test {
protected:
    // The module was built on the session of tdb, so it goes first, while the database still
    // exists.
    void TearDown() override { dm.reset(); }

    // Opening is a separate step so that each test can put its rows into the tables before the
    // module reads them.
    void openModule() { dm = std::make_unique<data::TDataModule1>(tdb.session()); }
    // Names are pasted into the SQL text, so they must not contain an apostrophe.
    void addBuildings(std::initializer_list<const char*> names) {
        for (const char* n : names)
            tdb.sql(QStringLiteral("insert into house7 (G001) values ('%1')").arg(QString::fromUtf8(n)));
    }
    // Reads the table itself, in rid order, and not what a window displays. Skipping empty parts
    // makes an empty table give an empty list instead of one blank name. A name with a comma would
    // be split in two.
    QStringList storedBuildings() {
        return tdb.scalar("select group_concat(G001, ',') from (select G001 from house7 order by rid) s")
            .split(',', Qt::SkipEmptyParts);
    }
    // The window must be active before type() is used, because keys go to the application's focus
    // widget. A failed ASSERT here leaves only this helper, and the test goes on.
    template <typename W>
    static void show(W& w) {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // Types text, Chinese too, into the focused control.
    static void type(const QString& text) {
        // Each UTF-16 unit is sent as its own key press and release. The text travels with the
        // event, so no real key code is needed for Chinese.
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QApplication::processEvents();
    }
    template <typename W>
    static QToolButton* button(W& w, const char* name) {
        // Buttons are found by object name, so renaming one in the window breaks these tests at
        // run time and not at compile time.
        auto* b = w.template findChild<QToolButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    template <typename W>
    static void click(W& w, const char* name) {
        // QToolButton::click() does nothing on a disabled button, so a test that depends on the
        // button being enabled has to check that separately.
        button(w, name)->click();
        QApplication::processEvents();
    }
    template <typename W>
    static QString label(W& w) { return w.template findChild<QLabel*>("Label1")->text(); }

    // Declared first and so destroyed last, after everything that uses the database.
    testing_support::TempDatabase tdb;
    testing_support::ScriptedDialogs boxes;
    std::unique_ptr<data::TDataModule1> dm;
    PickList pickList;
};

// --- building list -------------------------------------------------------------------------

TEST_F(NameWindows, BuildingListButtonsFollowTheState) {
    addBuildings({"A棟", "B棟"});
    openModule();
    pickers::Thname2 w(*dm, &pickList);
    show(w);
    EXPECT_EQ(w.windowTitle(), "棟別設定");
    EXPECT_EQ(label(w), "瀏覽");
    struct Expect {
        const char* name;
        bool browsing, editing;
    };
    // SpeedButton2 works only while browsing, SpeedButton3 and SpeedButton4 only while editing.
    // The others keep their state, among them SpeedButton6, the first-record button, which stays
    // off in both.
    const Expect table[] = {
        {"SpeedButton1", true, true},  {"SpeedButton2", true, false}, {"SpeedButton3", false, true},
        {"SpeedButton4", false, true}, {"SpeedButton5", true, true},  {"SpeedButton6", false, false},
        {"SpeedButton7", false, false}, {"SpeedButton8", true, true}, {"SpeedButton9", true, true},
    };
    for (const Expect& e : table)
        EXPECT_EQ(button(w, e.name)->isEnabled(), e.browsing) << e.name << " while browsing";
    // A key typed into the list starts the edit by itself, with no button pressed first.
    type("X");
    EXPECT_EQ(label(w), "修改");
    for (const Expect& e : table)
        EXPECT_EQ(button(w, e.name)->isEnabled(), e.editing) << e.name << " while editing";
    EXPECT_TRUE(button(w, "SpeedButton10")->isEnabled());
    EXPECT_EQ(button(w, "SpeedButton6")->accessibleName(), "第一筆");

    // Pictures are saved only when DALOU_SHOTS names a folder. A failed save does not fail the
    // test.
    if (const QString shots = qEnvironmentVariable("DALOU_SHOTS"); !shots.isEmpty())
        w.grab().save(shots + QStringLiteral("/hname2.png"));
}

TEST_F(NameWindows, ABuildingTypedAndClosedWithoutStoringIsStoredWhenAnotherIsAlready) {
    addBuildings({"A棟"});
    openModule();
    pickList.items = {"舊的"};
    {
        // The inner block destroys the window before the table and the pick list are looked at, so
        // whatever closing does has been done by then.
        pickers::Thname2 w(*dm, &pickList);
        show(w);
        click(w, "SpeedButton1");
        EXPECT_EQ(label(w), "新增");
        type("B棟");
        // Closing stores the pending row and then hands over the whole table, so the old entry
        // disappears and both buildings arrive in row order.
        click(w, "SpeedButton10");
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(storedBuildings(), QStringList({"A棟", "B棟"}));
    EXPECT_EQ(pickList.items, QStringList({"A棟", "B棟"}));
}

TEST_F(NameWindows, WithAnEmptyTableTheFirstBuildingIsNotStoredOnClosing) {
    openModule();
    pickList.items = {"舊的"};
    {
        pickers::Thname2 w(*dm, &pickList);
        show(w);
        type("A棟");
        EXPECT_EQ(label(w), "新增") << "typing into the empty list starts a row";
        // The same pending row as in the test before, but with no stored building beside it.
        // Closing drops the row and does not touch the pick list.
        w.close();
    }
    EXPECT_TRUE(storedBuildings().isEmpty());
    EXPECT_EQ(pickList.items, QStringList({"舊的"}));
}

TEST_F(NameWindows, CancelDropsANewBuildingRow) {
    addBuildings({"A棟"});
    openModule();
    pickers::Thname2 w(*dm, &pickList);
    show(w);
    click(w, "SpeedButton1");
    type("C棟");
    click(w, "SpeedButton4");
    EXPECT_EQ(label(w), "瀏覽");
    // The unsaved row has to leave the list on the screen as well, not only the pending state.
    EXPECT_EQ(w.list().rowCount(), 1);
    // With the row cancelled, closing has nothing left to store.
    w.close();
    EXPECT_EQ(storedBuildings(), QStringList({"A棟"}));
}

TEST_F(NameWindows, DeletingEveryBuildingLeavesThePickListAsItWas) {
    addBuildings({"A棟", "B棟"});
    openModule();
    pickList.items = {"A棟", "B棟"};
    {
        pickers::Thname2 w(*dm, &pickList);
        show(w);
        click(w, "SpeedButton5");
        // The second click deletes the row that became current after the first, which empties the
        // table.
        click(w, "SpeedButton5");
        EXPECT_TRUE(boxes.shown.empty()) << "the delete button asks nothing";
        EXPECT_FALSE(button(w, "SpeedButton5")->isEnabled());
        w.close();
    }
    EXPECT_TRUE(storedBuildings().isEmpty());
    // An empty table does not clear the pick list, so the names of the deleted buildings remain in
    // it.
    EXPECT_EQ(pickList.items, QStringList({"A棟", "B棟"}));
}

// --- community name ------------------------------------------------------------------------

TEST_F(NameWindows, ATypedNameStaysPendingAfterClosingAndIsShownBeingEditedOnReopening) {
    tdb.sql("insert into house6 (F001) values ('翠湖')");
    openModule();
    {
        pickers::Thname1 w(*dm);
        show(w);
        EXPECT_EQ(w.windowTitle(), "請輸入社區名稱");
        auto* field = w.findChild<ui::DBEdit*>("DBEdit1");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), "翠湖");
        field->setFocus();
        // Selecting the old name makes the typed one replace it instead of being added to it.
        field->selectAll();
        type("松園");
        click(w, "sbclose1");
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(tdb.scalar("select F001 from house6"), "翠湖") << "not stored";
    // The pending edit belongs to the module's dataset, which outlives the window, and this is how
    // a second window can pick it up.
    EXPECT_EQ(dm->house6->mode(), engine::Mode::Edit);
    EXPECT_EQ(dm->house6->text("F001"), "松園");

    pickers::Thname1 again(*dm);
    show(again);
    EXPECT_EQ(again.findChild<ui::DBEdit*>("DBEdit1")->text(), "松園");
    // The new window must take its buttons from the dataset's mode when it opens, since nothing
    // changes afterwards to enable them.
    EXPECT_FALSE(button(again, "sbedit")->isEnabled());
    EXPECT_TRUE(button(again, "sbpost")->isEnabled());
    EXPECT_TRUE(button(again, "sbcancel")->isEnabled());
    click(again, "sbpost");
    EXPECT_EQ(tdb.scalar("select F001 from house6"), "松園");
    // One row means the post updated the existing name and did not add a second.
    EXPECT_EQ(tdb.scalar("select count(*) from house6"), "1");

    if (const QString shots = qEnvironmentVariable("DALOU_SHOTS"); !shots.isEmpty())
        again.grab().save(shots + QStringLiteral("/hname1.png"));
}

TEST_F(NameWindows, OnAnEmptyCommunityTableEditOrTypingBeginsTheFirstRow) {
    openModule();
    {
        pickers::Thname1 w(*dm);
        show(w);
        EXPECT_TRUE(button(w, "sbedit")->isEnabled());
        click(w, "sbedit");
        EXPECT_EQ(dm->house6->mode(), engine::Mode::Insert);
        // Cancelling returns to Browse, so that typing below has to begin the row on its own.
        click(w, "sbcancel");
        EXPECT_EQ(dm->house6->mode(), engine::Mode::Browse);

        w.findChild<ui::DBEdit*>("DBEdit1")->setFocus();
        type("翠湖");
        EXPECT_EQ(dm->house6->mode(), engine::Mode::Insert);
        click(w, "sbpost");
    }
    EXPECT_EQ(tdb.scalar("select F001 from house6"), "翠湖");
}

TEST_F(NameWindows, ANameSetThroughTheAccessibilityInterfaceIsStoredByPost) {
    tdb.sql("insert into house6 (F001) values ('翠湖')");
    openModule();
    pickers::Thname1 w(*dm);
    show(w);
    auto* field = w.findChild<ui::DBEdit*>("DBEdit1");
    // This sets the text without key events, so the field has to notice the change of text itself
    // to begin an edit.
    QAccessible::queryAccessibleInterface(field)->setText(QAccessible::Value, QStringLiteral("松園"));
    QApplication::processEvents();
    // Checked before the click, because a disabled button would swallow it.
    EXPECT_TRUE(button(w, "sbpost")->isEnabled());
    click(w, "sbpost");
    EXPECT_EQ(tdb.scalar("select F001 from house6"), "松園");
}

}  // namespace
