/*
 * Builds a column of labelled edit fields from the table's own definition and checks the whole row
 * before it is stored. The edits, the toolbar and the check in the post hook all work on one
 * dataset, which this class owns, while the widgets are children of the window passed in.
 */
#include "payments/channelfields.h"

#include "billing/channels.h"
#include "engine/database.h"
#include "engine/dataset.h"
#include "engine/error.h"
#include "ui/dbedit.h"
#include "ui/recordtoolbar.h"

#include <QLabel>

namespace payments {
namespace {

constexpr int kTop = 12, kRowHeight = 30, kEditHeight = 22;

}  // namespace

ChannelFields::ChannelFields(QWidget* window, engine::Database& db, int left, std::vector<ui::DBEdit*>& fields) {
    billing_channels_ = std::make_unique<engine::Dataset>(db, QStringLiteral("billing_channels"));
    billing_channels_->hooks.beforePost = [this](engine::Dataset&) { beforePost(); };
    billing_channels_->open();
    const engine::TableDef& def = billing_channels_->table();
    int y = kTop;
    auto* heading = new QLabel(QStringLiteral("虛擬帳號與超商代收"), window);
    heading->setGeometry(left, y, 330, kEditHeight);
    y += kRowHeight;
    // One line per field definition, so a column added to the table gets its edit without a change
    // here.
    for (int i = 0; i < def.fieldCount(); ++i, y += kRowHeight) {
        const engine::FieldDef& f = def.field(i);
        auto* label = new QLabel(f.label, window);
        label->setGeometry(left, y, 120, kEditHeight);
        auto* edit = new ui::DBEdit(window);
        edit->setObjectName(f.name);
        edit->setGeometry(left + 120, y, f.name == QLatin1String("va_check") ? 210 : 120, kEditHeight);
        edit->bind(billing_channels_.get(), f.name);
        edit->setAccessibleName(f.label);
        label->setBuddy(edit);
        fields.push_back(edit);
    }
    auto* hint = new QLabel(QStringLiteral("企業代號或代收項目空白時不使用該管道；\n檢查碼：none、mod11 或 weights=…;mod=…;digits=…"), window);
    hint->setGeometry(left, y, 330, 2 * kEditHeight);
    y += kRowHeight + kEditHeight;
    toolbar_ = new ui::RecordToolbar(*billing_channels_,
                                     {{ui::RecordAction::Edit, QStringLiteral("sbedit3")},
                                      {ui::RecordAction::Post, QStringLiteral("sbpost3")},
                                      {ui::RecordAction::Cancel, QStringLiteral("sbcancel3")}},
                                     QStringLiteral("Label3"), 40, window);
    toolbar_->setObjectName(QStringLiteral("toolbar3"));
    toolbar_->setGeometry(left, y + 6, 3 * 40 + 80, 40);
    // With n fields y is 94 + 30n at this point; the toolbar ends at y + 46, which leaves ten
    // pixels below it.
    height_ = y + 56;
}

ChannelFields::~ChannelFields() = default;

// Hands over every field's text, changed or not, so that checkChannels judges the row as a whole.
void ChannelFields::beforePost() {
    const engine::TableDef& def = billing_channels_->table();
    billing::SettingsRow row;
    for (int i = 0; i < def.fieldCount(); ++i)
        row.append({def.field(i).name, billing_channels_->text(i)});
    QString bad;
    // An empty answer lets the post go on; otherwise bad carries the setting at fault into the
    // refusal.
    if (const QString why = billing::checkChannels(def, row, &bad); !why.isEmpty())
        engine::refuse(why, QStringLiteral("輸入錯誤"), bad);
}

}  // namespace payments
