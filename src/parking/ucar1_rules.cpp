// The parking window's rules: the list's hooks, the grid cells' "..." actions, and the two
// buttons above the grid.

#include "parking/ucar1.h"

#include "data/handoff.h"
#include "data/udatamodule1.h"
#include "engine/dataset.h"
#include "pickers/pickdate.h"
#include "pickers/uhouse3select.h"
#include "pickers/uhouseselect.h"
#include "pools/poolrules.h"
#include "pools/uname3.h"
#include "pools/uname3select.h"
#include "ui/guard.h"
#include "ui/recordtoolbar.h"

#include <QLabel>

namespace parking {

// --- the list --------------------------------------------------------------------------------

void Thcar1::dhouse5DataChange() {
    Label2->setText(QStringLiteral("全部") + QString::number(house5->recordCount()) + QStringLiteral("筆"));
    toolbar->setbutton();
}

void Thcar1::house5BeforeEdit() { pools::noteOldNumber(pools::spaceNumberPool(), *house5); }

// Only an edit releases: the old number goes idle when the row now holds another. Nothing else
// is checked or filled in; a new row keeps E001 and E004 as the pickers left them.
void Thcar1::house5BeforePost() { pools::releaseOnChange(pools::spaceNumberPool(), dm_, *house5); }

void Thcar1::house5AfterPost() {
    clearHandOffs();
    if (pools::Thname3select* picker = pools::hname3select())
        picker->commitPendingMark(*house5);
}

// A cancelled row takes no number: the picker's mark goes with it.
void Thcar1::house5AfterCancel() {
    clearHandOffs();
    if (pools::Thname3select* picker = pools::hname3select())
        picker->dropPendingMark();
}

// The deleted row's space number keeps its status.
void Thcar1::house5AfterDelete() { data::handOff().PickedNumber.clear(); }

// --- the grid cells --------------------------------------------------------------------------

void Thcar1::DBGridhouse5EditButtonClick(int column) {
    ui::guarded(this, [this, column] {
        switch (column) {
        case StartDate: pickStartDate(); break;
        case SpaceNumber: pickSpaceNumber(); break;
        case UnitNumber: pickUnit(); break;
        case Owner: pickResident(data::CallerCode::ParkingOwner); break;
        case Tenant: pickResident(data::CallerCode::ParkingTenant); break;
        default: break;
        }
    });
}

void Thcar1::writeField(const char* field, const QString& value) {
    house5->editRequest();
    house5->setText(QString::fromLatin1(field), value);
}

// The date in its ROC and Gregorian forms and its month. E016 is left alone: it is the row's
// second key, not a day of the month.
void Thcar1::pickStartDate() {
    const pickers::PickedDate d = pickers::pickDate(this);
    house5->editRequest();
    house5->setText(QStringLiteral("E002"), d.roc);
    house5->setText(QStringLiteral("E014"), d.gregorian);
    house5->setText(QStringLiteral("E015"), d.month);
}

// Shown without waiting: the picker writes the number into this window's current row.
void Thcar1::pickSpaceNumber() {
    if (pools::Thname3select* picker = pools::hname3select())
        picker->openFor({data::CallerCode::ParkingSpace, house5.get(), QStringLiteral("E003")}, this);
}

// The unit the picker handed back, or none: then the row loses its unit.
void Thcar1::pickUnit() {
    const pickers::PickedUnit unit = pickers::pickUnit(dm_, this);
    house5->editRequest();
    house5->setText(QStringLiteral("E004"), unit.number);
    house5->setText(QStringLiteral("E001"), unit.key);
}

// Every resident of the community is offered; the chosen one's name and phone go into this
// window's current row (E005/E006 for the owner, E011/E012 for the tenant).
void Thcar1::pickResident(int callerCode) { pickers::pickResident(dm_, callerCode, {*house5, QString()}, this); }

// --- the buttons above the grid --------------------------------------------------------------

// Numbering: an unstored change goes, the planning window opens, and the list is read again
// (deleting a number there may have emptied a row's E003).
void Thcar1::sbname3Click() {
    ui::guarded(this, [this] {
        house5->cancel();
        {
            pools::Thname3 hname3(dm_, this);
            hname3.exec();
        }
        house5->refresh();
    });
}

void Thcar1::BitBtn1Click() {
    ui::guarded(this, [this] { pools::releaseButton(pools::spaceNumberPool(), dm_, *house5, this); });
}

}  // namespace parking
