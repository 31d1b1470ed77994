/*
 * Connects the unit-number planning view to the pool rules, with the house window's lists as the
 * place where a deleted number may still be held. The question step leaves its answer in
 * numberLeavingHolders_ for the clean-up step, each building its own HouseWindowCleanup over the
 * same lists.
 */
#include "pools/uname4.h"

#include "engine/dataset.h"
#include "pools/poolrules.h"

#include <utility>

namespace pools {

Thname4::Thname4(data::TDataModule1& dm, HouseNumberLists* house, QWidget* parent)
    : PlanningWindow(unitNumberPool(), dm, QStringLiteral("戶號編號規劃"), QSize(415, 238), QRect(0, 41, 415, 197),
                     parent),
      house_(house) {
    setObjectName(QStringLiteral("hname4"));
    engine::Dataset::Hooks& hooks = house9().hooks;
    hooks.afterInsert = [this](engine::Dataset&) { house9AfterInsert(); };
    hooks.beforePost = [this](engine::Dataset&) { house9BeforePost(); };
    hooks.askBeforeDelete = [this](engine::Dataset&) { house9ConfirmDelete(); };
    hooks.beforeDelete = [this](engine::Dataset&) { house9BeforeDelete(); };
}

void Thname4::house9AfterInsert() { setNewRowIdle(pool_, house9()); }

void Thname4::house9BeforePost() { refuseEmptyNumber(pool_, house9()); }

void Thname4::house9ConfirmDelete() {
    HouseWindowCleanup holders(house_);
    // A No throws engine::Abort from confirmDelete, so the assignment is not reached.
    numberLeavingHolders_ = confirmDelete(pool_, house9(), holders, this);
}

void Thname4::house9BeforeDelete() {
    const QString number = std::exchange(numberLeavingHolders_, QString());
    // Empty means the holders keep the number.
    if (number.isEmpty())
        return;
    HouseWindowCleanup holders(house_);
    holders.removeFromHolders(number);
}

}  // namespace pools
