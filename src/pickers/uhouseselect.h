#pragma once
// The unit picker hhouseselect ("戶號選擇"): the operator looks through all units, sorts them by
// any column, narrows them to one building, floor or unit number, and chooses one with "確定".
// Opened modally from the unit-number cell of the parking window (pickUnit).
//
// Its list is the data module's shared unit query qhouse1: each sort and each filter replaces
// that query's statement and reopens it; the statement left at closing stays until the next
// opening resets it to all units.
//
// - Header buttons BitBtn1 ... BitBtn9 over the column titles: the first click sorts that column
//   descending, the next ascending, and so on, each button on its own; a sort lists all units.
// - Filters ComboBox1 (building A003), ComboBox2 (floor A004), ComboBox3 (unit number A005):
//   every change of the text lists the units whose field equals the text exactly, the text
//   being data only (bound, never part of the statement). An empty text lists the units whose
//   field is empty. Filters do not combine with each other or with a sort.
// - "確定" (SpeedButton1) takes the current row's A005 and A001 and leaves the window open; the
//   close button (SpeedButton10) closes it and discards the choice; the close box keeps it.
// - Label2 counts all units at opening; Label1 counts the units listed, kept current by the data
//   module while the picker is open (UnitPickerFromParking is 1).

#include "data/udatamodule1.h"

#include <QDialog>
#include <QString>
#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace ui {
class DBGrid;
}

namespace pickers {

// A unit handed back by the picker: its number (A005) and key (A001); both empty when none was.
struct PickedUnit {
    QString number;
    QString key;
};

class Thhouseselect : public QDialog, public data::UnitCountLabel {
    Q_OBJECT

public:
    explicit Thhouseselect(data::TDataModule1& dm, QWidget* parent = nullptr);
    ~Thhouseselect() override;

    // What the window hands back when it closes (also left in PickedUnitNo / PickedUnitKey).
    PickedUnit picked() const { return picked_; }

    // The statements of the nine header buttons, in the order of the columns.
    static constexpr int kColumns = 9;
    static QString sortStatement(int column, bool ascending);
    // The floor filter's fixed list: b1, b2, 1 ... 50.
    static QStringList floorList();

    // --- handlers ---
    void FormActivate();
    void BitBtnClick(int column);  // BitBtn1Click ... BitBtn9Click, column 0 ... 8
    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox3Change();
    void SpeedButton1Click();
    void SpeedButton10Click();
    void FormClose();

    // data::UnitCountLabel: what the data module writes while the picker is open.
    void setLabel1Text(const QString& text) override;

    QComboBox* ComboBox1 = nullptr;  // 篩選棟別
    QComboBox* ComboBox2 = nullptr;  // 篩選樓層
    QComboBox* ComboBox3 = nullptr;  // 篩選戶號
    QToolButton* SpeedButton1 = nullptr;   // 確定
    QToolButton* SpeedButton10 = nullptr;  // close (picture only)
    QLabel* Label2 = nullptr;  // 全部N筆
    QLabel* Label1 = nullptr;  // 目前N筆
    ui::DBGrid* dbgridhouse1 = nullptr;
    std::array<QPushButton*, kColumns> BitBtn{};

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void buildControls();
    void placeHeaderButtons();
    // Closes the shared query, gives it a statement (and the compared text), reopens it.
    void reopen(const QString& statement, const QString& param = QString());
    void filterOn(const char* field, const QComboBox* box);
    // Refills a filter's list without running its change handler; its text stays. The list
    // is the texts given, or one field of every row a view lists (read as the list is used).
    static void refill(QComboBox* box, const QStringList& items);
    static void refill(QComboBox* box, engine::Dataset& view, const QString& field);

    data::TDataModule1& dm_;
    std::array<bool, kColumns> ascendingNext_{};  // true: the button's next click sorts ascending
    PickedUnit picked_;
    bool activated_ = false;
    bool closed_ = false;
};

// What the parking window's unit-number cell does with the picker: empties PickedUnitNo and
// PickedUnitKey, sets UnitPickerFromParking, opens a new picker modally over `parent`, waits
// until it closes, and gives back the unit it handed back (both empty when none was).
PickedUnit pickUnit(data::TDataModule1& dm, QWidget* parent);

}  // namespace pickers
