// The residents page: its grid, the new row's prefill from the unit, the three checks before a
// row is stored, the keys a new row takes, and the "..." actions of the date and copy cells.
#include "page_fixture.h"

#include "house/residentspage.h"
#include "ui/celleditor.h"
#include "ui/datasetmodel.h"

namespace house_test {
namespace {

using engine::Mode;

// Drives the residents page of an opened house window over two seeded units, one with a stored
// resident and one with none. A test picks a unit with goToUnit, acts through buttons, keys or
// direct field writes, and then compares the dataset's pending row, the mode label and the rows of
// house3. Pending and stored values are checked apart, because a value can show in the grid
// without having reached the table. A refused store keeps the row pending, so the loops click
// sbcancel3 before the next case.
const QString kWithResident = QStringLiteral("20240101080000");  // 中山路1號, 100; one resident
const QString kEmpty = QStringLiteral("20240101080001");         // 民生路2號, 104; no residents

class ResidentsPageTest : public PageTest {
protected:
    void SetUp() override {
        addUnit(kWithResident);
        addUnit(kEmpty);
        sql("update house1 set A008 = '中山路1號', A010 = '100' where A001 = '" + kWithResident + "'");
        sql("update house1 set A008 = '民生路2號', A010 = '104' where A001 = '" + kEmpty + "'");
        // The address and postal code differ from the unit's 中山路1號 and 100, so a copy from the
        // unit shows as a change. The stamp from the year 2000 cannot be mistaken for one taken
        // while the test runs.
        sql("insert into house3 (C001, C002, C009, C010, C013) values ('" + kWithResident
            + "', '王小明', '舊址', '999', '20000101000000')");
        open();
        showPage(window->TabSheet2);
    }
    house::ResidentsPage& page() { return *window->page2; }
    engine::Dataset& residents() { return *window->house3; }
    ui::DBGrid* grid() { return page().grid(); }
    // ASSERT needs a void function and returns from this helper alone: a missing key fails the
    // test, but the caller's next lines still run.
    void goToUnit(const QString& key) { ASSERT_TRUE(units().locate("A001", key)); }
    // The marker keeps a missing editor apart from an open editor with empty text, and spares the
    // caller a null check.
    QString editorText() {
        ui::CellEditor* e = grid()->cellEditor();
        return e ? e->text() : QStringLiteral("<no editor>");
    }
};

TEST_F(ResidentsPageTest, TheGridShowsElevenColumnsInOrderWithTheirPickListsAndActions) {
    struct Column {
        const char* title;
        bool readOnly;
        bool ellipsis;
        QStringList pickList;
    } const columns[] = {
        {"遷入時間", true, true, {}},     {"住戶姓名", false, false, {}},
        {"性別", false, false, {"男", "女"}}, {"身份証字號", false, false, {}},
        {"使用狀況", false, false, {"自宅", "承租"}}, {"聯絡電話", false, false, {}},
        {"聯絡地址", false, true, {}},    {"通行証號碼", false, false, {}},
        {"連絡人", false, false, {}},     {"連絡人電話", false, false, {}},
        {"郵遞區號", false, true, {}},
    };
    ui::DBGrid* g = window->TabSheet2->findChild<ui::DBGrid*>("DBGridhouse3");
    ASSERT_EQ(g, grid());
    ASSERT_EQ(g->datasetModel()->columnCount(), 11);
    for (int i = 0; i < 11; ++i) {
        const Column& c = columns[i];
        SCOPED_TRACE(c.title);
        EXPECT_EQ(g->datasetModel()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString(),
                  QString::fromUtf8(c.title));
        // 遷入時間 is read-only and still has the "..." button; the address and postal columns have
        // the button and can be typed in as well.
        EXPECT_EQ(g->isColumnReadOnly(i), c.readOnly);
        EXPECT_EQ(g->hasEditButton(i), c.ellipsis);
        EXPECT_EQ(g->pickList(i), c.pickList);
    }
    // Listed in their left-to-right order on the screen; the loop below depends on it.
    const char* names[] = {"sbinsert3", "sbedit3", "sbdelete3", "sbpost3", "sbcancel3",
                           "sbfirst3",  "sbprior3", "sbnext3",  "sblast3"};
    QToolButton* previous = nullptr;
    for (const char* name : names) {
        auto* b = window->TabSheet2->findChild<QToolButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        // The first button has no left neighbour. Positions are mapped to the window so that they
        // compare even if the buttons have different parents.
        if (previous)
            EXPECT_GT(b->mapTo(window.get(), QPoint()).x(), previous->mapTo(window.get(), QPoint()).x()) << name;
        EXPECT_GT(b->mapTo(window.get(), QPoint()).y(), g->geometry().bottom()) << "below the grid";
        previous = b;
    }
    EXPECT_EQ(modeLabel(3), "瀏覽");
}

TEST_F(ResidentsPageTest, ANewRowShowsTheUnitsAddressBeforeAnythingIsTyped) {
    goToUnit(kEmpty);
    click("sbinsert3");
    EXPECT_EQ(residents().mode(), Mode::Insert);
    EXPECT_EQ(modeLabel(3), "新增");
    EXPECT_EQ(residents().text("C009"), "民生路2號");
    EXPECT_EQ(residents().text("C010"), "104");
    // The unit has no residents, so the pending row is row 0 of the grid.
    EXPECT_EQ(grid()->datasetModel()->textAt(0, house::ResidentsPage::kAddressColumn), "民生路2號");
    // Untouched, it is dropped, not stored.
    click("sbcancel3");
    EXPECT_EQ(count("house3", "C001 = '" + kEmpty + "'"), 0);
}

TEST_F(ResidentsPageTest, ThreeChecksRunInOrderAndTheFirstThatFailsRefusesTheRow) {
    goToUnit(kEmpty);
    struct Case {
        const char* sex;
        // The two numbers differ in the last digit alone. With A as 10, the national checksum
        // gives 130 for A123456789, a multiple of ten, and 129 for A123456788. The lower-case
        // letter is accepted too, and 女 with a number starting with 1 is stored, so sex and number
        // are not compared with each other.
        const char* id;
        const char* usage;
        const char* refusal;  // nullptr: stored
    } const cases[] = {
        {"", "", "", nullptr},
        {"男", "A123456789", "自宅", nullptr},
        {"女", "a123456789", "承租", nullptr},
        {"M", "", "", "性別輸入有誤"},
        {"x", "A123456788", "", "性別輸入有誤"},  // both wrong: only the sex is told
        {"男", "A123456788", "", "身份証字號輸入有誤"},
        {"男", "A123456788", "租", "身份証字號輸入有誤"},
        {"", "", "自住", "使用狀況輸入有誤"},
        {"女", "A123456789", "出租", "使用狀況輸入有誤"},
    };
    // Accepted rows stay in the table for the rest of the loop. The first three cases raise this
    // to 3, and each of the six refusals must leave it there.
    int storedRows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sex) + "/" + c.id + "/" + c.usage);
        boxes.clear();
        click("sbinsert3");
        residents().setText("C002", "林美華");
        // Written straight to the dataset, past the grid's pick lists, so values such as "M" or
        // "自住" reach the checks made on storing.
        residents().setText("C004", QString::fromUtf8(c.sex));
        residents().setText("C003", QString::fromUtf8(c.id));
        residents().setText("C005", QString::fromUtf8(c.usage));
        click("sbpost3");
        if (!c.refusal) {
            ++storedRows;
            EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(' ').toStdString();
            EXPECT_EQ(residents().mode(), Mode::Browse);
            EXPECT_EQ(count("house3", "C001 = '" + kEmpty + "'"), storedRows);
            continue;
        }
        // Fatal, because the lines below index the first box. A count of one also shows that the
        // checks stop at the first failure: 男 with a bad number and the usage 租 reports the number
        // alone.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].kind, testing_support::ShownBox::Message);
        EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8(c.refusal));
        EXPECT_EQ(boxes.shown[0].caption, "輸入錯誤");
        EXPECT_EQ(residents().mode(), Mode::Insert);
        EXPECT_EQ(modeLabel(3), "新增");
        EXPECT_EQ(residents().text("C004"), QString::fromUtf8(c.sex));
        EXPECT_EQ(residents().text("C003"), QString::fromUtf8(c.id));
        EXPECT_EQ(residents().text("C005"), QString::fromUtf8(c.usage));
        EXPECT_EQ(count("house3", "C001 = '" + kEmpty + "'"), storedRows) << "nothing stored";
        // Drops the refused row, so the next case inserts a fresh one.
        click("sbcancel3");
    }
}

