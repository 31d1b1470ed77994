/*
 * Builds a fixed-size dialog that edits one field of a dataset owned by the data module. The edit
 * field and the button row both work on that same dataset, dm_.house6, so a button acts on the row
 * the field shows. The close button and QDialog's own reject path meet in done(), which can refuse
 * to let the window go.
 */
#include "pickers/uname1.h"

#include "data/udatamodule1.h"
#include "ui/dbedit.h"
#include "ui/escapekey.h"
#include "ui/guard.h"
#include "ui/look.h"
#include "ui/pendingedits.h"
#include "ui/recordtoolbar.h"

#include <QLabel>
#include <QToolButton>

namespace pickers {

namespace {
constexpr int kButton = 40;
}

Thname1::Thname1(data::TDataModule1& dataModule, QWidget* parent) : QDialog(parent), dm_(dataModule) {
    setObjectName(QStringLiteral("hname1"));
    setWindowTitle(QStringLiteral("請輸入社區名稱"));
    ui::applyWorkWindowLook(this);
    setFixedSize(326, 112);

    Label1 = new QLabel(QStringLiteral("社區名稱"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(10, 8, 120, 16);

    DBEdit1 = new ui::DBEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setGeometry(10, 26, 306, 22);
    DBEdit1->bind(dm_.house6.get(), QStringLiteral("F001"));
    Label1->setBuddy(DBEdit1);

    using ui::RecordAction;
    buttons_ = new ui::RecordToolbar(*dm_.house6,
                                      {{RecordAction::Edit, QStringLiteral("sbedit")},
                                       {RecordAction::Post, QStringLiteral("sbpost")},
                                       {RecordAction::Cancel, QStringLiteral("sbcancel")},
                                       {RecordAction::Close, QStringLiteral("sbclose1")}},
                                     {}, kButton, this, ui::RecordToolbar::Rule::Anytime);
    // The width is 4 * 40 = 160, one kButton for each of the four actions above; adding an action
    // means raising the factor.
    buttons_->setGeometry(10, 60, 4 * kButton, kButton);
    sbclose1 = buttons_->button(RecordAction::Close);
    connect(sbclose1, &QToolButton::clicked, this, &Thname1::sbclose1Click);

    DBEdit1->setFocus(Qt::OtherFocusReason);
    ui::keepOpenOnEscape(this);
    ui::centreOnScreen(this);
}

void Thname1::sbclose1Click() { close(); }

void Thname1::done(int result) {
    // Returning before QDialog::done leaves the dialog visible, and QDialog then ignores the close
    // event.
    if (!ui::guarded(this, [this] { ui::writePendingEdits(*dm_.house6); }))
        return;
    QDialog::done(result);
}

}  // namespace pickers
