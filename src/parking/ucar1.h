#pragma once
// The parking window hcar1 ("停車場管理"): every parking row of the community in one grid,
// whatever unit it belongs to, with its record toolbar. Opened modally from the main menu.
//
// Its list house5 (all rows of the parking table, on 大樓) opens with the window and closes
// with it. A row takes its space number from the space-number picker (caller code 2), its
// using unit from the unit picker (E004 and E001), its owner and tenant from the resident
// picker (codes 6 and 7) and its start date from the date picker. The space-number pool is
// kept in step by the pool rules: the old number noted at the start of an edit, set idle when
// the stored row holds another, the picker's mark on the new one stored after the row.
//
// The list's rules and the grid cells' actions are in ucar1_rules.cpp.

#include "engine/signal.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;

namespace data {
class TDataModule1;
}
namespace engine {
class Dataset;
}
namespace ui {
class DBGrid;
class RecordToolbar;
}  // namespace ui

namespace parking {

class Thcar1 : public QDialog {
    Q_OBJECT

public:
    // Opens the window's list; a table that cannot be opened is an engine::Error thrown from
    // here and no window is created.
    explicit Thcar1(data::TDataModule1& dataModule, QWidget* parent = nullptr);
    ~Thcar1() override;

    // The grid's columns, in order.
    enum Column { StartDate, SpaceNumber, UnitNumber, Owner, OwnerPhone, SpaceType, Status,
                  Fee, Rent, Tenant, TenantPhone, Plate, ColumnCount };

    // --- the window ---
    void FormCreate();
    void FormActivate();
    // --- the list (ucar1_rules.cpp) ---
    void dhouse5DataChange();
    void house5BeforeEdit();
    void house5BeforePost();
    void house5AfterPost();
    void house5AfterCancel();
    void house5AfterDelete();
    // --- the grid and the buttons (ucar1_rules.cpp) ---
    void DBGridhouse5EditButtonClick(int column);
    void sbname3Click();
    void BitBtn1Click();

    std::unique_ptr<engine::Dataset> house5;

    QPushButton* BitBtn1 = nullptr;  // 閒置
    QPushButton* sbname3 = nullptr;  // 編號
    QLabel* Label2 = nullptr;        // 全部N筆
    ui::DBGrid* DBGridhouse5 = nullptr;
    ui::RecordToolbar* toolbar = nullptr;  // sbinsert ... sbclose
    QLabel* Label1 = nullptr;        // 新增 / 修改 / 瀏覽

protected:
    void changeEvent(QEvent* event) override;

private:
    void openList();
    void buildControls();
    // Empties KeyBeforeEdit, PickedNumber and the five picked-date strings.
    static void clearHandOffs();
    // The edit request on the list, then the value into the field.
    void writeField(const char* field, const QString& value);
    void pickStartDate();
    void pickSpaceNumber();
    void pickUnit();
    void pickResident(int callerCode);

    data::TDataModule1& dm_;
    engine::Subscription onData_;
};

}  // namespace parking