TEST_F(ResidentsPageTest, ANewRowTakesTheUnitsKeyAndTheTimeOfStoringAnEditedRowKeepsThem) {
    goToUnit(kWithResident);
    // Edited: C001 and C013 stay.
    click("sbedit3");
    residents().setText("C002", "王大明");
    click("sbpost3");
    // Looking the row up by its new name proves that the edit was written as well as that the
    // stamp survived.
    EXPECT_EQ(stored("select C013 from house3 where C002 = '王大明'"), "20000101000000");
    EXPECT_EQ(stored("select C001 from house3 where C002 = '王大明'"), kWithResident);

    // New: the unit's key and the time stamp of the store.
    click("sbinsert3");
    residents().setText("C002", "王二明");
    EXPECT_TRUE(residents().text("C013").isEmpty()) << "not before storing";
    // Taken just before and just after the click, these two bracket the stamp. The comparisons
    // allow equality because all three may fall in the same second.
    const QString before = QDateTime::currentDateTime().toString("yyyyMMddHHmmss");
    click("sbpost3");
    const QString after = QDateTime::currentDateTime().toString("yyyyMMddHHmmss");
    const QString stamp = stored("select C013 from house3 where C002 = '王二明'");
    // With 14 digits on each side, text order is time order; a shorter stamp would make the two
    // comparisons below meaningless.
    EXPECT_EQ(stamp.size(), 14);
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    EXPECT_EQ(stored("select C001 from house3 where C002 = '王二明'"), kWithResident);
}

