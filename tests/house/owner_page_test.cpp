// The owner page: its form, the record started by the first edit request, the ID number check
// before storing, the date and copy buttons and the sex drop-down.
#include "page_fixture.h"

#include "billing/credit.h"
#include "billing/unitpay.h"
#include "house/ownerpage.h"
#include "ui/enterkey.h"

namespace house_test {
namespace {

using engine::Mode;

// Works the owner page as an operator would, with focus, typed keys and button clicks, and checks
// each step in the dataset's mode, in the controls and in house2. SetUp lays down three units that
// differ in what they lack, and goToUnit moves the unit list so that the page follows. A unit has
// no owner row until typing or a button starts one, which puts the dataset in Insert; with a row
// present the same action puts it in Edit. Either way nothing reaches house2 until a store, and
// cancelling returns to the stored row.
const QString kWithOwner = QStringLiteral("20240101080000");  // 中山路1號, 100; owner 王大明, 女
const QString kNoOwner = QStringLiteral("20240101080001");    // 民生路2號, 104; no owner
const QString kNoAddress = QStringLiteral("20240101080002");  // no address; owner with one

class OwnerPageTest : public PageTest {
protected:
    // The rows have to be in place before open(), because the window reads them as it opens. The
    // owner tab is then brought to the front so that its controls are visible and can take focus.
    void SetUp() override {
        addUnit(kWithOwner);
        addUnit(kNoOwner);
        addUnit(kNoAddress);
        // addUnit sets neither the address nor the postal code, so they are added here. The third
        // unit keeps both empty.
        sql("update house1 set A008 = '中山路1號', A010 = '100' where A001 = '" + kWithOwner + "'");
        sql("update house1 set A008 = '民生路2號', A010 = '104' where A001 = '" + kNoOwner + "'");
        sql("insert into house2 (B001, B002, B004) values ('" + kWithOwner + "', '王大明', '女')");
        // The owner has an address of its own although the unit has none, so copying the unit's
        // empty address makes a visible change.
        sql("insert into house2 (B001, B002, B008, B009) values ('" + kNoAddress + "', '李四', '舊地址', '999')");
        open();
        showPage(window->TabSheet1);
    }
    house::OwnerPage& page() { return *window->page1; }
    engine::Dataset& owner() { return *window->house2; }
    // A failed assertion in a helper ends only the helper, not the calling test, so a missing unit
    // shows up as a failure here and then in the checks that follow.
    void goToUnit(const QString& key) { ASSERT_TRUE(units().locate("A001", key)); }
    QString storedOwner(const char* field, const QString& unit) {
        return stored(QStringLiteral("select %1 from house2 where B001 = '%2'").arg(QLatin1String(field), unit));
    }
};

TEST_F(OwnerPageTest, TheFormShowsItsFieldsUnderTheirCaptionsWithTheSexArrowBesideItsField) {
    struct Field {
        const char* name;
        const char* field;
        const char* caption;
        // True for the two fields filled by another control: DBEdit3 by the sex drop-down and
        // DBEdit4 by the date button. Such a field must also refuse the focus, which is why Enter
        // passes over both.
        bool readOnly;
    } const fields[] = {
        {"DBEdit1", "B002", "所有權人", false},   {"DBEdit3", "B004", "性別", true},
        {"DBEdit2", "B003", "身份証字號", false}, {"DBEdit4", "B005", "取得時間", true},
        {"DBEdit5", "B006", "通行証號碼", false}, {"DBEdit6", "B007", "聯絡電話", false},
        {"DBEdit7", "B008", "聯絡地址", false},   {"DBEdit8", "B009", "郵遞區號", false},
        {"DBEdit9", "B010", "連絡人", false},     {"DBEdit10", "B011", "連絡人電話", false},
    };
    QWidget* sheet = window->TabSheet1;
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        auto* edit = sheet->findChild<ui::DBEdit*>(QString::fromLatin1(f.name));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->fieldName(), QString::fromLatin1(f.field));
        EXPECT_EQ(edit->isReadOnly(), f.readOnly);
        EXPECT_EQ(edit->focusPolicy() == Qt::NoFocus, f.readOnly);
        QLabel* caption = nullptr;
        // The caption is looked up through its buddy link, so a label with the right text that is
        // not tied to this field does not count.
        for (QLabel* l : sheet->findChildren<QLabel*>())
            if (l->buddy() == edit)
                caption = l;
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), QString::fromUtf8(f.caption));
        EXPECT_LE(caption->geometry().bottom(), edit->geometry().top()) << "caption above its field";
        EXPECT_EQ(caption->x(), edit->x());
        EXPECT_TRUE(edit->isVisible());
    }
    // Three rows: 所有權人 ... 通行証號碼, then 聯絡電話 ... 郵遞區號, then the two contact fields.
    auto y = [&](const char* name) { return sheet->findChild<QWidget*>(name)->y(); };
    // Each row is checked by its first and last field, and the comparisons between rows put them
    // in order from top to bottom.
    EXPECT_EQ(y("DBEdit1"), y("DBEdit5"));
    EXPECT_LT(y("DBEdit1"), y("DBEdit6"));
    EXPECT_EQ(y("DBEdit6"), y("DBEdit8"));
    EXPECT_LT(y("DBEdit6"), y("DBEdit9"));
    EXPECT_EQ(y("DBEdit9"), y("DBEdit10"));

    // The sex drop-down lies under its read-only field: only its arrow shows, to the right.
    QComboBox* sex = page().ComboBoxsex1;
    EXPECT_EQ(sex->objectName(), "ComboBoxsex1");
    EXPECT_EQ(sex->count(), 2);
    EXPECT_EQ(sex->itemText(0), "男");
    EXPECT_EQ(sex->itemText(1), "女");
    EXPECT_TRUE(sex->currentText().isEmpty());
    const QRect field = page().DBEdit3->geometry();
    EXPECT_EQ(sex->geometry().topLeft(), field.topLeft());
    EXPECT_GT(sex->geometry().right(), field.right() + 10);
    // Both controls share their top left corner, so this holds only if the field is stacked above
    // the drop-down. Otherwise the drop-down would cover the field's text.
    EXPECT_EQ(sheet->childAt(field.center()), page().DBEdit3);
    // A point just inside the drop-down's right edge, beyond the field. The widget hit there may
    // be a child of the drop-down, so an ancestor match is accepted too.
    QWidget* arrow = sheet->childAt(QPoint(sex->geometry().right() - 4, field.center().y()));
    EXPECT_TRUE(arrow == sex || sex->isAncestorOf(arrow));

    // The date button right of 取得時間, a copy button right of the address and the postal code.
    struct Beside {
        const char* button;
        const char* field;
        const char* caption;
    } const besides[] = {{"sbdate1", "DBEdit4", "選擇日期"}, {"sbcopy1", "DBEdit7", "複"}, {"sbcopy2", "DBEdit8", "複"}};
    for (const Beside& b : besides) {
        SCOPED_TRACE(b.button);
        auto* tool = sheet->findChild<QToolButton*>(b.button);
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(tool->accessibleName(), QString::fromUtf8(b.caption));
        // Without focus, a click on the button leaves the cursor in the field, and the Enter order
        // does not stop at the button.
        EXPECT_EQ(tool->focusPolicy(), Qt::NoFocus);
        EXPECT_GT(tool->x(), sheet->findChild<QWidget*>(b.field)->geometry().right());
        EXPECT_EQ(tool->y(), sheet->findChild<QWidget*>(b.field)->y());
    }
    EXPECT_FALSE(page().sbdate1->icon().isNull());

    // Only 修改, 寫入, 取消 and the mode label.
    for (const char* name : {"sbedit2", "sbpost2", "sbcancel2"})
        EXPECT_NE(sheet->findChild<QToolButton*>(name), nullptr) << name;
    // The page needs no insert button, because the first edit request on a unit without an owner
    // starts the record.
    for (const char* name : {"sbinsert2", "sbdelete2", "sbfirst2", "sbnext2"})
        EXPECT_EQ(sheet->findChild<QToolButton*>(name), nullptr) << name;
    EXPECT_EQ(modeLabel(2), "瀏覽");
}

