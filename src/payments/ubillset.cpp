/*
 * Builds a fixed-size form over two tables, the billing settings and what the papers say, and
 * leaves a third column to ChannelFields. Each of the two has its own dataset, edits bound to it
 * and a toolbar to edit, post or cancel. A drop-down writes to its dataset by field name after
 * asking for edit mode. Posting runs a beforePost hook that gathers the row as text and refuses it
 * if the billing rules object. The edits gather in fields_, which gives the tab order and serves
 * look-ups by name.
 */
#include "payments/ubillset.h"

#include "payments/channelfields.h"

#include "billing/papersettings.h"
#include "billing/settings.h"
#include "engine/database.h"
#include "engine/dataset.h"
#include "house/dropdownfield.h"
#include "ui/dbedit.h"
#include "ui/enterkey.h"
#include "ui/escapekey.h"
#include "ui/look.h"
#include "ui/recordtoolbar.h"

#include <QComboBox>
#include <QLabel>

namespace payments {
namespace {

// Positions are absolute pixels: rows lie 30 apart and controls are 22 high, which leaves 8
// between them.
constexpr int kLeft = 12, kTop = 12, kRowHeight = 30, kEditHeight = 22;

}  // namespace

Thbillset::Thbillset(engine::Session& session, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("hbillset"));
    setWindowTitle(QStringLiteral("收費設定"));
    engine::Database& db = session.database(engine::kMainAlias);
    // The schema is brought up to date before either dataset opens, since a database made earlier
    // may lack the billing tables.
    db.upgradeSchema();
    billing_settings = std::make_unique<engine::Dataset>(db, QStringLiteral("billing_settings"));
    billing_settings->hooks.beforePost = [this](engine::Dataset&) { billingSettingsBeforePost(); };
    billing_settings->open();

