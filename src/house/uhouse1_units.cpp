// The unit list's rules: what happens when units are moved through, started, edited, stored
// and deleted, and how the four pages follow the current unit.

#include "house/uhouse1.h"

#include "data/handoff.h"
#include "data/udatamodule1.h"
#include "engine/database.h"
#include "engine/dataset.h"
#include "house/pagecontrol.h"
#include "house/timestampkey.h"
#include "ui/recordtoolbar.h"

#include <QMetaObject>

namespace house {

void Thhouse1::Dhouse1StateChange() {
    toolbar1->showMode(house1->mode());
    setbutton1();
}

void Thhouse1::setbutton1() { toolbar1->setbutton(); }

void Thhouse1::Dhouse1DataChange() {
    updatePageControl();
    rereadPages();
    setbutton1();
}

// The pages can be used when there are units and the current one has its key: rows typed on
// a page for a unit still being entered would be stored without a link and seen nowhere.
void Thhouse1::updatePageControl() {
    PageControl1->setEnabled(house1->recordCount() > 0 && !currentUnitKey().isEmpty());
}

void Thhouse1::reread(engine::Dataset& list) {
    list.close();
    list.open();
}

void Thhouse1::rereadPages() {
    // In this order; a change not yet stored in a page is lost.
    reread(*house2);
    reread(*house3);
    reread(*house4);
    reread(*house5);
}

void Thhouse1::house1BeforeInsert() {
    data::HandOff& h = data::handOff();
    h.KeyBeforeEdit.clear();
    h.PickedNumber.clear();
    h.clearPickedDates();
}

void Thhouse1::house1AfterInsert() {
    // The community name as the community-name window holds it, stored or still being typed.
    house1->setText(QStringLiteral("A002"), dm_.house6->text(QStringLiteral("F001")));
}

void Thhouse1::house1BeforeEdit() { noteOldUnitNumber(); }

void Thhouse1::house1BeforePost() {
    // A unit is never refused.
    if (house1->mode() == engine::Mode::Insert) {
        house1->setText(QStringLiteral("A001"), newUnitKey(db_));
        return;
    }
    carryNumberIntoParkingRows();
    releaseOldUnitNumber();
}

void Thhouse1::carryNumberIntoParkingRows() {
    // The rule-free cursor reads the unit's stored parking rows afresh; each row takes the
    // unit's number and is stored at once, with no rule of the parking page running.
    const QString number = house1->text(QStringLiteral("A005"));
    engine::Dataset& rows = *house5_1;
    rows.refresh();
    if (currentUnitKey().isEmpty())
        return;
    rows.first();
    const int n = rows.rowCount();
    for (int i = 0; i < n; ++i) {
        rows.edit();
        rows.setText(QStringLiteral("E004"), number);
        rows.post();
        rows.next();
    }
}

void Thhouse1::house1AfterPost() {
    data::handOff().KeyBeforeEdit.clear();
    commitUnitNumberMark();
    reread(*house3);
    reread(*house5);
}

// A unit's deletion takes its owner, residents, fee settings and parking rows with it. The list
// stores the unit's delete and everything this rule deletes in one transaction: when any step
// fails, nothing is deleted, the pages are read again (house1DeleteError) and the error box
// says why.
void Thhouse1::house1BeforeDelete() {
    for (engine::Dataset* list : {house2.get(), house3.get(), house4.get(), house5.get()}) {
        if (list->isEmpty())
            continue;
        const int n = list->rowCount();
        list->first();
        for (int i = 0; i < n; ++i)
            list->remove();
    }
}

void Thhouse1::house1DeleteError() {
    // The pages' lists removed rows that storage still holds after the rollback.
    rereadPages();
}

}  // namespace house