// An operator on a unit without owner: types the name, goes on with Enter, chooses the sex,
// stores.
TEST_F(OwnerPageTest, AnOperatorEntersANewOwnerWithTheKeyboard) {
    goToUnit(kNoOwner);
    EXPECT_TRUE(page().DBEdit1->text().isEmpty());
    EXPECT_FALSE(enabled("sbedit2")) << "nothing to edit yet";
    EXPECT_FALSE(enabled("sbpost2"));

    focusOn(page().DBEdit1);
    // The first key typed has to start the record and still land in the field, so the name is
    // complete when it is stored.
    type("陳大文");
    EXPECT_EQ(owner().mode(), Mode::Insert);
    EXPECT_EQ(modeLabel(2), "新增");
    EXPECT_TRUE(enabled("sbpost2"));

    // Enter follows the tab order: B002, B003, B006, B007, B008, B009, B010, B011, the sex.
    const std::pair<QWidget*, const char*> steps[] = {
        {page().DBEdit2, "A123456789"}, {page().DBEdit5, "P-7"},  {page().DBEdit6, "02-2345"},
        {page().DBEdit7, "中山路1號"},  {page().DBEdit8, "100"},  {page().DBEdit9, "陳小文"},
        {page().DBEdit10, "0912"},
    };
    // Each entry names the field Enter must reach and the text then typed there. The text of one
    // field is still pending when Enter leaves it, so the stored values below also show that
    // moving on loses nothing.
    for (const auto& [next, text] : steps) {
        key(Qt::Key_Return);
        ASSERT_EQ(focus(), next) << next->objectName().toStdString();
        type(QString::fromUtf8(text));
    }
    key(Qt::Key_Return);
    // The drop-down is editable, so the focus may rest on its inner line edit. controlOf leads
    // from there to the control itself.
    EXPECT_EQ(ui::controlOf(focus()), page().ComboBoxsex1);
    choose(page().ComboBoxsex1, "男");
    EXPECT_EQ(page().DBEdit3->text(), "男");

    click("sbpost2");
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(' ').toStdString();
    EXPECT_EQ(modeLabel(2), "瀏覽");
    EXPECT_TRUE(enabled("sbedit2"));
    const char* const expected[][2] = {{"B002", "陳大文"}, {"B003", "A123456789"}, {"B004", "男"},
                                       {"B006", "P-7"},    {"B007", "02-2345"},    {"B008", "中山路1號"},
                                       {"B009", "100"},    {"B010", "陳小文"},     {"B011", "0912"}};
    for (const auto& [field, value] : expected)
        EXPECT_EQ(storedOwner(field, kNoOwner), QString::fromUtf8(value)) << field;
    // B001 was never typed: the store has to fill it with the key of the current unit.
    EXPECT_EQ(count("house2", "B001 = '" + kNoOwner + "'"), 1) << "tied to the unit by its key";
}

