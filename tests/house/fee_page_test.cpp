// The fee settings page: its form, the start date in five forms with the days of its month, the
// fee-type drop-down starting the record, whole-number amounts; and, for all three pages, an
// unstored change dropped when the current unit changes.
#include "page_fixture.h"

#include "house/feepage.h"
#include "house/ownerpage.h"
#include "ui/enterkey.h"

namespace house_test {
namespace {

using engine::Mode;

// Exercises the fee page through the real window: widgets are clicked and typed into, then the
// house4 dataset, the message boxes and the stored row are compared. The fixture creates one unit
// with a fee row and one without, so that a test can start from an edit or from a new record.
// Choosing a unit moves the unit list, and the fee list follows it. The last test covers the owner
// and resident lists as well and expects a pending change to be stored when the unit changes.
const QString kWithFees = QStringLiteral("20240101080000");  // fee row: D009 300
const QString kNoFees = QStringLiteral("20240101080001");

class FeePageTest : public PageTest {
protected:
    // The rows go in before open(), because the window shows what it read when it was built. Rows
    // added later need a reopened window.
    void SetUp() override {
        addUnit(kWithFees);
        addUnit(kNoFees);
        sql("insert into house4 (D001, D009) values ('" + kWithFees + "', 300)");
        open();
        showPage(window->TabSheet3);
    }
    house::FeePage& page() { return *window->page3; }
    // Fetched from the window at each call, so it stays right after a test has rebuilt the window.
    // A reference kept across window.reset() would dangle.
    engine::Dataset& fees() { return *window->house4; }
    // A failed ASSERT_TRUE returns from this helper only; the calling test runs on with the old
    // unit.
    void goToUnit(const QString& key) { ASSERT_TRUE(units().locate("A001", key)); }
    QString storedFee(const char* field, const QString& unit) {
        return stored(QStringLiteral("select %1 from house4 where D001 = '%2'").arg(QLatin1String(field), unit));
    }
};

TEST_F(FeePageTest, TheFormShowsItsFieldsUnderTheirCaptionsAndNoOtherDateForm) {
    struct Field {
        const char* name;
        const char* field;
        const char* caption;
        bool readOnly;
    } const fields[] = {
        {"DBEdit11", "D002", "開繳時間", true},   {"DBEdit12", "D008", "管理費型態", true},
        {"DBEdit13", "D009", "網路費用", false},  {"DBEdit14", "D010", "有線電視費用", false},
        {"DBEdit15", "D011", "其它費用", false},
    };
    QWidget* sheet = window->TabSheet3;
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        auto* edit = sheet->findChild<ui::DBEdit*>(QString::fromLatin1(f.name));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->fieldName(), QString::fromLatin1(f.field));
        EXPECT_EQ(edit->isReadOnly(), f.readOnly);
        // A field takes no focus exactly when it is read-only, so the keyboard passes over the
        // start date and the fee type.
        EXPECT_EQ(edit->focusPolicy() == Qt::NoFocus, f.readOnly);
        QLabel* caption = nullptr;
        // Captions are found through their buddy link, not by name, which also proves that each
        // label is tied to its own field.
        for (QLabel* l : sheet->findChildren<QLabel*>())
            if (l->buddy() == edit)
                caption = l;
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), QString::fromUtf8(f.caption));
        EXPECT_LE(caption->geometry().bottom(), edit->geometry().top());
    }
    EXPECT_EQ(page().DBEdit11->y(), page().DBEdit12->y());
    EXPECT_LT(page().DBEdit11->y(), page().DBEdit13->y());
    EXPECT_EQ(page().DBEdit13->y(), page().DBEdit15->y());
    // D003 to D007 are shown nowhere in the window.
    for (ui::DBEdit* e : window->findChildren<ui::DBEdit*>())
        if (e->dataset() == &fees())
            EXPECT_FALSE(QStringList({"D003", "D004", "D005", "D006", "D007"}).contains(e->fieldName()));

    QComboBox* type = page().ComboBoxmanager1;
    EXPECT_EQ(type->count(), 2);
    EXPECT_EQ(type->itemText(0), "面積(坪)");
    EXPECT_EQ(type->itemText(1), "每戶");
    EXPECT_TRUE(type->currentText().isEmpty());
    // The drop-down and DBEdit12 share a top left corner, and the edit must lie on top at its
    // centre. The operator thus reads the record's stored type there and not the drop-down's own
    // text.
    EXPECT_EQ(type->geometry().topLeft(), page().DBEdit12->geometry().topLeft());
    EXPECT_EQ(sheet->childAt(page().DBEdit12->geometry().center()), page().DBEdit12);
    EXPECT_GT(page().sbdate2->x(), page().DBEdit11->geometry().right());
    EXPECT_EQ(page().sbdate2->accessibleName(), "選擇日期");
    for (const char* name : {"sbedit4", "sbpost4", "sbcancel4"})
        EXPECT_NE(sheet->findChild<QToolButton*>(name), nullptr) << name;
    // There is no insert button on this page: a record starts when a fee type is chosen or an
    // amount is typed.
    EXPECT_EQ(sheet->findChild<QToolButton*>("sbinsert4"), nullptr);
    EXPECT_EQ(modeLabel(4), "瀏覽");
}

