#pragma once
// The parking-space planning window hname3 ("車位編號規劃"): the operator lists the parking-space
// numbers of the community (house8). Opened modally from the "編號" button of the house
// window's parking page and of the parking window. Its mode label Label1 names the view's mode.

#include "pools/planningwindow.h"

#include "engine/signal.h"

class QLabel;

namespace pools {

class Thname3 : public PlanningWindow {
    Q_OBJECT

public:
    explicit Thname3(data::TDataModule1& dm, QWidget* parent = nullptr);

    engine::Dataset& house8() const { return poolView(); }

    void house8AfterInsert();
    void house8BeforePost();
    // The delete's questions, asked before its transaction begins; then, inside it, the
    // clean-up the answers asked for.
    void house8ConfirmDelete();
    void house8BeforeDelete();
    void Dhouse8StateChange(engine::Mode mode);

private:
    QLabel* Label1 = nullptr;
    engine::Subscription stateChange_;
};

}  // namespace pools
