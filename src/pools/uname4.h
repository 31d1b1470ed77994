#pragma once
// The unit-number planning window hname4 ("戶號編號規劃"): the operator lists the unit numbers
// of the community (house9). Opened modally from the house window's "編號" button, which hands
// over its lists so that deleting a number can take it away from the units that hold it.

#include "pools/planningwindow.h"

namespace pools {

class HouseNumberLists;

class Thname4 : public PlanningWindow {
    Q_OBJECT

public:
    // `house` is the open house window's lists (none: no unit or parking row is looked at
    // when a number is deleted).
    Thname4(data::TDataModule1& dm, HouseNumberLists* house, QWidget* parent = nullptr);

    engine::Dataset& house9() const { return poolView(); }

    void house9AfterInsert();
    void house9BeforePost();
    // The delete's questions, asked before its transaction begins; then, inside it, the
    // clean-up the answers asked for.
    void house9ConfirmDelete();
    void house9BeforeDelete();

private:
    HouseNumberLists* house_;
};

}  // namespace pools
