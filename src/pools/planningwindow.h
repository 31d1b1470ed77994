#pragma once
// What the two planning windows share: the window's own view of its pool, the ten buttons
// along the top (SpeedButton1 "新增" ... SpeedButton10 close) and the grid DBGrid1 with the
// number column editable and the status column read-only. The windows Thname4 (unit numbers)
// and Thname3 (parking-space numbers) attach the pool rules to the view.

#include "pools/pool.h"

#include <QDialog>
#include <QRect>
#include <QSize>
#include <memory>

namespace ui {
class DBGrid;
class RecordToolbar;
}  // namespace ui

namespace pools {

class PlanningWindow : public QDialog {
    Q_OBJECT

public:
    engine::Dataset& poolView() const { return *view_; }
    ui::RecordToolbar& buttons() const { return *buttons_; }

    // Activated: the view is closed and opened again, so that it shows the pool as stored.
    void FormActivate();
    // The close button.
    void SpeedButton10Click();

protected:
    // Opens the window's own view of the pool on 大樓; an engine::Error (a missing table) is
    // thrown from here and no window is made.
    PlanningWindow(const Pool& pool, data::TDataModule1& dm, const QString& caption, QSize clientSize,
                   QRect gridGeometry, QWidget* parent);
    void showEvent(QShowEvent* event) override;

    const Pool& pool_;
    data::TDataModule1& dm_;
    ui::DBGrid* DBGrid1 = nullptr;
    // The number whose holders lose it in the delete under way (the answers to its questions).
    QString numberLeavingHolders_;

private:
    std::unique_ptr<engine::Dataset> view_;
    ui::RecordToolbar* buttons_ = nullptr;
};

}  // namespace pools