    ui::applyWorkWindowLook(this);
    const engine::TableDef& def = billing_settings->table();
    // Places a label and a bound edit for one table field. The height in `at` is ignored, hence
    // the zeros passed in. The label takes 150 pixels, so a field at x 12 has its edit at x 162.
    // The object name is the field's name, which field() searches for.
    auto addField = [&](int index, QRect at, const QString& caption) {
        auto* label = new QLabel(caption, this);
        label->setGeometry(at.x(), at.y(), 150, kEditHeight);
        auto* edit = new ui::DBEdit(this);
        edit->setObjectName(def.field(index).name);
        edit->setGeometry(at.x() + 150, at.y(), at.width(), kEditHeight);
        edit->bind(billing_settings.get(), def.field(index).name);
        // Named as its label (a kind's code field: the kind's name and 科目代號).
        edit->setAccessibleName(def.field(index).label);
        label->setBuddy(edit);
        fields_.push_back(edit);
        return edit;
    };
    // The reckoning: four settings, one a row; the due day and the rent from drop-downs.
    int y = kTop;
    ui::DBEdit* reckoning[4] = {};
    for (int i = 0; i < 4; ++i, y += kRowHeight)
        reckoning[i] = addField(i, {kLeft, y, 90, 0}, def.field(i).label);
    QStringList days;
    // The list stops at 28, a day every month has; 月底 covers the end of a month of any length.
    for (int d = 1; d <= 28; ++d)
        days << QString::number(d);
    days << QStringLiteral("月底");
    // Both drop-downs are placed by field position (2 and 3), but their handlers write due_day and
    // bill_rent by name, so the table's order and the names must agree. The edits are read-only so
    // that the value comes from the list.
    reckoning[2]->setReadOnly(true);
    ComboDueDay = house::addDropDownUnder(reckoning[2], QStringLiteral("ComboDueDay"), days, this,
                                          [this] { ComboDueDayChange(); });
    reckoning[3]->setReadOnly(true);
    ComboBillRent = house::addDropDownUnder(reckoning[3], QStringLiteral("ComboBillRent"),
                                            {QStringLiteral("是"), QStringLiteral("否")}, this,
                                            [this] { ComboBillRentChange(); });
    y += 6;
    // The income account of each kind of item: code, then name.
    auto* heading = new QLabel(QStringLiteral("收入科目　　　　　　　代號　　　　　　　名稱"), this);
    heading->setGeometry(kLeft, y, 440, kEditHeight);
    y += kRowHeight - 6;
    // From index 4 the fields are read in pairs: kind k has its code at 4 + 2k and its name at 5 +
    // 2k, so kind 1 uses 6 and 7. A field inserted among them would shift the pairs after it. The
    // name starts at x 242, 10 past the end of the code's edit.
    for (int k = 0; k < billing::kKinds; ++k, y += kRowHeight) {
        addField(4 + 2 * k, {kLeft, y, 70, 0}, billing::kindName(billing::Kind(k)));
        auto* name = new ui::DBEdit(this);
        const engine::FieldDef& f = def.field(5 + 2 * k);
        name->setObjectName(f.name);
        name->setGeometry(kLeft + 230, y, 200, kEditHeight);
        name->bind(billing_settings.get(), f.name);
        name->setAccessibleName(f.label);
        fields_.push_back(name);
    }
    // Following up arrears: the yearly interest rate of a claim and the days a demand gives.
    y += 6;
    // These two are found by name, so unlike the pairs above they may stand anywhere in the table.
    addField(def.require(u"interest_rate"), {kLeft, y, 90, 0}, def.field(def.require(u"interest_rate")).label);
    y += kRowHeight;
    addField(def.require(u"demand_days"), {kLeft, y, 90, 0}, def.field(def.require(u"demand_days")).label);
    y += kRowHeight;
    auto* followHint = new QLabel(QStringLiteral("欠費年利率：每年百分之幾，0 為不計利息；催告期限天數：1 到 365"), this);
    followHint->setGeometry(kLeft, y, 440, kEditHeight);
    y += kRowHeight;
    toolbar_ = new ui::RecordToolbar(*billing_settings,
                                     {{ui::RecordAction::Edit, QStringLiteral("sbedit1")},
                                      {ui::RecordAction::Post, QStringLiteral("sbpost1")},
                                      {ui::RecordAction::Cancel, QStringLiteral("sbcancel1")}},
                                     QStringLiteral("Label1"), 40, this);
    toolbar_->setObjectName(QStringLiteral("toolbar1"));
    toolbar_->setGeometry(kLeft, y + 6, 3 * 40 + 80, 40);
    // The first column's widest line ends at 452 and the paper edits end at 880, so the next
    // columns start at 470 and 900. Both are built before the size is fixed, because the window
    // takes the height of the tallest one. The 56 is a gap of 6, the toolbar's 40 and a margin of
    // 10.
    const int papersHeight = buildPaperFields(db, 470);
    channels_ = std::make_unique<ChannelFields>(this, db, 900, fields_);
    setFixedSize(1250, std::max({y + 56, papersHeight, channels_->height()}));

    // Tab follows the order in which the edits were appended, so fields_ must be complete by now.
    for (size_t i = 1; i < fields_.size(); ++i)
        setTabOrder(fields_[i - 1], fields_[i]);
    fields_.front()->setFocus(Qt::OtherFocusReason);
    ui::EnterKeyFilter::install(this);
    ui::keepOpenOnEscape(this);
    ui::centreOnScreen(this);
}

// Defined here because the header only forward-declares the types its unique_ptr members own, and
// deleting them needs the full types.
Thbillset::~Thbillset() = default;

// Edit mode is asked for before the text is set, so a choice from a drop-down can start an edit by
// itself. The row is not posted here; that is left to the toolbar.
void Thbillset::writeField(const QString& field, const QString& value) {
    billing_settings->editRequest();
    billing_settings->setText(field, value);
}

void Thbillset::ComboDueDayChange() { writeField(QStringLiteral("due_day"), ComboDueDay->currentText()); }

void Thbillset::ComboBillRentChange() { writeField(QStringLiteral("bill_rent"), ComboBillRent->currentText()); }

// Returns the first edit with that object name, or null if there is none, so a caller must check.
ui::DBEdit* Thbillset::field(const QString& name) const {
    for (ui::DBEdit* e : fields_)
        if (e->objectName() == name)
            return e;
    return nullptr;
}

