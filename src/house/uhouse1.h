#pragma once
// The house window hhouse1 ("房屋資料"): the register of the community's units. The unit list
// (all units) in a grid with its record toolbar; below it a page control whose four pages show
// the current unit's owner, residents, fee settings and parking rows; a header row reaching the
// community name, the building list, the unit-number planning window and the release of the
// current unit's number.
//
// The window's lists are opened on the database 大樓 when it is created and closed with it:
//   house1    all units
//   house2    the current unit's owner          (B001 = the unit's A001)
//   house3    the current unit's residents      (C001 = A001)
//   house4    the current unit's fee settings   (D001 = A001)
//   house5    the current unit's parking rows   (E001 = A001)
//   house5_1  parking rows with no rules of any kind, through which a stored unit's number
//             is carried into its parking rows (E004); it reads only that unit's rows
// A detail row belongs to a unit when its link equals the unit's key exactly; a unit without
// a key (one still being entered) has no detail rows.
//
// The pages follow the current unit: they are read again when another unit becomes current (a
// move, a new unit started or cancelled, a new unit stored under its key, a delete), not when a
// field of the same unit receives a value. A unit is never left with unstored page changes:
// moving to another unit or starting a new one stores them first, as a grid stores a changed
// row when it is left, and storing the unit stores them in its own transaction. A page store
// that is refused keeps the operator on the unit, with the page shown and its typing intact.
//
// The unit list's rules live in uhouse1_units.cpp, the unit-number hand-over and the pool
// clean-ups in uhouse1_numbers.cpp; this file's .cpp builds the window.

#include "engine/signal.h"
#include "pickers/uname2.h"
#include "pools/numberholder.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace data {
class TDataModule1;
}
namespace engine {
class Database;
class Dataset;
}  // namespace engine
namespace ui {
class DBGrid;
class RecordToolbar;
}  // namespace ui

namespace house {

class PageControl;
class OwnerPage;
class ResidentsPage;
class FeePage;
class ParkingPage;

class Thhouse1 : public QDialog, public pickers::BuildingPickList, public pools::HouseNumberLists {
    Q_OBJECT

public:
    // Opens the window's lists. A table that cannot be opened is an engine::Error thrown from
    // here: no window is created and the caller reports the error.
    explicit Thhouse1(data::TDataModule1& dataModule, QWidget* parent = nullptr);
    ~Thhouse1() override;

    data::TDataModule1& dataModule() const { return dm_; }

    // The unit grid's unit-number column (A005): read-only, its ellipsis button picks a number.
    static constexpr int kUnitNumberColumn = 4;

    // --- the window ---
    void FormCreate();
    void FormActivate();

    // --- the unit list (uhouse1_units.cpp) ---
    void Dhouse1StateChange();
    void Dhouse1DataChange();
    void house1BeforeLeave();
    void house1AskBeforePost();
    void house1BeforeInsert();
    void house1AfterInsert();
    void house1BeforeEdit();
    void house1BeforePost();
    void house1AfterPost();
    void house1AfterCancel();
    void house1AskBeforeDelete();  // uhouse1_delete.cpp
    void house1BeforeDelete();
    void house1DeleteError();
    void setbutton1();

    // --- the unit number and the header buttons (uhouse1_numbers.cpp, uhouse1.cpp) ---
    void dbgridhouse1EditButtonClick(int column);
    void BitBtn2Click();
    void BitBtn3Click();
    void sbname1Click();
    void sbname2Click();
    // 異動紀錄: the change log of the current unit and its rows.
    void BitBtnLogClick();

    // --- the building column's pick list (refilled by the building list window) ---
    void clearBuildingPickList() override;
    void addToBuildingPickList(const QString& building) override;
    QStringList buildingPickList() const;

    // --- what the unit-number planning window reaches ---
    engine::Dataset& unitList() override;
    engine::Dataset& parkingPageList() override;

    // The lists, named as the window's rules name them.
    std::unique_ptr<engine::Dataset> house1;
    std::unique_ptr<engine::Dataset> house2;
    std::unique_ptr<engine::Dataset> house3;
    std::unique_ptr<engine::Dataset> house4;
    std::unique_ptr<engine::Dataset> house5;
    std::unique_ptr<engine::Dataset> house5_1;

    // The pages, each its own rules on its list (parkingpage.h ...).
    std::unique_ptr<ParkingPage> parkingPage;

    // The controls.
    QToolButton* sbname1 = nullptr;     // 社區別儲存
    QToolButton* sbname2 = nullptr;     // 棟別管理
    QPushButton* BitBtn3 = nullptr;     // 閒置
    QPushButton* BitBtn2 = nullptr;     // 編號
    QPushButton* BitBtnLog = nullptr;   // 異動紀錄
    ui::DBGrid* dbgridhouse1 = nullptr;
    ui::RecordToolbar* toolbar1 = nullptr;  // sbinsert1 ... sbclose1 and Label1
    QLabel* Label1 = nullptr;
    PageControl* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;       // 所有權人資料
    QWidget* TabSheet2 = nullptr;       // 住戶資料
    QWidget* TabSheet3 = nullptr;       // 管理費設定
    QWidget* TabSheet4 = nullptr;       // 停車場管理

    // The pages' own rules (ownerpage.h, residentspage.h, feepage.h).
    std::unique_ptr<OwnerPage> page1;
    std::unique_ptr<ResidentsPage> page2;
    std::unique_ptr<FeePage> page3;

protected:
    void changeEvent(QEvent* event) override;

private:
    void openLists();
    void buildControls();
    void buildPages();
    // The key of the unit list's current record: what the four pages are restricted to.
    QString currentUnitKey() const;
    // Reads one of the page lists again from its first row, as closing and reopening it would.
    static void reread(engine::Dataset& list);
    // Writes the unit's number into every stored parking row of the unit (E004), through the
    // rule-free cursor.
    void carryNumberIntoParkingRows();
    void rereadPages();
    // Stores what the pages hold unstored (a changed row is stored, an untouched new one
    // dropped), page by page; a refused store shows its page and stops here.
    void settlePages();
    void updatePageControl();
    // Hides the two number pickers when they are shown (they are never destroyed).
    void hideNumberPickers();
    // The unit-number pool's rules as the unit list runs them (uhouse1_numbers.cpp).
    void noteOldUnitNumber();
    void releaseOldUnitNumber();
    void commitUnitNumberMark();

    data::TDataModule1& dm_;
    engine::Database& db_;
    engine::Subscription onState1_, onData1_;
    // An activation failed and was reported; later ones retry without a box until one succeeds.
    bool activationFailing_ = false;
    // The unit key the pages were last read for: they are read again only when it changes.
    QString pagesKey_;
};

}  // namespace house
