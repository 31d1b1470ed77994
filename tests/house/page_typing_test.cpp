// What the operator types on the pages of the house window is never dropped or overridden: the
// pages follow the current unit without losing unstored changes, a rule's write into a field
// wins over text typed there and not yet left, and the window's own activation and buttons
// neither loop nor open boxes inside a store.
#include "page_fixture.h"

#include "house/feepage.h"
#include "house/ownerpage.h"
#include "house/parkingpage.h"
#include "house/residentspage.h"
#include "pickers/uhouse3select.h"
#include "ui/celleditor.h"

#include <QDir>

namespace house_test {
namespace {

using engine::Mode;

const QString kUnitA = QStringLiteral("20040301090000");  // number A-101, 中山路1號, 100
const QString kUnitB = QStringLiteral("20040301090100");

class PageTypingTest : public PageTest {
public:
    // A page of unit A typed into, and where its field is stored.
    struct Page {
        const char* what;
        int number;  // the page's toolbar number (sbpost2 ...)
        const char* table;
        const char* link;
        const char* field;
        const char* typed;
    };

protected:
    void SetUp() override {
        addPool("A-101", "使用中");
        addPool("A-102", "閒置");
        addUnit(kUnitA, "A-101");
        addUnit(kUnitB);
        sql("update house1 set A008 = '中山路1號', A010 = '100' where A001 = '" + kUnitA + "'");
        addDetails(kUnitA, "A-101");
        addDetails(kUnitB);
    }