int Thbillset::buildPaperFields(engine::Database& db, int left) {
    billing_papers = std::make_unique<engine::Dataset>(db, QStringLiteral("billing_papers"));
    billing_papers->hooks.beforePost = [this](engine::Dataset&) { billingPapersBeforePost(); };
    billing_papers->open();
    const engine::TableDef& def = billing_papers->table();
    int y = kTop;
    auto* heading = new QLabel(QStringLiteral("繳費通知單、催繳通知與收據"), this);
    heading->setGeometry(left, y, 400, kEditHeight);
    y += kRowHeight;
    ui::DBEdit* last = nullptr;
    // The rows follow the table's field order, and `last` ends on the final field. That field must
    // be receipt_printing, because the drop-down is attached to `last` while its handler writes
    // receipt_printing by name.
    for (int i = 0; i < def.fieldCount(); ++i, y += kRowHeight) {
        const engine::FieldDef& f = def.field(i);
        auto* label = new QLabel(f.label, this);
        label->setGeometry(left, y, 110, kEditHeight);
        auto* edit = new ui::DBEdit(this);
        edit->setObjectName(f.name);
        const bool number = f.name == QLatin1String("notice_days") || f.name == QLatin1String("receipt_printing");
        edit->setGeometry(left + 110, y, number ? 90 : 300, kEditHeight);
        edit->bind(billing_papers.get(), f.name);
        edit->setAccessibleName(f.label);
        label->setBuddy(edit);
        fields_.push_back(edit);
        last = edit;
    }
    // How a receipt prints is one of two words: a drop-down.
    last->setReadOnly(true);
    ComboReceiptPrinting = house::addDropDownUnder(last, QStringLiteral("ComboReceiptPrinting"),
                                                   {billing::kReceiptPreview, billing::kReceiptStraight}, this,
                                                   [this] { ComboReceiptPrintingChange(); });
    auto* hint = new QLabel(QStringLiteral("空白的項目不印；催繳期限天數：1 到 90"), this);
    hint->setGeometry(left, y, 400, kEditHeight);
    y += kRowHeight;
    toolbar2_ = new ui::RecordToolbar(*billing_papers,
                                      {{ui::RecordAction::Edit, QStringLiteral("sbedit2")},
                                       {ui::RecordAction::Post, QStringLiteral("sbpost2")},
                                       {ui::RecordAction::Cancel, QStringLiteral("sbcancel2")}},
                                      QStringLiteral("Label2"), 40, this);
    toolbar2_->setObjectName(QStringLiteral("toolbar2"));
    toolbar2_->setGeometry(left, y + 6, 3 * 40 + 80, 40);
    return y + 56;
}

void Thbillset::ComboReceiptPrintingChange() {
    billing_papers->editRequest();
    billing_papers->setText(QStringLiteral("receipt_printing"), ComboReceiptPrinting->currentText());
}

void Thbillset::billingPapersBeforePost() {
    const engine::TableDef& def = billing_papers->table();
    billing::SettingsRow row;
    for (int i = 0; i < def.fieldCount(); ++i)
        row.append({def.field(i).name, billing_papers->text(i)});
    // An empty reason means the row fits. Otherwise `bad` goes with the reason to refuse, as the
    // field concerned.
    QString bad;
    if (const QString why = billing::checkPaperSettings(def, row, &bad); !why.isEmpty())
        engine::refuse(why, QStringLiteral("輸入錯誤"), bad);
}

void Thbillset::billingSettingsBeforePost() {
    const engine::TableDef& def = billing_settings->table();
    QList<QPair<QString, QString>> row;
    // The row is copied first, so the last loop walks the copy while setText changes the dataset.
    // Fields whose stored form equals the typed text are not written again.
    for (int i = 0; i < def.fieldCount(); ++i)
        row.append({def.field(i).name, billing_settings->text(i)});
    QString bad;
    if (const QString why = billing::checkSettings(def, row, &bad); !why.isEmpty())
        engine::refuse(why, QStringLiteral("輸入錯誤"), bad);
    // Kept as the rules keep it (the rate "+60" as 60), and shown so once stored.
    for (const auto& [field, text] : row)
        if (const QString kept = billing::storedSetting(field, text); kept != text)
            billing_settings->setText(field, kept);
}

}  // namespace payments
