/*
 * Ties the pool rules for parking-space numbers to the edits of the planning view: the constructor
 * sets hooks that forward to this window's methods, and these call the matching rule with its pool
 * and view. A delete takes two steps that share numberLeavingHolders_: the questions fill it
 * before the transaction begins, and the clean-up inside the transaction uses it up.
 */
#include "pools/uname3.h"

#include "engine/dataset.h"
#include "pools/poolrules.h"
#include "ui/recordtoolbar.h"

#include <QLabel>
#include <utility>

namespace pools {

Thname3::Thname3(data::TDataModule1& dm, QWidget* parent)
    : PlanningWindow(spaceNumberPool(), dm, QStringLiteral("車位編號規劃"), QSize(411, 526), QRect(0, 41, 300, 485),
                     parent) {
    setObjectName(QStringLiteral("hname3"));
    Label1 = new QLabel(QStringLiteral("瀏覽"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(308, 45, 60, 16);

    engine::Dataset::Hooks& hooks = house8().hooks;
    hooks.afterInsert = [this](engine::Dataset&) { house8AfterInsert(); };
    hooks.beforePost = [this](engine::Dataset&) { house8BeforePost(); };
    hooks.askBeforeDelete = [this](engine::Dataset&) { house8ConfirmDelete(); };
    hooks.beforeDelete = [this](engine::Dataset&) { house8BeforeDelete(); };
    stateChange_ = house8().modeChanged.connect([this](engine::Mode m) { Dhouse8StateChange(m); });
}

void Thname3::house8AfterInsert() { setNewRowIdle(pool_, house8()); }

void Thname3::house8BeforePost() { refuseEmptyNumber(pool_, house8()); }

void Thname3::house8ConfirmDelete() {
    // The first parking row anywhere in the parking table that holds the number.
    ParkingRowCleanup holders(*dm_.house5);
    numberLeavingHolders_ = confirmDelete(pool_, house8(), holders, this);
}

void Thname3::house8BeforeDelete() {
    // Emptying the field as it is read keeps one delete's answer from being applied to a later
    // one.
    const QString number = std::exchange(numberLeavingHolders_, QString());
    if (number.isEmpty())
        return;
    ParkingRowCleanup holders(*dm_.house5);
    holders.removeFromHolders(number);
}

void Thname3::Dhouse8StateChange(engine::Mode mode) { ui::showModeIn(Label1, mode); }

}  // namespace pools
