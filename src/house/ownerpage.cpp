/*
 * Lays out the owner form over the house2 list and attaches the rules for storing it. The controls
 * write through writeField into the list, and the list calls back through its hooks when a record
 * is started, about to be stored or stored. Values from the unit itself, its key, address and
 * postal code, are read from the window's house1 list at the moment they are needed. The hand-off
 * strings are shared with code outside the page, so the rules clear them when a record starts and
 * after it is stored.
 */
#include "house/ownerpage.h"

#include "data/handoff.h"
#include "engine/dataset.h"
#include "house/dropdownfield.h"
#include "house/inputcheck.h"
#include "house/uhouse1.h"
#include "pickers/pickdate.h"
#include "ui/dbedit.h"
#include "ui/pictures.h"

#include <QComboBox>
#include <QToolButton>

namespace house {

namespace {

// Three rows of fields, each under its caption; the toolbar below them.
constexpr int kRow1 = 22, kRow2 = 70, kRow3 = 118, kToolbarY = 156;
// Rows are 48 apart and fields 22 high, which leaves 26 for the caption of the next row. The third
// row ends at 140, 16 above the toolbar.
constexpr int kHeight = 22;
constexpr int kSmall = 22;  // the date and copy buttons, square beside their field

}  // namespace

OwnerPage::OwnerPage(Thhouse1& window) : PageBlock(*window.house2, window.TabSheet1, 2), window_(window) {
    auto field = [this](const char* caption, const char* name, const char* fieldName, QRect at, bool readOnly = false) {
        return addField(QString::fromUtf8(caption), QString::fromLatin1(name), QString::fromLatin1(fieldName), at,
                        readOnly);
    };
    // Row 1.
    DBEdit1 = field("所有權人", "DBEdit1", "B002", {8, kRow1, 120, kHeight});
    // Must exist before the drop-down, which takes its place and parent from it. The field is 30
    // wide and the drop-down 48, so it ends at 188, clear of the next field at 202.
    DBEdit3 = field("性別", "DBEdit3", "B004", {140, kRow1, 30, kHeight}, true);
    ComboBoxsex1 = addDropDownUnder(DBEdit3, QStringLiteral("ComboBoxsex1"), {QStringLiteral("男"), QStringLiteral("女")},
                                    &alive_, [this] { ComboBoxsex1Change(); });
    DBEdit2 = field("身份証字號", "DBEdit2", "B003", {202, kRow1, 100, kHeight});
    DBEdit4 = field("取得時間", "DBEdit4", "B005", {314, kRow1, 104, kHeight}, true);
    // Buttons stand 2 beyond their field: the date field ends at 314 + 104 = 418 and this starts
    // at 420. Changing a field's width means moving its button as well.
    sbdate1 = addButton(QStringLiteral("sbdate1"), QStringLiteral("選擇日期"), {420, kRow1, kSmall, kHeight},
                        [this] { sbdate1Click(); });
    sbdate1->setIcon(ui::datePicture(16));
    DBEdit5 = field("通行証號碼", "DBEdit5", "B006", {454, kRow1, 110, kHeight});
    // Row 2.
    DBEdit6 = field("聯絡電話", "DBEdit6", "B007", {8, kRow2, 120, kHeight});
    DBEdit7 = field("聯絡地址", "DBEdit7", "B008", {140, kRow2, 290, kHeight});
    sbcopy1 = addButton(QStringLiteral("sbcopy1"), QStringLiteral("複"), {432, kRow2, kSmall, kHeight},
                        [this] { sbcopy1Click(); });
    DBEdit8 = field("郵遞區號", "DBEdit8", "B009", {466, kRow2, 70, kHeight});
    sbcopy2 = addButton(QStringLiteral("sbcopy2"), QStringLiteral("複"), {538, kRow2, kSmall, kHeight},
                        [this] { sbcopy2Click(); });
    // Row 3.
    DBEdit9 = field("連絡人", "DBEdit9", "B010", {8, kRow3, 120, kHeight});
    DBEdit10 = field("連絡人電話", "DBEdit10", "B011", {140, kRow3, 120, kHeight});

    using enum ui::RecordAction;
    addToolbar({Edit, Post, Cancel}, {8, kToolbarY});

    // The question has a hook apart from beforePost, so that the operator is not asked while the
    // store's transaction is open.
    engine::Dataset::Hooks& h = list().hooks;
    h.beforeInsert = [this](engine::Dataset&) { house2BeforeInsert(); };
    h.askBeforePost = [this](engine::Dataset&) { house2AskBeforePost(); };
    h.beforePost = [this](engine::Dataset&) { house2BeforePost(); };
    h.afterPost = [this](engine::Dataset&) { house2AfterPost(); };
}

QWidget* OwnerPage::chainTabOrder(QWidget* previous) const {
    // Each widget is linked to the one before it, so this list is the Enter order. The read-only
    // DBEdit3 and DBEdit4 are left out, and the drop-down, as the last, is what the next page
    // chains from.
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit1, DBEdit2, DBEdit5, DBEdit6, DBEdit7, DBEdit8, DBEdit9,
                                                      DBEdit10, ComboBoxsex1}) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
    return previous;
}

// --- the owner list --------------------------------------------------------------------------

void OwnerPage::house2BeforeInsert() {
    // A reference to the shared hand-off, not a copy: values left by an earlier record or pick are
    // emptied for everyone who reads them.
    data::HandOff& h = data::handOff();
    h.KeyBeforeEdit.clear();
    h.PickedNumber.clear();
    h.clearPickedDates();
}

void OwnerPage::house2BeforePost() {
    // Comes first because it refuses by throwing: a bad number stops the store before the key is
    // set or any credit is moved.
    requireIdNumber(list(), QStringLiteral("B003"));
    // Only a new record takes the unit's key; an edited one keeps the B001 it was stored with.
    if (list().mode() == engine::Mode::Insert)
        list().setText(QStringLiteral("B001"), window_.house1->text(QStringLiteral("A001")));
    moveCreditIfAsked();
}

void OwnerPage::house2AfterPost() { data::handOff().KeyBeforeEdit.clear(); }

// --- the controls ----------------------------------------------------------------------------

void OwnerPage::ComboBoxsex1Change() { writeField(QStringLiteral("B004"), ComboBoxsex1->currentText()); }

void OwnerPage::sbdate1Click() {
    // The date is taken before the edit request: starting a new owner record empties the
    // picked-date strings.
    const pickers::PickedDate picked = pickers::pickDate(sheet());
    writeField(QStringLiteral("B005"), picked.roc);
}

// The address is copied once, at the click, and replaces what the field held; a later change to
// A008 is not carried over by this page.
void OwnerPage::sbcopy1Click() {
    writeField(QStringLiteral("B008"), window_.house1->text(QStringLiteral("A008")));
}

void OwnerPage::sbcopy2Click() {
    writeField(QStringLiteral("B009"), window_.house1->text(QStringLiteral("A010")));
}

}  // namespace house
