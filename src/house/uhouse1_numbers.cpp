// The unit number: handing it over from the unit-number picker, keeping the pool's statuses in
// step when a unit is edited, stored or released, planning the numbers, and what the pickers
// and the planning window reach of this window.

#include "house/uhouse1.h"

#include "data/handoff.h"
#include "data/udatamodule1.h"
#include "engine/dataset.h"
#include "pools/poolrules.h"
#include "pools/uname3select.h"
#include "pools/uname4.h"
#include "pools/uname4select.h"
#include "ui/guard.h"

namespace house {

void Thhouse1::hideNumberPickers() {
    if (pools::Thname4select* picker = pools::hname4select(); picker && picker->isVisible())
        picker->hide();
    if (pools::Thname3select* picker = pools::hname3select(); picker && picker->isVisible())
        picker->hide();
}

void Thhouse1::noteOldUnitNumber() { pools::noteOldNumber(pools::unitNumberPool(), *house1); }

void Thhouse1::releaseOldUnitNumber() { pools::releaseOnChange(pools::unitNumberPool(), dm_, *house1); }

void Thhouse1::commitUnitNumberMark() {
    if (pools::Thname4select* picker = pools::hname4select())
        picker->commitPendingMark(*house1);
}

// A unit edit that is cancelled after a number was picked for it: the number's pending mark
// goes too, so that the next stored unit cannot mark a number it never took.
void Thhouse1::house1AfterCancel() {
    if (pools::Thname4select* picker = pools::hname4select())
        picker->dropPendingMark();
}

void Thhouse1::dbgridhouse1EditButtonClick(int column) {
    if (column != kUnitNumberColumn)
        return;
    ui::guarded(this, [this] {
        if (pools::Thname4select* picker = pools::hname4select())
            picker->openFor({data::CallerCode::HouseUnitNumber, house1.get(), QStringLiteral("A005")}, this);
    });
}

void Thhouse1::BitBtn2Click() {
    ui::guarded(this, [this] {
        house1->cancel();
        auto hname4 = std::make_unique<pools::Thname4>(dm_, this, this);
        hname4->exec();
    });
}

void Thhouse1::BitBtn3Click() {
    ui::guarded(this, [this] { pools::releaseButton(pools::unitNumberPool(), dm_, *house1, this); });
}

engine::Dataset& Thhouse1::unitList() { return *house1; }

engine::Dataset& Thhouse1::parkingPageList() { return *house5; }

}  // namespace house
