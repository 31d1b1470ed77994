#pragma once
// The building list window hname2 ("棟別設定"): the community's buildings (house7) in an
// editable one-column list under its own cursor, ten buttons along the top (new, edit, store,
// cancel, delete, first, prior, next, last, close) and the mode label. Closing it settles a
// pending row and hands every stored building, in table order, to the building pick list of
// the window that opened it.

#include "engine/signal.h"

#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QToolButton;

namespace data {
class TDataModule1;
}
namespace engine {
class Dataset;
}
namespace ui {
class DBGrid;
class RecordToolbar;
}

namespace pickers {

// The pick list the building list refills when it closes (the house window's building column).
class BuildingPickList {
public:
    virtual ~BuildingPickList() = default;
    virtual void clearBuildingPickList() = 0;
    virtual void addToBuildingPickList(const QString& building) = 0;
};

class Thname2 : public QDialog {
    Q_OBJECT

public:
    // Opens the window's own cursor on the building table (an engine::Error when it is missing).
    // `pickList` may be null: nothing is handed on then.
    Thname2(data::TDataModule1& dataModule, BuildingPickList* pickList, QWidget* parent = nullptr);

    void dhouse7StateChange();
    void SpeedButton10Click();
    // Hands the buildings to the pick list; false when storing the pending row failed (the
    // error has been shown and the window stays open with the row pending).
    bool FormClose();

    // Every close ends here (the close button, the close box).
    void done(int result) override;

    engine::Dataset& list() const { return *house7; }

private:
    std::unique_ptr<engine::Dataset> house7;
    BuildingPickList* pickList_;

    ui::DBGrid* DBGrid1 = nullptr;
    QLabel* Label1 = nullptr;
    // SpeedButton1 新增, SpeedButton2 修改, SpeedButton3 寫入, SpeedButton4 取消, SpeedButton5 刪除,
    // SpeedButton6 first, SpeedButton7 prior, SpeedButton8 next, SpeedButton9 last, SpeedButton10 close.
    ui::RecordToolbar* buttons_ = nullptr;
    engine::Subscription onState_;
};

}  // namespace pickers