TEST_F(OwnerPageTest, AWrongIdNumberIsRefusedAndEverythingTypedStays) {
    goToUnit(kWithOwner);
    struct Case {
        // With A counting as 10, the digits of A123456789 weigh 1 + 0 + 8 + 14 + 18 + 20 + 20 + 18
        // + 14 + 8 + 9 = 130, a multiple of 10, so it passes. Ending in 8 gives 129 and is
        // refused. The other refused ones are a character short, have 3 where 1 or 2 belongs, or
        // lack the leading letter.
        const char* id;
        bool refused;
    } const cases[] = {
        {"A123456789", false}, {"", false},           {"A123456788", true}, {"a123456789", false},
        {"A12345678", true},   {"A323456789", true},  {"1123456789", true},
    };
    // Holds the last accepted number, which a refused pass must leave in the table. It is empty
    // when A123456788 is refused, and a123456789, kept in lower case as typed, for the last three.
    QString storedId;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        boxes.clear();
        focusOn(page().DBEdit1);
        page().DBEdit1->selectAll();
        type("王大同");
        focusOn(page().DBEdit2);
        page().DBEdit2->selectAll();
        // Typing an empty text would leave the selected old number in place, so the empty case
        // deletes the selection with a key press.
        if (*c.id)
            type(QString::fromLatin1(c.id));
        else
            key(Qt::Key_Backspace);
        click("sbpost2");
        if (!c.refused) {
            EXPECT_TRUE(boxes.shown.empty());
            EXPECT_EQ(owner().mode(), Mode::Browse);
            storedId = QString::fromLatin1(c.id);
            EXPECT_EQ(storedOwner("B003", kWithOwner), storedId);
            continue;
        }
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].kind, testing_support::ShownBox::Message);
        EXPECT_EQ(boxes.shown[0].text, "身份証字號輸入有誤");
        EXPECT_EQ(boxes.shown[0].caption, "輸入錯誤");
        EXPECT_EQ(owner().mode(), Mode::Edit);
        EXPECT_EQ(modeLabel(2), "修改");
        // A refusal must cost the operator no typing: the record stays in Edit with the wrong
        // number still in its field, ready to be corrected.
        EXPECT_EQ(page().DBEdit2->text(), QString::fromLatin1(c.id));
        EXPECT_EQ(page().DBEdit1->text(), "王大同");
        EXPECT_EQ(storedOwner("B003", kWithOwner), storedId) << "nothing stored";
        // 取消 brings back what is stored.
        click("sbcancel2");
        EXPECT_EQ(owner().mode(), Mode::Browse);
        EXPECT_EQ(page().DBEdit2->text(), storedId);
        // The name survives the cancel because the first accepted pass already stored it, not
        // because the typed text was kept.
        EXPECT_EQ(page().DBEdit1->text(), "王大同");
    }
}

