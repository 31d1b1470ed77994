#pragma once
// The rules that keep a pool's status words in step with the records that hold its numbers,
// for either pool (pool.h). The windows call them from their hooks and buttons:
//
//   planning window   after insert   setNewRowIdle        (Plan)
//                     before post    refuseEmptyNumber    (Plan)
//                     ask before delete  confirmDelete    (Delete: the questions, before the
//                     before delete  removeFromHolders     delete's transaction; then the clean-up)
//   picker            "確定"         pick                 (Pick: hand back, pending mark)
//   holding window    before edit    noteOldNumber
//                     before post    releaseOnChange      (only acts in edit mode)
//                     after post     commitPendingMark    (through the picker)
//                     after cancel   dropPendingMark      (through the picker)
//                     grid button    dropPendingMark, then the picker is shown
//                     "閒置" button  releaseButton
//
// The pending mark is the "使用中" that Pick leaves unstored in the picker's own view of the
// pool. It is stored only after the record that took the number is stored, and dropped when
// that record's edit is cancelled or the picker is shown again.
//
// Refusals throw engine::Refusal with their message, which the window's event boundary shows
// once whatever they interrupted has been rolled back; storage errors are engine::Error.
// Questions are asked before a store or delete begins, never inside its transaction.

#include "pools/pool.h"
#include "pools/numberholder.h"

#include <QString>

class QWidget;

namespace engine {
class Dataset;
}

namespace pools {

// --- planning ------------------------------------------------------------------------------

// A new pool row is idle before anything is typed.
void setNewRowIdle(const Pool& pool, engine::Dataset& planView);
// A pool row without a number is not stored: an engine::Refusal with the pool's message.
void refuseEmptyNumber(const Pool& pool, const engine::Dataset& planView);

// The records that may hold a number that is being deleted from its pool.
class HolderCleanup {
public:
    virtual ~HolderCleanup() = default;
    // Whether a record holds the number (the second question is asked only then).
    virtual bool holderFound(const QString& number) = 0;
    // Takes the number away from the records that hold it.
    virtual void removeFromHolders(const QString& number) = 0;
};

// Parking-space numbers: the first parking row, in table order, whose E003 is the number,
// looked for and emptied through the data module's view of all parking rows.
class ParkingRowCleanup : public HolderCleanup {
public:
    explicit ParkingRowCleanup(engine::Dataset& allParkingRows) : rows_(allParkingRows) {}
    bool holderFound(const QString& number) override;
    void removeFromHolders(const QString& number) override;

private:
    bool locate(const QString& number);
    engine::Dataset& rows_;
};

// Unit numbers: the parking rows on the house window's parking page whose E004 is the number,
// then the unit whose A005 is the number, each emptied through the house window's own lists so
// that its rules run. Without a house window nothing holds the number.
class HouseWindowCleanup : public HolderCleanup {
public:
    explicit HouseWindowCleanup(HouseNumberLists* house) : house_(house) {}
    bool holderFound(const QString& number) override;
    void removeFromHolders(const QString& number) override;

private:
    HouseNumberLists* house_;
};

// Before a pool row's delete begins: asks "確定刪除!" (No: engine::Abort, nothing changes); then,
// when a record holds the number, asks the pool's second question. Gives the number the
// holders are to lose inside the delete (HolderCleanup::removeFromHolders), or an empty text
// when they keep it.
QString confirmDelete(const Pool& pool, const engine::Dataset& planView, HolderCleanup& holders, QWidget* parent);

// --- picking -------------------------------------------------------------------------------

// Where a picked number goes, handed to the picker when a grid cell opens it: the caller code of
// the cell, the list whose current record takes the number and the field it fills.
struct PickTarget {
    int callerCode = 0;
    engine::Dataset* list = nullptr;
    QString field;
};

enum class PickResult {
    Refused,      // the number is in use: the message was shown, nothing changed
    HandedBack,   // written into the caller's record; the pending mark is set when it was idle
    NoCaller,     // the target is not one this pool serves, or its list is gone: nothing
                  // written, nothing marked
};

// "確定" in a picker on the current row of its view (see the header comment). The number goes
// to the target's list, after an edit request on it.
PickResult pick(const Pool& pool, engine::Dataset& pickerView, const PickTarget& target, QWidget* parent);

bool hasPendingMark(const engine::Dataset& pickerView);
// Drops the pending mark: the row keeps its stored status.
void dropPendingMark(engine::Dataset& pickerView);
// After a holding list stored a record (its current row): stores the pending mark when that
// record holds the marked number, and drops it otherwise, so that the store of a record that
// did not take the number never marks it.
void commitPendingMark(const Pool& pool, engine::Dataset& pickerView, const engine::Dataset& holder);

// --- holding records -----------------------------------------------------------------------

// A holding record enters edit mode: KeyBeforeEdit := its number (possibly empty).
void noteOldNumber(const Pool& pool, const engine::Dataset& holder);
// A holding record is about to be stored: in edit mode, when the number it held at the start
// of the edit (KeyBeforeEdit) is not empty and differs from the one it holds now, that old
// number is set idle. A number that is no longer in the pool is skipped.
void releaseOnChange(const Pool& pool, data::TDataModule1& dm, const engine::Dataset& holder);
// The "閒置" button of a holding window, on the current record: nothing when it holds no
// number; otherwise asks the pool's question and, on Yes, when the number is still in the pool,
// sets it idle and stores the record without it. True when the record was changed.
bool releaseButton(const Pool& pool, data::TDataModule1& dm, engine::Dataset& holder, QWidget* parent);

// Sets a number idle through the data module's view of the pool, read afresh. False when the
// pool has no row with exactly this number.
bool setIdle(const Pool& pool, data::TDataModule1& dm, const QString& number);

}  // namespace pools
