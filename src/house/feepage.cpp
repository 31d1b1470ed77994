/*
 * Builds the fee form over the house4 list and ties its rules to that list's hooks. The amount
 * fields are bound to the list directly, while the date button and the fee type drop-down ask for
 * edit mode first and then set their texts. Storing passes through beforePost, which gives a new
 * record its unit's key, and afterPost, which clears the key in the hand-off shared through
 * data::handOff().
 */
#include "house/feepage.h"

#include "data/handoff.h"
#include "engine/dataset.h"
#include "house/dropdownfield.h"
#include "house/uhouse1.h"
#include "pickers/pickdate.h"
#include "ui/dbedit.h"
#include "ui/pictures.h"

#include <QComboBox>
#include <QToolButton>

namespace house {

namespace {

// Captions take the 16 pixels above a field, so those of row 2 start at 54, below the end of row 1
// at 22 + 22 = 44.
constexpr int kRow1 = 22, kRow2 = 70, kToolbarY = 108;
constexpr int kHeight = 22;

}  // namespace

FeePage::FeePage(Thhouse1& window) : PageBlock(*window.house4, window.TabSheet3, 4), window_(window) {
    auto field = [this](const char* caption, const char* name, const char* fieldName, QRect at, bool readOnly = false) {
        return addField(QString::fromUtf8(caption), QString::fromLatin1(name), QString::fromLatin1(fieldName), at,
                        readOnly);
    };
    // Row 1.
    DBEdit11 = field("開繳時間", "DBEdit11", "D002", {8, kRow1, 104, kHeight}, true);
    sbdate2 = addButton(QStringLiteral("sbdate2"), QStringLiteral("選擇日期"), {114, kRow1, kHeight, kHeight},
                        [this] { sbdate2Click(); });
    sbdate2->setIcon(ui::datePicture(16));
    DBEdit12 = field("管理費型態", "DBEdit12", "D008", {150, kRow1, 72, kHeight}, true);
    // The drop-down is 72 + 18 = 90 wide, so its arrow shows from 222 to 240. With alive_ as
    // context the rule is disconnected when the page is destroyed.
    ComboBoxmanager1 = addDropDownUnder(DBEdit12, QStringLiteral("ComboBoxmanager1"),
                                        {QStringLiteral("面積(坪)"), QStringLiteral("每戶")},
                                        &alive_, [this] { ComboBoxmanager1Change(); });
    // Row 2.
    DBEdit13 = field("網路費用", "DBEdit13", "D009", {8, kRow2, 96, kHeight});
    DBEdit14 = field("有線電視費用", "DBEdit14", "D010", {116, kRow2, 96, kHeight});
    DBEdit15 = field("其它費用", "DBEdit15", "D011", {224, kRow2, 96, kHeight});

    using enum ui::RecordAction;
    addToolbar({Edit, Post, Cancel}, {8, kToolbarY});

    engine::Dataset::Hooks& h = list().hooks;
    h.beforeInsert = [this](engine::Dataset&) { house4BeforeInsert(); };
    h.beforePost = [this](engine::Dataset&) { house4BeforePost(); };
    h.afterPost = [this](engine::Dataset&) { house4AfterPost(); };
}

QWidget* FeePage::chainTabOrder(QWidget* previous) const {
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit13, DBEdit14, DBEdit15, ComboBoxmanager1}) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
    return previous;
}

// --- the fee list ----------------------------------------------------------------------------

void FeePage::house4BeforeInsert() {
    data::HandOff& h = data::handOff();
    h.KeyBeforeEdit.clear();
    h.PickedNumber.clear();
    h.clearPickedDates();
}

void FeePage::house4BeforePost() {
    // Only a new record gets the key, read from house1 at the moment of storing; an edited one
    // keeps its D001.
    if (list().mode() == engine::Mode::Insert)
        list().setText(QStringLiteral("D001"), window_.house1->text(QStringLiteral("A001")));
}

void FeePage::house4AfterPost() { data::handOff().KeyBeforeEdit.clear(); }

// --- the controls ----------------------------------------------------------------------------

void FeePage::sbdate2Click() {
    // The date is taken before the edit request: starting a new fee record empties the
    // picked-date strings.
    const pickers::PickedDate picked = pickers::pickDate(sheet());
    // One request covers the six writes below, so they all go into the same record.
    list().editRequest();
    list().setText(QStringLiteral("D002"), picked.roc);
    list().setText(QStringLiteral("D003"), picked.year);
    list().setText(QStringLiteral("D004"), picked.month);
    list().setText(QStringLiteral("D005"), picked.day);
    list().setText(QStringLiteral("D006"), picked.gregorian);
    // February 2024 gives 29, February 2023 gives 28.
    list().setText(QStringLiteral("D007"),
                   QString::number(pickers::daysInMonth(picked.year.toInt(), picked.month.toInt())));
}

// Typed text outside the two items is written as well.
void FeePage::ComboBoxmanager1Change() { writeField(QStringLiteral("D008"), ComboBoxmanager1->currentText()); }

}  // namespace house