TEST_F(OwnerPageTest, TheDateButtonOnAUnitWithoutOwnerStartsTheRecordWithOnlyTheDate) {
    goToUnit(kNoOwner);
    // Scripted before the click, because the date is expected in the field as soon as the click
    // returns.
    answerDatePicker({2004, 3, 15});
    click("sbdate1");
    EXPECT_TRUE(datePickerOpened);
    EXPECT_EQ(owner().mode(), Mode::Insert);
    EXPECT_EQ(modeLabel(2), "新增");
    // The year is counted from 1911, so 2004 becomes 93. Month and day carry no leading zeros.
    EXPECT_EQ(page().DBEdit4->text(), "93年3月15日");
    // B001 is among the fields that must still be empty, so a started record has no unit key until
    // it is stored.
    for (int i = 0; i < owner().table().fieldCount(); ++i)
        if (owner().table().field(i).name != "B005")
            EXPECT_TRUE(owner().text(i).isEmpty()) << owner().table().field(i).name.toStdString();
    // Starting the owner record emptied the picked-date strings after the date was taken.
    EXPECT_TRUE(data::handOff().PickedDateRoc.isEmpty());

    // The row is found by the unit's key afterwards, so this store has filled in the B001 that was
    // empty above.
    click("sbpost2");
    EXPECT_EQ(storedOwner("B005", kNoOwner), "93年3月15日");
}

TEST_F(OwnerPageTest, TheCopyButtonsTakeTheUnitsAddressAndPostalCode) {
    struct Case {
        QString unit;
        const char* button;
        const char* field;
        const char* value;
        // The mode the click must lead to: Edit where the unit has an owner row, Insert where the
        // button has to start one.
        Mode mode;
    } const cases[] = {
        {kWithOwner, "sbcopy1", "B008", "中山路1號", Mode::Edit},
        {kWithOwner, "sbcopy2", "B009", "100", Mode::Edit},
        {kNoAddress, "sbcopy1", "B008", "", Mode::Edit},  // an empty address empties the field
        {kNoAddress, "sbcopy2", "B009", "", Mode::Edit},
        {kNoOwner, "sbcopy2", "B009", "104", Mode::Insert},  // starts the owner record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.unit.toStdString());
        goToUnit(c.unit);
        click(c.button);
        EXPECT_EQ(owner().mode(), c.mode);
        EXPECT_EQ(owner().text(QString::fromLatin1(c.field)), QString::fromUtf8(c.value));
        // Drops the copied value, so the next case starts from the stored row in Browse and no
        // owner row is ever created for kNoOwner.
        click("sbcancel2");
    }
}

