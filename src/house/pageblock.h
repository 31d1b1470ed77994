#pragma once
// The building block of a page of the house window (owner, residents, fees, parking): the
// page's list restricted to the current unit, its record toolbar and mode label, and either a
// grid built from a column table (pick lists, read-only columns, "..." actions) or a form of
// captioned edit fields with small action buttons. A page is a small class of its own rules on
// top of it, in its own file, created by the house window once the lists are open:
//
//   class ResidentsPage : public PageBlock {
//   public:
//       ResidentsPage(Thhouse1& w) : PageBlock(*w.house3, w.TabSheet2, 3) {
//           addToolbar({New, Edit, Delete, Post, Cancel, First, Prior, Next, Last}, {4, 230});
//           addGrid("DBGridhouse3", {{.field = "C006", .readOnly = true, .ellipsis = [this] { C006Click(); }},
//                                    {.field = "C002"},
//                                    {.field = "C004", .pickList = QStringList{"男", "女"}}},
//                   {0, 0, 900, 226});
//           list().hooks.beforePost = [this](engine::Dataset&) { house3BeforePost(); };
//       }
//       void C006Click() { pickers::pickDate(sheet()); writeField("C006", ...); }
//       void house3BeforePost();
//   };
//
// The toolbar's buttons and label are named after the page's number (sbedit2 ... Label2) and
// follow the list by themselves (Dhouse2StateChange / Dhouse2DataChange: label, then enabling).
// Every "..." action and button action runs at the event boundary (errors shown, refusals quiet).
// The controls let go of the list by themselves when it goes away.

#include "ui/recordaction.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QToolButton;
class QWidget;

namespace engine {
class Database;
class Dataset;
}  // namespace engine
namespace ui {
class DBEdit;
class DBGrid;
class RecordToolbar;
}  // namespace ui

namespace house {

class PageBlock {
public:
    // A view of a detail table showing only the rows whose link field equals the unit's key
    // exactly (none while the unit has no key); storage is asked only for the rows that can pass.
    static std::unique_ptr<engine::Dataset> restrictedList(engine::Database& db, const QString& tableFile,
                                                           const QString& linkField,
                                                           std::function<QString()> unitKey);

    // One column of a page's grid.
    struct Column {
        QString field;
        std::optional<QStringList> pickList = {};  // an editable drop-down of these items
        bool readOnly = false;                     // never typed into
        std::function<void()> ellipsis = {};       // a "..." button in the cell that runs this rule
    };

    // `number` names the toolbar's buttons and label (2: sbedit2 ... Label2).
    PageBlock(engine::Dataset& list, QWidget* sheet, int number);
    virtual ~PageBlock();
    PageBlock(const PageBlock&) = delete;
    PageBlock& operator=(const PageBlock&) = delete;

    engine::Dataset& list() const { return list_; }
    QWidget* sheet() const { return sheet_; }
    int number() const { return number_; }
    ui::RecordToolbar* toolbar() const { return toolbar_; }
    ui::DBGrid* grid() const { return grid_; }

    // The edit request on the page's list, then the value into the field (what the date
    // buttons, copy buttons and pickers do).
    void writeField(const QString& field, const QString& value);

protected:
    // The record toolbar with these buttons (in the fixed order) and its mode label, 40-pixel
    // buttons starting at `at`.
    ui::RecordToolbar* addToolbar(const std::vector<ui::RecordAction>& actions, QPoint at);
    // The page's grid, with the columns in this order.
    ui::DBGrid* addGrid(const QString& objectName, std::vector<Column> columns, QRect geometry);
    // A captioned edit field of the form: the caption sits just above the field. A read-only
    // field is shown for rules to write and never takes the focus.
    ui::DBEdit* addField(const QString& caption, const QString& objectName, const QString& field, QRect geometry,
                         bool readOnly = false);
    // A small button of the form (a date or copy button) running its rule.
    QToolButton* addButton(const QString& objectName, const QString& caption, QRect geometry,
                           std::function<void()> action);

private:
    engine::Dataset& list_;
    QWidget* sheet_;
    int number_;
    ui::RecordToolbar* toolbar_ = nullptr;
    ui::DBGrid* grid_ = nullptr;
    std::vector<Column> columns_;
};

}  // namespace house
