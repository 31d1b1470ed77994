#pragma once
// What the two number pickers share. A picker is created hidden at start-up and lives for the
// whole run: a holding window shows it without waiting (openFor), the operator picks a number
// with "確定" or closes it, and it hides again; it is never destroyed before the end.
//
// Its own view of the pool is filtered by the radio buttons 閒置 / 使用中 / 全部 (none selected
// at first: all rows); Label1 counts every row of the pool, Label2 the rows listed. Each
// showing selects 閒置 and reads the pool afresh, which also drops an unstored pending mark.
//
// The holding windows reach the picker of a pool through hname4select() / hname3select(), and
// hand it the target of the pick when they open it.

#include "pools/pool.h"
#include "pools/poolrules.h"
#include "ui/listlink.h"

#include "engine/record.h"
#include "engine/signal.h"

#include <QDialog>
#include <QSize>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;

namespace ui {
class DBGrid;
}

namespace pools {

class PickerWindow : public QDialog {
    Q_OBJECT

public:
    ~PickerWindow() override;

    const Pool& pool() const { return pool_; }
    engine::Dataset& poolView() const { return *view_; }

    // --- what the holding windows call --------------------------------------------------------
    // A grid cell's ellipsis button: drops a pending mark, sets PickerCaller, remembers where
    // the pick goes and shows the picker without waiting, above the caller's window (which stays
    // usable). A target list that goes away takes no pick.
    void openFor(const PickTarget& target, QWidget* caller);
    bool hasPendingMark() const;
    // After-cancel of a holding list, and before the picker is shown again.
    void dropPendingMark();
    // After-post of a holding list, on its stored record (see pools::commitPendingMark).
    void commitPendingMark(const engine::Dataset& holder);

    // --- handlers -----------------------------------------------------------------------------
    void FormActivate();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    // "確定": Pick on the current row, then hide.
    void SpeedButton1Click();
    // Close: hide, handing back nothing.
    void SpeedButton10Click();

protected:
    // Opens the picker's own view of the pool on 大樓, all rows listed.
    PickerWindow(const Pool& pool, data::TDataModule1& dm, const QString& caption, QSize clientSize,
                 QWidget* parent);
    // Installs the subclass's row filter and data-change handler, then opens the view.
    void openView(std::function<bool(const engine::Record&)> filterRecord, std::function<void()> dataChange);

    // The row filter: by the radio button selected, on the status with blanks trimmed.
    bool listsRow(const engine::Record& row);
    // Label2 := 目前 + rows listed + 筆.
    void showListedCount();

    void showEvent(QShowEvent* event) override;

    const Pool& pool_;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;  // 閒置
    QRadioButton* RadioButton2 = nullptr;  // 使用中
    QRadioButton* RadioButton3 = nullptr;  // 全部
    QLabel* Label1 = nullptr;              // 全部N筆
    QLabel* Label2 = nullptr;              // 目前N筆
    ui::DBGrid* DBGrid1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;   // 確定
    QToolButton* SpeedButton10 = nullptr;  // close

private:
    void reread();

    std::unique_ptr<engine::Dataset> view_;
    // The window's status callback, given to the view while 閒置 or 使用中 is selected.
    std::function<bool(const engine::Record&)> filterRecord_;
    engine::Subscription dataChange_;
    PickTarget target_;
    ui::ListLink targetList_;
    int statusIndex_ = -1;
};

}  // namespace pools