TEST_F(OwnerPageTest, TheSexDropDownWritesEveryChoiceAndKeepsItsTextAcrossUnits) {
    goToUnit(kWithOwner);
    EXPECT_EQ(page().DBEdit3->text(), "女");
    EXPECT_TRUE(page().ComboBoxsex1->currentText().isEmpty()) << "not loaded from the record";
    choose(page().ComboBoxsex1, "男");
    EXPECT_EQ(owner().mode(), Mode::Edit);
    EXPECT_EQ(page().DBEdit3->text(), "男");
    click("sbpost2");
    EXPECT_EQ(storedOwner("B004", kWithOwner), "男");

    // Another unit: the record's own value shows; the drop-down keeps its text, and choosing
    // the same item again writes it.
    goToUnit(kNoAddress);
    EXPECT_TRUE(page().DBEdit3->text().isEmpty());
    EXPECT_EQ(page().ComboBoxsex1->currentText(), "男");
    // Picking the item already shown changes no index, so a handler that waits for a change would
    // miss it. The write has to follow the act of choosing.
    choose(page().ComboBoxsex1, "男");
    EXPECT_EQ(owner().mode(), Mode::Edit);
    EXPECT_EQ(owner().text("B004"), "男");

    // Typing into the drop-down writes each change at once.
    focusOn(page().ComboBoxsex1);
    // Selecting the old text makes the typed character replace 男 instead of being added to it.
    page().ComboBoxsex1->lineEdit()->selectAll();
    type("女");
    EXPECT_EQ(owner().text("B004"), "女");
    EXPECT_EQ(page().DBEdit3->text(), "女");
    click("sbpost2");
    EXPECT_EQ(storedOwner("B004", kNoAddress), "女");
    // Leaving the drop-down afterwards is no new choice: the record stays stored.
    focusOn(page().DBEdit1);
    EXPECT_EQ(owner().mode(), Mode::Browse);
}

// A new 所有權人 on a unit holding credit: the office is asked first (before the store's
// transaction), and the credit moves in the store when the answer is Yes, stored from the page
// or with the unit.
TEST_F(OwnerPageTest, ANewOwnerOfAUnitHoldingCreditIsAskedWhetherItMoves) {
    const struct {
        const char* store;
        bool yes;
        // The name the 3,000 must stand under after the store. On No it stays with the former
        // owner although B002 already holds the new one.
        const char* creditOf;
    } cases[] = {{"sbpost2", true, "林美華"}, {"sbpost2", false, "王大明"}, {"sbpost1", true, "林美華"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.store) + (c.yes ? " yes" : " no"));
        // Earlier passes leave 林美華 stored, so the name is put back to make the typed one a real
        // change again.
        sql("update house2 set B002 = '王大明' where B001 = '" + kWithOwner + "'");
        billing::Payment p;
        p.amount = QStringLiteral("3000");
        p.date = QDate(2026, 1, 5);
        billing::payUnit(tdb.db(), kWithOwner, p, true);
        // The name was reset behind the window's back. Going to another unit and returning makes
        // the page read the owner row again.
        goToUnit(kNoOwner);
        goToUnit(kWithOwner);
        boxes.clear();
        boxes.answer({c.yes});
        // Pressing the unit's own store needs the unit list in Edit. The change typed on the page
        // is then stored together with the unit, and the question must still come exactly once.
        if (QLatin1String(c.store) == QLatin1String("sbpost1"))
            units().edit();
        focusOn(page().DBEdit1);
        page().DBEdit1->selectAll();
        type("林美華");
        click(c.store);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "本戶有預收款 3,000 元，轉給新所有權人 林美華？（否：留待退還原所有權人）");
        EXPECT_EQ(storedOwner("B002", kWithOwner), "林美華");
        const billing::CreditAccount credit = billing::creditOf(tdb.db(), kWithOwner);
        EXPECT_EQ(credit.balance(), 3000);
        EXPECT_EQ(credit.balanceOf(QString::fromUtf8(c.creditOf)), 3000);
        // Each call takes back the latest entry. After Yes there are two, the move and then the
        // payment beneath it; after No there is only the payment. Ending at 0 keeps the next pass
        // at exactly 3,000.
        billing::unpayUnit(tdb.db(), kWithOwner);  // the move, if any
        if (c.yes)
            billing::unpayUnit(tdb.db(), kWithOwner);  // then the prepayment
        EXPECT_EQ(billing::creditOf(tdb.db(), kWithOwner).balance(), 0);
    }
}

}  // namespace
}  // namespace house_test