    // Types into a page of unit A and leaves the focus where the typing is.
    void typeInto(const Page& p) {
        switch (p.number) {
        case 2:
            showPage(window->TabSheet1);
            focusOn(window->page1->DBEdit6);
            break;
        case 3:
            showPage(window->TabSheet2);
            focusCell(window->page2->grid(), 1);  // C002
            break;
        case 4:
            showPage(window->TabSheet3);
            focusOn(window->page3->DBEdit13);
            window->page3->DBEdit13->selectAll();
            break;
        case 5:
            showPage(window->TabSheet4);
            focusCell(window->parkingPage->grid(), 11);  // E013
            break;
        }
        type(QString::fromUtf8(p.typed));
    }
    QString storedOf(const Page& p, const QString& unit) {
        return stored(QStringLiteral("select %1 from %2 where %3 = '%4'")
                          .arg(QLatin1String(p.field), QLatin1String(p.table), QLatin1String(p.link), unit));
    }
    // Puts the focus on a cell of a grid, its text selected as when the cell opens.
    void focusCell(ui::DBGrid* grid, int column) {
        focusOn(grid);
        grid->setSelectedColumn(column);
        ASSERT_NE(grid->cellEditor(), nullptr);
        grid->cellEditor()->selectText();
    }
    // The "..." button of the open cell.
    void cellEllipsis(ui::DBGrid* grid) {
        ASSERT_NE(grid->cellEditor(), nullptr);
        grid->cellEditor()->ellipsisButton()->click();
        QApplication::processEvents();
    }
};

const PageTypingTest::Page kPages[] = {
    {"owner page field", 2, "house2", "B001", "B007", "0912-345678"},
    {"residents cell", 3, "house3", "C001", "C002", "林美華"},
    {"fee field", 4, "house4", "D001", "D009", "150"},
    {"parking cell", 5, "house5", "E001", "E013", "ABC-123"},
};

// Every way of leaving, storing or changing the unit, with typing on every page: the typing is
// stored with the unit (or when the unit is left), or it stays on screen and in the page's row
// until the page stores i
TEST_F(PageTypingTest, TypingOnAnyPageSurvivesEveryUnitAction) {
    const struct {
        const char* what;
        std::function<void()> act;
        bool storedAtOnce;
    } actions[] = {
        {"move to the next unit", [this] { click("sbnext1"); }, true},
        {"give the unit a value", [this] {
             units().edit();
             units().setText("A004", "5");
         }, false},
        {"store the unit", [this] {
             units().edit();
             units().setText("A004", "5");
             click("sbpost1");
         }, true},
        {"pick a unit number", [this] { handNumber("A-102"); }, false},
    };
    open();
    for (const Page& p : kPages)
        for (const auto& a : actions) {
            SCOPED_TRACE(std::string(p.what) + " / " + a.what);
            const QString before = storedOf(p, kUnitA);
            typeInto(p);
            a.act();
            if (a.storedAtOnce) {
                EXPECT_EQ(storedOf(p, kUnitA), QString::fromUtf8(p.typed));
            } else {
                EXPECT_EQ(storedOf(p, kUnitA), before) << "nothing stored yet";
                EXPECT_EQ(units().currentRow(), 0);
                click(QStringLiteral("sbpost%1").arg(p.number).toLatin1().constData());
                EXPECT_EQ(storedOf(p, kUnitA), QString::fromUtf8(p.typed)) << "the typing was kept";
            }
            EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join('|').toStdString();
            // Back to unit A, its number and the page as they were.
            units().cancel();
            units().first();
            sql(QStringLiteral("update %1 set %2 = %3 where %4 = '%5'")
                    .arg(QLatin1String(p.table), QLatin1String(p.field), quoted(before), QLatin1String(p.link), kUnitA));
            sql("update house1 set A004 = NULL, A005 = 'A-101'");
            window->house2->refresh();
            window->house3->refresh();
            window->house4->refresh();
            window->house5->refresh();
            boxes.clear();
        }
}

// A page store that is refused keeps the operator on the unit: the message, the page shown,
// the typing kept; storing the unit is refused with it and stores nothing of either.
TEST_F(PageTypingTest, ARefusedPageStoreKeepsTheOperatorOnTheUnitWithTheTyping) {
    open();
    showPage(window->TabSheet1);
    focusOn(window->page1->DBEdit2);
    type("A123");
    showPage(window->TabSheet3);

    click("sbnext1");
    EXPECT_EQ(boxes.texts(), QStringList{"身份証字號輸入有誤"});
    EXPECT_EQ(units().text("A001"), kUnitA);
    EXPECT_EQ(window->PageControl1->currentWidget(), window->TabSheet1);
    EXPECT_EQ(window->house2->mode(), Mode::Edit);
    EXPECT_EQ(window->page1->DBEdit2->text(), "A123");
    window->grab().save(QDir::tempPath() + "/house-refused-owner-page.png");

    // Storing the unit: refused as one, and both keep what was typed.
    boxes.clear();
    units().edit();
    units().setText("A004", "7");
    click("sbpost1");
    EXPECT_EQ(boxes.texts(), QStringList{"身份証字號輸入有誤"});
    EXPECT_EQ(units().mode(), Mode::Edit);
    EXPECT_EQ(units().text("A004"), "7");
    EXPECT_EQ(window->house2->mode(), Mode::Edit);
    EXPECT_EQ(window->house2->text("B003"), "A123");
    EXPECT_EQ(window->page1->DBEdit2->text(), "A123");
    EXPECT_EQ(stored("select coalesce(A004, '') from house1 where A001 = '" + kUnitA + "'"), "");
    EXPECT_EQ(stored("select coalesce(B003, '') from house2 where B001 = '" + kUnitA + "'"), "");

    // Corrected, the unit's store takes both.
    focusOn(window->page1->DBEdit2);
    window->page1->DBEdit2->selectAll();
    type("A123456789");
    click("sbpost1");
    EXPECT_EQ(units().mode(), Mode::Browse);
    EXPECT_EQ(stored("select A004 || '|' || B003 from house1 join house2 on B001 = A001 where A001 = '" + kUnitA + "'"),
              "7|A123456789");
}

// Text typed into a field and not yet left gives way to the value a rule writes there: the copy
// buttons, the copy cells and the tenant picker, whose name and phone come from one residen
TEST_F(PageTypingTest, ARulesWriteWinsOverTextTypedIntoTheSameField) {
    sql("insert into house3 (C001, C002, C008) values ('" + kUnitA + "', '李美華', '0922')");
    open();
    const struct {
        const char* what;
        int page;
        std::function<void()> typeAndWrite;
        const char* table;
        const char* fields;  // what storage holds afterwards, joined with |
        const char* want;
    } cases[] = {
        {"複 B008", 2, [this] {
             showPage(window->TabSheet1);
             focusOn(window->page1->DBEdit7);
             type("亂打的地址");
             click("sbcopy1");
         }, "house2", "B008", "中山路1號"},
        {"複 B009", 2, [this] {
             showPage(window->TabSheet1);
             focusOn(window->page1->DBEdit8);
             type("999");
             click("sbcopy2");
         }, "house2", "B009", "100"},
        {"… C009", 3, [this] {
             showPage(window->TabSheet2);
             focusCell(window->page2->grid(), house::ResidentsPage::kAddressColumn);
             type("亂打的地址");
             cellEllipsis(window->page2->grid());
         }, "house3", "C009", "中山路1號"},
        {"… C010", 3, [this] {
             showPage(window->TabSheet2);
             focusCell(window->page2->grid(), house::ResidentsPage::kPostalColumn);
             type("999");
             cellEllipsis(window->page2->grid());
         }, "house3", "C010", "100"},
        {"… E011", 5, [this] {
             showPage(window->TabSheet4);
             focusCell(window->parkingPage->grid(), house::ParkingPage::kTenantColumn);
             type("亂打的名字");
             QTimer::singleShot(0, [] {
                 auto* picker = qobject_cast<pickers::Thhouse3select*>(QApplication::activeModalWidget());
                 ASSERT_NE(picker, nullptr);
                 ASSERT_TRUE(picker->house3().locate("C002", "李美華"));
                 picker->SpeedButton1->click();
             });
             cellEllipsis(window->parkingPage->grid());
         }, "house5", "E011 || '|' || E012", "李美華|0922"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.typeAndWrite();
        click(QStringLiteral("sbpost%1").arg(c.page).toLatin1().constData());
        const char* link = c.page == 2 ? "B001" : c.page == 3 ? "C001" : "E001";
        const char* order = c.page == 3 ? " order by rid limit 1" : "";
        EXPECT_EQ(stored(QStringLiteral("select %1 from %2 where %3 = '%4'%5")
                             .arg(QLatin1String(c.fields), QLatin1String(c.table), QLatin1String(link), kUnitA,
                                  QLatin1String(order))),
                  QString::fromUtf8(c.want));
        EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join('|').toStdString();
    }
}

// A parking row takes the unit's stored number: one stored while a newly picked number is
// still pending on the unit keeps the unit's number when that pick is cancelled.
TEST_F(PageTypingTest, AParkingRowTakesTheUnitsStoredNumberNotAPendingOne) {
    open();
    handNumber("A-102");
    window->house5->edit();
    EXPECT_EQ(window->house5->text("E004"), "A-101");
    window->house5->setText("E013", "XYZ-9");
    click("sbpost5");
    window->house5->append();
    EXPECT_EQ(window->house5->text("E004"), "A-101") << "a new row too";
    window->house5->cancel();
    units().cancel();
    EXPECT_EQ(stored("select E004 || '|' || E013 from house5 where E001 = '" + kUnitA + "'"), "A-101|XYZ-9");

    // Stored, the unit carries its new number into its rows.
    handNumber("A-102");
    click("sbpost1");
    EXPECT_EQ(stored("select E004 from house5 where E001 = '" + kUnitA + "'"), "A-102");
    EXPECT_EQ(poolStatus("A-101"), "閒置");
}

// A failing activation shows its error once: the box's closing activates the window again,
// which must not open another box. The window stays usable and recovers with the building lis
TEST_F(PageTypingTest, AFailingActivationIsReportedOnceAndTheWindowStaysUsable) {
    sql("insert into house7 (G001) values ('A棟')");
    open();
    sql("alter table house7 rename to house7_away");
    int activations = 0;
    boxes.onShow = [&] {
        // As closing the real box does; bounded, so a loop shows as a count, not a hang.
        if (++activations > 5)
            return;
        QEvent activated(QEvent::ActivationChange);
        QApplication::sendEvent(window.get(), &activated);
    };
    QEvent activated(QEvent::ActivationChange);
    QApplication::sendEvent(window.get(), &activated);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown.front().kind, testing_support::ShownBox::Error);
    click("sbnext1");
    EXPECT_EQ(units().text("A001"), kUnitB) << "the window stays usable";

    boxes.onShow = nullptr;
    sql("alter table house7_away rename to house7");
    sql("insert into house7 (G001) values ('B棟')");
    QApplication::sendEvent(window.get(), &activated);
    EXPECT_EQ(window->buildingPickList(), QStringList({"A棟", "B棟"}));
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// 閒置 on the parking page writes the text pending in a cell before its store begins: a value the
// row refuses is reported with no transaction open, and nothing is released.
TEST_F(PageTypingTest, TheIdleButtonWritesPendingCellTextBeforeItsStoreBegins) {
    sql("insert into house8 (H001, H002) values ('P-" + kUnitA + "', '使用中')");
    open();
    std::vector<int> depths;
    boxes.onShow = [&] { depths.push_back(window->house5->database().transactionDepth()); };
    showPage(window->TabSheet4);
    focusCell(window->parkingPage->grid(), 7);  // E009, a whole number
    type("abc");
    boxes.answer({true});
    click(window->parkingPage->BitBtn1);
    ASSERT_FALSE(depths.empty());
    for (int d : depths)
        EXPECT_EQ(d, 0) << "a box was shown inside a transaction";
    EXPECT_EQ(stored("select H002 from house8"), "使用中");
    EXPECT_EQ(stored("select E003 from house5 where E001 = '" + kUnitA + "'"), "P-" + kUnitA);
}

// The open cell of a grid shows the start of a long text, all of it selected.
TEST_F(PageTypingTest, AnOpenCellShowsTheStartOfALongTextSelected) {
    const QString longName = QStringLiteral("【示範】翠湖花園社區（虛構資料）");
    sql("update house1 set A002 = '" + longName + "'");
    open();
    ui::DBGrid* grid = window->dbgridhouse1;
    focusOn(grid);
    grid->setSelectedColumn(1);
    grid->setSelectedColumn(0);
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        if (row > 0)
            key(Qt::Key_Down);
        ASSERT_EQ(units().currentRow(), row);
        ASSERT_NE(grid->cellEditor(), nullptr);
        QLineEdit* line = grid->cellEditor()->lineEdit();
        EXPECT_EQ(line->text(), longName);
        EXPECT_EQ(line->selectedText(), longName);
        EXPECT_EQ(line->cursorPosition(), 0);
        window->grab().save(QStringLiteral("%1/house-long-cell-%2.png").arg(QDir::tempPath()).arg(row));
    }
}

}  // namespace
}  // namespace house_test
