// The unit list's rules: what happens when units are moved through, started, edited, stored
// and deleted, and how the four pages follow the current unit.

#include "house/uhouse1.h"
#include "house/ownerpage.h"

#include "data/handoff.h"
#include "data/udatamodule1.h"
#include "engine/database.h"
#include "engine/dataset.h"
#include "house/pagecontrol.h"
#include "house/timestampkey.h"
#include "ui/recordtoolbar.h"

#include <QMetaObject>
#include <utility>

namespace house {

void Thhouse1::Dhouse1StateChange() {
    toolbar1->showMode(house1->mode());
    setbutton1();
}

void Thhouse1::setbutton1() { toolbar1->setbutton(); }

void Thhouse1::Dhouse1DataChange() {
    updatePageControl();
    // Another unit (or none) is current: the pages show its rows. A value given to a field of
    // the same unit leaves the pages, and what is typed there, as they are.
    if (currentUnitKey() != pagesKey_)
        rereadPages();
    setbutton1();
}

void Thhouse1::house1BeforeLeave() { settlePages(); }

void Thhouse1::house1AskBeforePost() {
    // Text typed into a page and not yet left goes into its row now, before the unit's store
    // begins: the store then stores the pages with the unit (house1BeforePost), and a rollback
    // gives the pages back with that typing.
    for (engine::Dataset* list : {house2.get(), house3.get(), house4.get(), house5.get()})
        list->aboutToStore.notify();
    page1->askToMoveCredit();  // the owner page's question, before the transaction
}

void Thhouse1::settlePages() {
    const std::pair<engine::Dataset*, QWidget*> pages[] = {
        {house2.get(), TabSheet1}, {house3.get(), TabSheet2}, {house4.get(), TabSheet3}, {house5.get(), TabSheet4}};
    for (auto [list, sheet] : pages) {
        try {
            list->settle();
        } catch (...) {
            // The operator sees the page whose store was refused, with what was typed there.
            PageControl1->setCurrentWidget(sheet);
            throw;
        }
    }
}

// The pages can be used when there are units and the current one has its key: rows typed on
// a page for a unit still being entered would be stored without a link and seen nowhere.
void Thhouse1::updatePageControl() {
    PageControl1->setEnabled(house1->recordCount() > 0 && !currentUnitKey().isEmpty());
}

void Thhouse1::reread(engine::Dataset& list) { list.reopen(); }

void Thhouse1::rereadPages() {
    // In this order. The pages were settled when their unit was left; a page change still
    // pending here belongs to a unit that is gone (deleted), and goes with it.
    pagesKey_ = currentUnitKey();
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
    // A unit is never refused by its own rules; the pages' unstored changes are stored with it
    // (and a page's refusal stops the whole store). They go first: the unit's number is then
    // carried into parking rows as storage holds them.
    settlePages();
    if (house1->mode() == engine::Mode::Insert) {
        house1->setText(QStringLiteral("A001"), newUnitKey(db_));
        return;
    }
    carryNumberIntoParkingRows();
    releaseOldUnitNumber();
}

void Thhouse1::carryNumberIntoParkingRows() {
    // The rule-free cursor reads the unit's stored parking rows afresh; each row takes the
    // unit's number and is stored at once, with no rule of the parking page running. A store
    // that leaves the number as it was stored has nothing to carry (the parking page's own
    // rules give every row it writes the unit's number).
    const QString number = house1->text(QStringLiteral("A005"));
    if (number == house1->storedText(QStringLiteral("A005")))
        return;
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
    // Unstored page changes go first: they belong to rows that are being deleted, and a pending
    // page edit would otherwise be stored, or refused, by the first move below.
    for (engine::Dataset* list : {house2.get(), house3.get(), house4.get(), house5.get()})
        list->cancel();
    for (engine::Dataset* list : {house2.get(), house3.get(), house4.get(), house5.get()}) {
        if (list->isEmpty())
            continue;
        const int n = list->recordCount();  // what is stored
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
