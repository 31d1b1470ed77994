#include "pickers/uname2.h"

#include "data/udatamodule1.h"
#include "engine/dataset.h"
#include "ui/dbgrid.h"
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

Thname2::Thname2(data::TDataModule1& dataModule, BuildingPickList* pickList, QWidget* parent)
    : QDialog(parent), pickList_(pickList) {
    setObjectName(QStringLiteral("hname2"));
    setWindowTitle(QStringLiteral("棟別設定"));

    // The window's own cursor, not the data module's: a row typed here is seen there only
    // once that view re-reads.
    house7 = std::make_unique<engine::Dataset>(dataModule.session().database(engine::kMainAlias),
                                               QStringLiteral("house7.db"));
    house7->open();

    ui::applyWorkWindowLook(this);
    setFixedSize(404, 318);

    buttons_ = new ui::RecordToolbar(*house7, ui::RecordToolbar::speedButtons(), {}, kButton, this,
                                     ui::RecordToolbar::Rule::Anytime);
    buttons_->setGeometry(2, 2, 10 * kButton, kButton);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(2, 46, 330, 270);
    DBGrid1->setDataset(house7.get(), {QStringLiteral("G001")});

    Label1 = new QLabel(QStringLiteral("瀏覽"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(340, 52, 60, 16);

    connect(buttons_->button(ui::RecordAction::Close), &QToolButton::clicked, this, &Thname2::SpeedButton10Click);

    onState_ = house7->modeChanged.connect([this](engine::Mode) { dhouse7StateChange(); });

    DBGrid1->setFocus(Qt::OtherFocusReason);
    ui::keepOpenOnEscape(this);
    ui::centreOnScreen(this);
}

void Thname2::dhouse7StateChange() { ui::showModeIn(Label1, house7->mode()); }

void Thname2::SpeedButton10Click() { close(); }

bool Thname2::FormClose() {
    // With no building stored, the pick list stays as it was and a first building still being
    // typed is not stored.
    if (house7->recordCount() == 0)
        return true;
    if (pickList_)
        pickList_->clearBuildingPickList();
    // A pending row is settled first: stored when typed into, dropped if not. Reading the rows
    // again puts a row started in the middle of the list in its place in table order.
    const bool settled = ui::guarded(this, [this] {
        ui::writePendingEdits(*house7);
        house7->refresh();
        house7->first();
    });
    if (!settled)
        return false;
    const int rows = house7->rowCount();
    for (int i = 0; i < rows; ++i) {
        if (pickList_)
            pickList_->addToBuildingPickList(house7->text(QStringLiteral("G001")));
        house7->next();
    }
    return true;
}

void Thname2::done(int result) {
    if (!FormClose())
        return;
    QDialog::done(result);
}

}  // namespace pickers
