#pragma once
// The unit-number picker hname4select ("選擇戶號"): the house window's unit grid (caller
// code 3) takes a unit number from it.
// Created hidden at start-up and kept for the whole run (pickerwindow.h).

#include "pools/pickerwindow.h"

namespace pools {

class Thname4select : public PickerWindow {
    Q_OBJECT

public:
    // Opens the picker's own view of house9 on 大樓; an engine::Error is thrown from here when
    // it cannot. The picker stays hidden until a holding window shows it.
    explicit Thname4select(data::TDataModule1& dm, QWidget* parent = nullptr);
    ~Thname4select() override;

    engine::Dataset& house9() const { return poolView(); }

    bool house9FilterRecord(const engine::Record& row);
    void dhouse9DataChange();
};

// The one unit-number picker of the run, or nullptr while none exists.
Thname4select* hname4select();

}  // namespace pools
