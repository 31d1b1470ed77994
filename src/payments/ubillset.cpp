#include "payments/ubillset.h"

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

constexpr int kLeft = 12, kTop = 12, kRowHeight = 30, kEditHeight = 22;

}  // namespace

Thbillset::Thbillset(engine::Session& session, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("hbillset"));
    setWindowTitle(QStringLiteral("收費設定"));
    engine::Database& db = session.database(engine::kMainAlias);
    db.upgradeSchema();
    billing_settings = std::make_unique<engine::Dataset>(db, QStringLiteral("billing_settings"));
    billing_settings->hooks.beforePost = [this](engine::Dataset&) { billingSettingsBeforePost(); };
    billing_settings->open();

    ui::applyWorkWindowLook(this);
    const engine::TableDef& def = billing_settings->table();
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
    for (int d = 1; d <= 28; ++d)
        days << QString::number(d);
    days << QStringLiteral("月底");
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
    setFixedSize(460, y + 56);

    for (size_t i = 1; i < fields_.size(); ++i)
        setTabOrder(fields_[i - 1], fields_[i]);
    fields_.front()->setFocus(Qt::OtherFocusReason);
    ui::EnterKeyFilter::install(this);
    ui::keepOpenOnEscape(this);
    ui::centreOnScreen(this);
}

Thbillset::~Thbillset() = default;

void Thbillset::writeField(const QString& field, const QString& value) {
    billing_settings->editRequest();
    billing_settings->setText(field, value);
}

void Thbillset::ComboDueDayChange() { writeField(QStringLiteral("due_day"), ComboDueDay->currentText()); }

void Thbillset::ComboBillRentChange() { writeField(QStringLiteral("bill_rent"), ComboBillRent->currentText()); }

ui::DBEdit* Thbillset::field(const QString& name) const {
    for (ui::DBEdit* e : fields_)
        if (e->objectName() == name)
            return e;
    return nullptr;
}

void Thbillset::billingSettingsBeforePost() {
    const engine::TableDef& def = billing_settings->table();
    QList<QPair<QString, QString>> row;
    for (int i = 0; i < def.fieldCount(); ++i)
        row.append({def.field(i).name, billing_settings->text(i)});
    QString bad;
    if (const QString why = billing::checkSettings(def, row, &bad); !why.isEmpty())
        engine::refuse(why, QStringLiteral("輸入錯誤"), bad);
}

}  // namespace payments