TEST_F(ResidentsPageTest, TheCellActionsWriteTheDateOrTheUnitsAddressStartingARowOnAnEmptyList) {
    struct Case {
        QString unit;
        int column;
        const char* field;
        // Dates are written in the Republic of China calendar, without leading zeros: 2004 - 1911
        // = 93 and 2011 - 1911 = 100, which also covers a three-digit year.
        const char* value;
        Mode mode;
    } const cases[] = {
        {kEmpty, house::ResidentsPage::kDateColumn, "C006", "93年3月15日", Mode::Insert},
        {kEmpty, house::ResidentsPage::kAddressColumn, "C009", "民生路2號", Mode::Insert},
        {kEmpty, house::ResidentsPage::kPostalColumn, "C010", "104", Mode::Insert},
        {kWithResident, house::ResidentsPage::kDateColumn, "C006", "100年12月31日", Mode::Edit},
        {kWithResident, house::ResidentsPage::kAddressColumn, "C009", "中山路1號", Mode::Edit},  // was 舊址
        {kWithResident, house::ResidentsPage::kPostalColumn, "C010", "100", Mode::Edit},        // was 999
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.unit.toStdString());
        goToUnit(c.unit);
        focusOn(grid());
        grid()->setSelectedColumn(c.column);
        // The answer must be in place before the key press that opens the picker.
        if (c.column == house::ResidentsPage::kDateColumn)
            answerDatePicker(c.mode == Mode::Insert ? QDate(2004, 3, 15) : QDate(2011, 12, 31));
        key(Qt::Key_Return, Qt::ControlModifier);  // the cell's "..." button
        EXPECT_EQ(residents().mode(), c.mode);
        EXPECT_EQ(residents().text(QString::fromLatin1(c.field)), QString::fromUtf8(c.value));
        // In the date case the action itself writes neither field, so these values can come from
        // nowhere but the prefill.
        if (c.mode == Mode::Insert) {  // the prefill ran first
            EXPECT_EQ(residents().text("C009"), "民生路2號");
            EXPECT_EQ(residents().text("C010"), "104");
        }
        // Undoes the action, so the next case on the same unit starts again from 舊址 and 999, or
        // from an empty list.
        click("sbcancel3");
    }
}

// An operator on a unit without residents: types a name, Tab to the sex, the ID number, is
// told the number is wrong, corrects it, stores; then picks the move-in date.
TEST_F(ResidentsPageTest, AnOperatorEntersAResidentInTheGrid) {
    goToUnit(kEmpty);
    focusOn(grid());
    // Column 1 is 住戶姓名. Typing there starts the row without a click on sbinsert3.
    grid()->setSelectedColumn(1);
    type("林美華");
    EXPECT_EQ(residents().mode(), Mode::Insert);
    EXPECT_EQ(modeLabel(3), "新增");
    key(Qt::Key_Tab);
    type("女");
    key(Qt::Key_Tab);
    type("A123456788");
    click("sbpost3");
    EXPECT_EQ(boxes.texts(), QStringList{"身份証字號輸入有誤"});
    EXPECT_EQ(residents().mode(), Mode::Insert);
    EXPECT_EQ(editorText(), "A123456788") << "what was typed stays";
    EXPECT_EQ(residents().text("C002"), "林美華");

    grid()->cellEditor()->keyTarget()->setFocus();
    // Selects the whole rejected number so that typing replaces it instead of adding to it.
    QTest::keyClick(focus(), Qt::Key_A, Qt::ControlModifier);
    type("A123456789");
    click("sbpost3");
    // The boxes are not cleared in between, so the one counted here is the earlier refusal and the
    // second store showed none.
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(residents().mode(), Mode::Browse);
    // Joins the typed number and sex with the prefilled address and postal code, which were stored
    // without being touched.
    EXPECT_EQ(stored("select C003 || C004 || C009 || C010 from house3 where C002 = '林美華'"),
              "A123456789女民生路2號104");

    grid()->setSelectedColumn(house::ResidentsPage::kDateColumn);
    answerDatePicker({2005, 6, 19});
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(datePickerOpened);
    // The stored row is still the current one, so the action edits it rather than starting
    // another.
    EXPECT_EQ(residents().mode(), Mode::Edit);
    click("sbpost3");
    EXPECT_EQ(stored("select C006 from house3 where C002 = '林美華'"), "94年6月19日");
}

}  // namespace
}  // namespace house_test
