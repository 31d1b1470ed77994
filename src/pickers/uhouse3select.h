#pragma once
// The resident picker hhouse3select ("選擇住戶"): the operator takes a registered resident as the
// owner or the tenant of a parking space, and the resident's name and telephone go into the
// parking row being edited.
//
// Opening it (the one call a parking grid makes):
//
//   pickers::pickResident(dm, data::CallerCode::HouseParkingOwner, {*house5, unitKey}, this);
//
// sets PickerCaller to the code, creates the picker for that target, shows it modally and
// destroys it when it closes. The caller code says which residents are offered and which pair
// of fields "確定" fills in the target's current row:
//
//   code 4  house window, owner cell    the unit's residents  E005 name, E006 phone
//   code 5  house window, tenant cell   the unit's residents  E011 name, E012 phone
//   code 6  parking window, owner cell  every resident        E005, E006
//   code 7  parking window, tenant cell every resident        E011, E012
//
// For codes 4 and 5 the unit is the one whose key the target names (C001 equal to it, read from
// storage on the C001 index); a unit without a key offers nobody. For 6 and 7 the key is unused.
//
// "確定" makes an edit request on the target list (a browsing row enters edit mode with its
// rules; an empty list starts a new row), writes the current resident's C002 and C008 into the
// pair of fields (empty texts when nobody is offered), leaves the row being edited and closes.
// The close button and the close box write nothing; Escape does not close it.

#include "engine/signal.h"

#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;

namespace data {
class TDataModule1;
}
namespace engine {
class Dataset;
class Record;
}  // namespace engine
namespace ui {
class DBGrid;
}

namespace pickers {

// Where a chosen resident goes.
struct ResidentTarget {
    engine::Dataset& parkingList;  // its current row takes the name and the telephone
    QString unitKey;               // codes 4 and 5: the A001 of the unit whose residents are offered
};

class Thhouse3select : public QDialog {
    Q_OBJECT

public:
    // Reads the residents offered for the caller code. An engine::Error is thrown from here
    // when the resident table cannot be read.
    Thhouse3select(data::TDataModule1& dm, int callerCode, ResidentTarget target, QWidget* parent = nullptr);
    ~Thhouse3select() override;

    // The picker's own list of the offered residents; its current row is the one "確定" takes.
    engine::Dataset& house3() const { return *house3_; }

    // --- handlers ---
    bool house3FilterRecord(const engine::Record& row) const;
    void Dhouse3DataChange();
    void SpeedButton1Click();   // 確定
    void SpeedButton2Click();   // 住戶姓名尋找
    void SpeedButton3Click();   // 身份証字號尋找
    void SpeedButton10Click();  // close

    // The controls.
    QToolButton* SpeedButton1 = nullptr;   // 確定
    QToolButton* SpeedButton10 = nullptr;  // close (picture only)
    QLabel* Label1 = nullptr;              // 全部N筆: every resident
    QLabel* Label2 = nullptr;              // 目前N筆: the residents offered
    QToolButton* SpeedButton2 = nullptr;   // 住戶姓名尋找
    QToolButton* SpeedButton3 = nullptr;   // 身份証字號尋找
    QLineEdit* Edit1 = nullptr;            // the name searched for
    QLineEdit* Edit2 = nullptr;            // the ID number searched for
    ui::DBGrid* DBGrid1 = nullptr;

private:
    // The first offered resident whose field is exactly the text becomes current.
    void search(const QString& field, const QString& text);

    data::TDataModule1& dm_;
    int callerCode_;
    ResidentTarget target_;
    std::unique_ptr<engine::Dataset> house3_;
    int allResidents_ = 0;
    engine::Subscription onData_;
};

// What the owner and tenant cells of the parking grids call: PickerCaller := callerCode, then the
// picker for the target, modal, destroyed when it closes. True when a resident was written.
bool pickResident(data::TDataModule1& dm, int callerCode, ResidentTarget target, QWidget* parent);

}  // namespace pickers
