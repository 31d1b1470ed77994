#include "pools/poolrules.h"

#include "data/handoff.h"
#include "engine/database.h"
#include "engine/dataset.h"
#include "ui/dialogs.h"
#include "ui/pendingedits.h"

namespace pools {
namespace {

const QString kE003 = QStringLiteral("E003");
const QString kE004 = QStringLiteral("E004");
const QString kA005 = QStringLiteral("A005");

bool hasCurrentRow(const engine::Dataset& view) { return view.isOpen() && !view.isEmpty(); }

// Writes one field of the current row of a view that no window shows (a shared view, the
// picker's view) and stores it. A failed store is dropped, so that the view is not left
// editing a row that the next re-read would try to store again.
void storeField(engine::Dataset& view, const QString& field, const QString& value) {
    try {
        view.edit();
        view.setText(field, value);
        view.post();
    } catch (...) {
        view.cancel();
        throw;
    }
}

// Reads a view afresh (opening it when it is closed).
void reread(engine::Dataset& view) {
    if (view.isOpen())
        view.refresh();
    else
        view.open();
}

// The first shown row whose field is exactly the text, without moving; -1 when none.
int rowWith(const engine::Dataset& list, const QString& field, const QString& text) {
    const int f = list.table().require(field);
    for (int row = 0; row < list.rowCount(); ++row)
        if (list.textAt(row, f) == text)
            return row;
    return -1;
}

}  // namespace

// --- planning ------------------------------------------------------------------------------

void setNewRowIdle(const Pool& pool, engine::Dataset& planView) { planView.setText(pool.statusField, kIdle); }

void refuseEmptyNumber(const Pool& pool, engine::Dataset& planView) {
    // Stored without leading and trailing blanks: a picked number is handed back trimmed and
    // released by exact text, so the two must agree.
    const QString number = planView.text(pool.numberField);
    if (number != number.trimmed())
        planView.setText(pool.numberField, number.trimmed());
    if (!planView.text(pool.numberField).isEmpty())
        return;
    engine::refuse(pool.emptyNumberText, kErrorCaption, pool.numberField);
}

QString confirmDelete(const Pool& pool, const engine::Dataset& planView, HolderCleanup& holders, QWidget* parent) {
    if (!ui::dialogs().question(parent, QStringLiteral("確定刪除!")))
        engine::abort();
    // The number as stored, not as being typed: that is the number the delete takes away.
    const QString number = planView.storedText(pool.numberField);
    // A row without a number is held by nobody: records with an empty field hold nothing.
    if (number.isEmpty())
        return QString();
    if (holders.holderFound(number) && ui::dialogs().question(parent, pool.removeHolderQuestion))
        return number;
    return QString();
}

bool ParkingRowCleanup::locate(const QString& number) {
    // The shared view was read at start-up: read it again so that rows stored since are seen
    // and the row is written back with its current values.
    reread(rows_);
    return rows_.locate(kE003, number);
}

bool ParkingRowCleanup::holderFound(const QString& number) { return locate(number); }

void ParkingRowCleanup::removeFromHolders(const QString& number) {
    if (locate(number))
        storeField(rows_, kE003, QString());
}

bool HouseWindowCleanup::holderFound(const QString& number) {
    if (!house_)
        return false;
    const engine::Dataset& parking = house_->parkingPageList();
    return parking.isOpen() && rowWith(parking, kE004, number) >= 0;
}

void HouseWindowCleanup::removeFromHolders(const QString& number) {
    if (!house_)
        return;
    // The parking page writes the unit's A005 into E004 whenever it stores a row, so a row of
    // a unit holding the number keeps it until the unit itself is stored without it (below);
    // the repetitions are bounded by the rows listed now.
    engine::Dataset& parking = house_->parkingPageList();
    const int listed = parking.isOpen() ? parking.rowCount() : 0;
    for (int i = 0; i < listed; ++i) {
        if (!parking.locate(kE004, number))
            break;
        parking.edit();
        parking.setText(kE004, QString());
        parking.post();
    }
    engine::Dataset& units = house_->unitList();
    if (units.isOpen() && units.locate(kA005, number)) {
        units.edit();
        units.setText(kA005, QString());
        units.post();
    }
}

// --- picking -------------------------------------------------------------------------------

PickResult pick(const Pool& pool, engine::Dataset& pickerView, const PickTarget& target, QWidget* parent) {
    // Only one number is pending at a time: an earlier mark that was never stored goes first.
    dropPendingMark(pickerView);
    const bool hasRow = hasCurrentRow(pickerView);
    const QString status = hasRow ? pickerView.text(pool.statusField) : QString();
    if (isInUse(status)) {
        ui::dialogs().message(parent, pool.inUseText, kErrorWindowCaption);
        return PickResult::Refused;
    }
    // A row whose status is neither word hands back an empty number.
    const bool idle = hasRow && isIdle(status);
    const QString number = idle ? pickerView.text(pool.numberField).trimmed() : QString();
    data::HandOff& h = data::handOff();
    h.PickedNumber = number;

    if (!target.list || !pool.serves(target.callerCode))
        return PickResult::NoCaller;
    // On an empty list the edit request starts a new record, whose before-insert rules empty
    // PickedNumber: the number written is the one picked, kept aside.
    target.list->editRequest();
    target.list->setText(target.field, number);
    // The mark waits, unstored, for the record that took the number to be stored. Only a
    // number that was actually handed back is marked.
    if (idle) {
        pickerView.edit();
        pickerView.setText(pool.statusField, kInUse);
    }
    return PickResult::HandedBack;
}

bool hasPendingMark(const engine::Dataset& pickerView) { return pickerView.mode() == engine::Mode::Edit; }

void dropPendingMark(engine::Dataset& pickerView) {
    if (hasPendingMark(pickerView))
        pickerView.cancel();
}

void commitPendingMark(const Pool& pool, engine::Dataset& pickerView, const engine::Dataset& holder) {
    if (!hasPendingMark(pickerView))
        return;
    const QString held = hasCurrentRow(holder) ? holder.text(pool.holdingField).trimmed() : QString();
    if (held.isEmpty() || held != pickerView.text(pool.numberField).trimmed()) {
        pickerView.cancel();
        return;
    }
    // The mark is one conditional update inside the holder's store: it writes only while the
    // number is still idle as read at the pick. When another workstation took the number since,
    // the holder's store is refused with the pool's message and rolled back with its rules.
    try {
        pickerView.post();
    } catch (const engine::Conflict&) {
        pickerView.cancel();
        engine::refuse(pool.inUseText, kErrorWindowCaption, pool.holdingField);
    } catch (...) {
        pickerView.cancel();
        throw;
    }
}

// --- holding records -----------------------------------------------------------------------

void noteOldNumber(const Pool& pool, const engine::Dataset& holder) {
    data::handOff().KeyBeforeEdit = holder.text(pool.holdingField);
}

void releaseOnChange(const Pool& pool, data::TDataModule1& dm, const engine::Dataset& holder) {
    if (holder.mode() != engine::Mode::Edit)
        return;
    // The number the record held when its edit began, as the list keeps it for this record:
    // KeyBeforeEdit is one value for every list and may belong to another record by now.
    const QString old = holder.storedText(pool.holdingField);
    if (old.isEmpty() || old == holder.text(pool.holdingField))
        return;
    setIdle(pool, dm, old);
}

bool releaseButton(const Pool& pool, data::TDataModule1& dm, engine::Dataset& holder, QWidget* parent) {
    // Text typed into the record and not yet written goes in first, outside any transaction:
    // writing it may refuse it with a message, and no message may be on screen while the
    // store's transaction is open.
    ui::writePendingEdits(holder);
    const QString number = hasCurrentRow(holder) ? holder.text(pool.holdingField) : QString();
    if (number.isEmpty())
        return false;
    if (!ui::dialogs().question(parent, pool.releaseQuestion))
        return false;
    // The number's status and the record letting it go are one transaction: a refused or
    // failing store of the record leaves the number in use, as the record still holds it.
    engine::Transaction tx(holder.database());
    if (!setIdle(pool, dm, number))
        return false;
    try {
        holder.editRequest();
        holder.setText(pool.holdingField, QString());
        holder.post();
    } catch (...) {
        holder.cancel();
        throw;
    }
    tx.commit();
    return true;
}

bool setIdle(const Pool& pool, data::TDataModule1& dm, const QString& number) {
    engine::Dataset& view = *(dm.*pool.sharedView);
    // Read afresh: a number planned, renamed or marked through another view since the last
    // read would otherwise be missed, or written back with stale values.
    reread(view);
    if (!view.locate(pool.numberField, number))
        return false;
    storeField(view, pool.statusField, kIdle);
    return true;
}

}  // namespace pools
