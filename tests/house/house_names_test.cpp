// The header buttons to the community name and the building list, seen from the house window:
// the building column's pick list and the community a new unit takes.
#include "house_fixture.h"

#include "ui/dbedit.h"

#include <QInputMethodEvent>
#include <QTimer>

namespace house_test {
namespace {

void typeText(const QString& text) {
    // The focus widget is looked up again for every character, so if the first key opens an editor
    // that takes the focus, the rest of the text goes there.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    QApplication::processEvents();
}

void clickIn(QWidget* w, const char* name) {
    auto* b = w->findChild<QToolButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
    QApplication::processEvents();
}

TEST_F(HouseTest, TheBuildingPickListIsRebuiltOnActivationAndByTheBuildingList) {
    sql("insert into house7 (G001) values ('A棟')");
    open();
    EXPECT_EQ(window->buildingPickList(), QStringList({"A棟"}));

    bool ran = false;
    // The click below does not return until the modal window closes, so its operation is queued
    // beforehand and runs in that window's own event loop. A failed ASSERT leaves just the lambda,
    // which is why ran is checked afterwards.
    QTimer::singleShot(0, [&] {
        QWidget* hname2 = QApplication::activeModalWidget();
        ASSERT_NE(hname2, nullptr);
        EXPECT_EQ(hname2->windowTitle(), "棟別設定");
        ran = true;
        clickIn(hname2, "SpeedButton1");
        typeText("B棟");
        clickIn(hname2, "SpeedButton10");  // closed without 寫入
    });
    click("sbname2");
    ASSERT_TRUE(ran);
    EXPECT_EQ(stored("select group_concat(G001, ',') from house7"), "A棟,B棟");
    EXPECT_EQ(window->buildingPickList(), QStringList({"A棟", "B棟"}));
    window->FormActivate();
    // Activation must replace the list, not append to it: a second pass over the same two
    // buildings may not give four entries.
    EXPECT_EQ(window->buildingPickList(), QStringList({"A棟", "B棟"})) << "the shared building view was read again";
}

TEST_F(HouseTest, WithNoBuildingsActivationLeavesThePickListAlone) {
    open();
    window->addToBuildingPickList("從前的");
    window->FormActivate();
    // The entry is in no table, so it survives only if activation skips the rebuild when house7 is
    // empty.
    EXPECT_EQ(window->buildingPickList(), QStringList({"從前的"}));
}

TEST_F(HouseTest, ANewUnitTakesACommunityNameTypedButNotStored) {
    sql("insert into house6 (F001) values ('翠湖')");
    open();
    bool ran = false;
    QTimer::singleShot(0, [&] {
        QWidget* hname1 = QApplication::activeModalWidget();
        ASSERT_NE(hname1, nullptr);
        ran = true;
        auto* field = hname1->findChild<ui::DBEdit*>("DBEdit1");
        field->setFocus();
        field->selectAll();
        // As an input method commits it.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("松園"));
        QApplication::sendEvent(field, &commit);
        clickIn(hname1, "sbclose1");
    });
    click("sbname1");
    ASSERT_TRUE(ran);
    click("sbinsert1");
    // The new unit follows the value still pending in the community record, while the table keeps
    // 翠湖, as the next check shows.
    EXPECT_EQ(units().text("A002"), "松園");
    EXPECT_EQ(stored("select F001 from house6"), "翠湖");
}

}  // namespace
}  // namespace house_test
