#include "pickers/uname1.h"

#include "data/udatamodule1.h"
#include "pickers/datasetactions.h"
#include "ui/dbedit.h"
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

    sbedit = ui::makeRecordButton(ui::RecordAction::Edit, QStringLiteral("sbedit"), kButton, this);
    sbpost = ui::makeRecordButton(ui::RecordAction::Post, QStringLiteral("sbpost"), kButton, this);
    sbcancel = ui::makeRecordButton(ui::RecordAction::Cancel, QStringLiteral("sbcancel"), kButton, this);
    sbclose1 = ui::makeRecordButton(ui::RecordAction::Close, QStringLiteral("sbclose1"), kButton, this);
    int x = 10;
    for (QToolButton* b : {sbedit, sbpost, sbcancel, sbclose1}) {
        b->move(x, 60);
        x += kButton;
    }

    actions_ = new DataSetActions(*dm_.house6, this);
    actions_->bind(sbedit, DataSetAction::Edit);
    actions_->bind(sbpost, DataSetAction::Post);
    actions_->bind(sbcancel, DataSetAction::Cancel);
    connect(sbclose1, &QToolButton::clicked, this, &Thname1::sbclose1Click);

    DBEdit1->setFocus(Qt::OtherFocusReason);
    ui::centreOnScreen(this);
}

Thname1::~Thname1() {
    // The table outlives the window: let go of it before the controls go.
    delete actions_;
    actions_ = nullptr;
    DBEdit1->bind(nullptr, {});
}

void Thname1::sbclose1Click() { close(); }

void Thname1::done(int result) {
    if (!ui::guarded(this, [this] { ui::writePendingEdits(*dm_.house6); }))
        return;
    QDialog::done(result);
}

}  // namespace pickers