TEST_F(FeePageTest, TheDateButtonWritesFiveFormsAndTheDaysOfTheMonth) {
    goToUnit(kWithFees);
    struct Case {
        QDate date;
        // roc counts years from 1912 as year 1, so 2004 gives 93 and 2011 gives 100. The days
        // follow the Gregorian leap rule: February has 29 days in 2000, a multiple of 400, but 28
        // in 2100.
        const char *roc, *year, *month, *day, *gregorian, *days;
    } const cases[] = {
        {{2004, 3, 15}, "93年3月15日", "2004", "3", "15", "2004/03/15", "31"},
        {{2000, 2, 10}, "89年2月10日", "2000", "2", "10", "2000/02/10", "29"},
        {{2100, 2, 1}, "189年2月1日", "2100", "2", "1", "2100/02/01", "28"},
        {{2003, 2, 28}, "92年2月28日", "2003", "2", "28", "2003/02/28", "28"},
        {{2004, 2, 29}, "93年2月29日", "2004", "2", "29", "2004/02/29", "29"},
        {{2011, 12, 31}, "100年12月31日", "2011", "12", "31", "2011/12/31", "31"},
        {{2005, 11, 5}, "94年11月5日", "2005", "11", "5", "2005/11/05", "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gregorian);
        // The answer is laid down before the click, because the click is what brings up the
        // picker.
        answerDatePicker(c.date);
        click("sbdate2");
        ASSERT_TRUE(datePickerOpened);
        // Picking a date puts the list in edit mode by itself; sbedit4 is not clicked first.
        EXPECT_EQ(fees().mode(), Mode::Edit);
        EXPECT_EQ(page().DBEdit11->text(), QString::fromUtf8(c.roc));
        const char* const expected[][2] = {{"D002", c.roc}, {"D003", c.year},      {"D004", c.month},
                                           {"D005", c.day}, {"D006", c.gregorian}, {"D007", c.days}};
        for (const auto& [field, value] : expected)
            EXPECT_EQ(fees().text(QString::fromLatin1(field)), QString::fromUtf8(value)) << field;
        click("sbpost4");
        EXPECT_EQ(storedFee("D002", kWithFees), QString::fromUtf8(c.roc));
        EXPECT_EQ(storedFee("D007", kWithFees), QString::fromUtf8(c.days));
        // The picked-date strings stay after the store.
        EXPECT_EQ(data::handOff().PickedDateGregorian, QString::fromUtf8(c.gregorian));
    }
}

TEST_F(FeePageTest, ChoosingAFeeTypeOnANewUnitStartsTheRecordAndStoringTiesItToTheUnit) {
    goToUnit(kNoFees);
    // Without a fee row there is nothing to edit, so the button is off until a record is started.
    EXPECT_FALSE(enabled("sbedit4"));
    choose(page().ComboBoxmanager1, "每戶");
    EXPECT_EQ(fees().mode(), Mode::Insert);
    EXPECT_EQ(modeLabel(4), "新增");
    EXPECT_EQ(page().DBEdit12->text(), "每戶");
    click("sbpost4");
    EXPECT_TRUE(boxes.shown.empty());
    // The test does not set D001 itself. Finding the row under kNoFees shows that storing filled
    // in the unit's key.
    EXPECT_EQ(storedFee("D008", kNoFees), "每戶");
    EXPECT_EQ(stored("select count(*) from house4 where D001 = '" + kNoFees
                     + "' and D002 is null and D003 is null and D006 is null and D007 is null"),
              "1")
        << "no dates";
    // The drop-down keeps its text on the other unit, whose own value shows beside it.
    goToUnit(kWithFees);
    // The drop-down's text is not bound to the record, so it survives the move; DBEdit12 is bound
    // and shows the empty type of this unit. The move must not start an edit either.
    EXPECT_EQ(page().ComboBoxmanager1->currentText(), "每戶");
    EXPECT_TRUE(page().DBEdit12->text().isEmpty());
    EXPECT_EQ(fees().mode(), Mode::Browse);
}

TEST_F(FeePageTest, AmountsAreWholeNumbersAndAnEmptyAmountStaysEmpty) {
    goToUnit(kWithFees);
    struct Case {
        // The cases share one fee row, so each starts from what the last accepted case stored.
        // 3000000000 is refused because it exceeds 2147483647, the highest 32-bit value.
        const char* typed;
        const char* stored;  // nullptr: refused with the field's message
    } const cases[] = {
        {"1200", "1200"}, {"", ""}, {"-50", "-50"}, {"12a", nullptr}, {"3.5", nullptr}, {"3000000000", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Boxes from the case before would otherwise upset the counts below.
        boxes.clear();
        focusOn(page().DBEdit13);
        page().DBEdit13->selectAll();
        // Typing an empty text would leave the selected amount in place, so the empty case deletes
        // the selection with Backspace.
        if (*c.typed)
            type(QString::fromLatin1(c.typed));
        else
            key(Qt::Key_Backspace);
        click("sbpost4");
        if (c.stored) {
            EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(' ').toStdString();
            EXPECT_EQ(fees().mode(), Mode::Browse);
            EXPECT_EQ(storedFee("D009", kWithFees), QString::fromLatin1(c.stored));
            // Reading the value back as text may not tell null from an empty text, so null is
            // asked for in SQL: 1 for the empty amount, 0 for the others.
            EXPECT_EQ(stored("select case when D009 is null then 1 else 0 end from house4 where D001 = '" + kWithFees + "'"),
                      *c.stored ? "0" : "1");
            continue;
        }
        // This has to be an ASSERT, since the next lines read the first box.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].kind, testing_support::ShownBox::Error);
        EXPECT_TRUE(boxes.shown[0].text.contains("D009")) << boxes.shown[0].text.toStdString();
        // A refused store keeps the edit open with the typed text, so the operator can correct it.
        EXPECT_EQ(fees().mode(), Mode::Edit);
        EXPECT_EQ(page().DBEdit13->text(), QString::fromLatin1(c.typed)) << "what was typed stays";
        // Drops the refused text, so that the next case begins outside an edit.
        click("sbcancel4");
    }
}

// An operator on a unit without fee settings: types the amounts with Enter between them,
// chooses the fee type, picks the start date, stores.
TEST_F(FeePageTest, AnOperatorEntersFeeSettingsWithTheKeyboard) {
    goToUnit(kNoFees);
    focusOn(page().DBEdit13);
    type("500");
    // The first typed characters are enough to start a new record on a unit without one.
    EXPECT_EQ(modeLabel(4), "新增");
    key(Qt::Key_Return);
    ASSERT_EQ(focus(), page().DBEdit14);
    type("300");
    key(Qt::Key_Return);
    ASSERT_EQ(focus(), page().DBEdit15);
    // Enter on the empty D011 passes on without a value, so that amount is stored as null.
    key(Qt::Key_Return);
    EXPECT_EQ(ui::controlOf(focus()), page().ComboBoxmanager1);
    choose(page().ComboBoxmanager1, "面積(坪)");
    answerDatePicker({2004, 3, 15});
    click("sbdate2");
    click("sbpost4");
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(' ').toStdString();
    // Joining with null makes the whole SQL text null, hence the ifnull around D011, which shows
    // up as the dash.
    EXPECT_EQ(stored("select D009 || '/' || D010 || '/' || ifnull(D011, '-') || '/' || D008 || '/' || D006 from house4 "
                     "where D001 = '" + kNoFees + "'"),
              "500/300/-/面積(坪)/2004/03/15");
}

// Each page's list is read again when the current unit changes; an unstored change is stored
// first, as a grid stores a changed row when it is left.
TEST_F(FeePageTest, AnUnstoredChangeOnAnyPageIsStoredWhenTheUnitChanges) {
    sql("insert into house2 (B001, B002) values ('" + kWithFees + "', '王大明')");
    sql("insert into house3 (C001, C002) values ('" + kWithFees + "', '王小明')");
    // The window goes before the data module it was built on. Reopening is needed because the
    // owner and resident rows were added after SetUp had opened the window.
    window.reset();
    dm.reset();
    open();
    struct Case {
        // Pointers to members let the table name each list and sheet without holding an object;
        // they are applied to the current window inside the loop.
        std::unique_ptr<engine::Dataset> house::Thhouse1::*list;
        QWidget* house::Thhouse1::*sheet;
        const char* field;
        const char* table;
    } const cases[] = {
        {&house::Thhouse1::house2, &house::Thhouse1::TabSheet1, "B002", "house2"},
        {&house::Thhouse1::house3, &house::Thhouse1::TabSheet2, "C002", "house3"},
        {&house::Thhouse1::house4, &house::Thhouse1::TabSheet3, "D009", "house4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        showPage(window.get()->*c.sheet);
        goToUnit(kWithFees);
        engine::Dataset& list = *(window.get()->*c.list);
        // No unit is named in the query because each of the three tables holds a single row here.
        const QString before = stored(QStringLiteral("select %1 from %2").arg(QLatin1String(c.field), QLatin1String(c.table)));
        list.edit();
        list.setText(QString::fromLatin1(c.field), "999");
        // Leaving the unit is the only trigger: nothing in this loop calls post. The new unit has
        // no rows in these tables, so the list must then be empty and in browse mode.
        goToUnit(kNoFees);
        EXPECT_EQ(list.mode(), Mode::Browse);
        EXPECT_TRUE(list.isEmpty());
        goToUnit(kWithFees);
        // Makes sure that 999 is a new value, or the checks that follow would prove nothing.
        EXPECT_NE(before, "999");
        EXPECT_EQ(list.text(QString::fromLatin1(c.field)), "999");
        // The list and the table are both checked, so a value that lived on in the buffer alone
        // would not pass.
        EXPECT_EQ(stored(QStringLiteral("select %1 from %2").arg(QLatin1String(c.field), QLatin1String(c.table))), "999");
    }
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace house_test
