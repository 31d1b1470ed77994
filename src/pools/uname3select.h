#pragma once
// The space-number picker hname3select ("使用車位狀態"): the parking grids of the house
// window (caller code 1) and of the parking window (code 2) take a space number from it.
// Created hidden at start-up and kept for the whole run (pickerwindow.h).

#include "pools/pickerwindow.h"

namespace pools {

class Thname3select : public PickerWindow {
    Q_OBJECT

public:
    // Opens the picker's own view of house8 on 大樓; an engine::Error is thrown from here when
    // it cannot. The picker stays hidden until a holding window shows it.
    explicit Thname3select(data::TDataModule1& dm, QWidget* parent = nullptr);
    ~Thname3select() override;

    engine::Dataset& house8() const { return poolView(); }

    bool house8FilterRecord(const engine::Record& row);
    void dhouse8DataChange();
};

// The one space-number picker of the run, or nullptr while none exists.
Thname3select* hname3select();

}  // namespace pools
