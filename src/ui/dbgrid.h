#pragma once
// A grid bound to a list (engine::Dataset), with the conventions the operators know:
//
// - column titles and widths from the field definitions, a current-row indicator, resizable
//   columns; per-column pick lists (editable drop-downs of 15 rows), read-only columns and
//   ellipsis buttons that report their column through editButtonClicked;
// - the cell editor is always shown, or opens on the first keystroke (setAlwaysShowEditor);
//   typing into a cell of a browsing list makes an edit request on the list;
// - Tab and Shift+Tab move between cells; moving to another row stores a changed row (the
//   list's before-post rules run and may refuse) or drops an unchanged new one;
// - Down on the last row and Tab out of the last cell of the last row start a new row at the
//   end; the Insert key starts a new row;
// - Escape undoes the typing in the cell, and with nothing typed cancels the row;
// - Ctrl+Delete deletes the row after a Yes/No question;
// - leaving the grid while an unchanged new row is open cancels it.
//
// Typed text is written into the row's field when the cell is left, before the row is stored
// by any button, and when the focus leaves the grid (the cell editor's field binding,
// fieldbinding.h). A value the list refuses (a non-number in an integer column) is reported and
// stays in the editor. A list that goes away unbinds the grid by itself.
//
// The grid's model holds only the rows on screen and a few more (datasetmodel.h): the vertical
// scroll bar ranges over the list's rows and moves that window, so a list of a million rows
// costs the grid a screenful. The current row stays where the list has it; scrolling does not
// move it, and a move of the list brings its row on screen.

#include "ui/listlink.h"

#include "engine/dataset.h"

#include <QStringList>
#include <QTableView>
#include <vector>

namespace ui {

class CellEditor;
class DatasetModel;

class DBGrid : public QTableView {
    Q_OBJECT

public:
    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    // Binds the grid to a list, showing the named fields in this order (all fields when the
    // list is empty). Column settings start afresh.
    void setDataset(engine::Dataset* list, const QStringList& fieldNames = {});
    engine::Dataset* dataset() const;
    DatasetModel* datasetModel() const { return model_; }

    // A read-only grid browses only: no typing, no new rows, no deleting.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }
    // True (the default): the cell editor shows whenever the grid has the focus. False: it
    // opens once the operator starts typing in a cell (or presses F2 or Enter).
    void setAlwaysShowEditor(bool always);
    bool alwaysShowEditor() const { return alwaysShow_; }
    // Whole-row selection (read-only lists).
    void setRowSelect(bool rows);
    // Whether Ctrl+Delete asks before deleting (it does by default).
    void setConfirmDelete(bool confirm) { confirmDelete_ = confirm; }

    void setColumnReadOnly(int column, bool readOnly);
    bool isColumnReadOnly(int column) const;
    // An editable drop-down of these items (15 rows show); free text stays allowed.
    void setPickList(int column, const QStringList& items);
    // Adds one item at the end of a column's pick list (giving the column one when it has none),
    // without copying the list: windows that fill a list item by item stay linear.
    void addToPickList(int column, const QString& item);
    QStringList pickList(int column) const;
    // A small "..." button at the right end of the column's cells.
    void setEditButton(int column, bool shown);
    bool hasEditButton(int column) const;
    void setColumnTitle(int column, const QString& title);

    // The column of the current cell.
    int selectedColumn() const { return col_; }
    void setSelectedColumn(int column);

    // The cell editor while it is shown, else nullptr.
    CellEditor* cellEditor() const;

    // Saves the rows the grid shows as a CSV file for a spreadsheet (see engine/csv.h): the
    // column titles as shown, then every row, the columns in the order they are shown. The
    // context menu of every grid offers it ("另存為 CSV 檔…") and asks for the file.
    // A file that cannot be written is an engine::Error.
    void saveAsCsv(const QString& path) const;

signals:
    // The ellipsis button of the current cell was clicked (its column, counted from 0).
    void editButtonClicked(int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct ColumnSettings {
        bool readOnly = false;
        bool hasPickList = false;
        QStringList pickList;
        bool editButton = false;
    };

    // --- binding and display (dbgrid.cpp) ---
    ColumnSettings& settings(int column);
    const ColumnSettings* findSettings(int column) const;
    void applyColumnWidths();
    void applyRowHeight();
    // Shows the list's current row as the current cell; with `follow`, first brings the row on
    // screen (a move of the list), without it leaves the rows where the operator scrolled.
    void syncToList(bool follow = true);
    void onRowsRebuilt();

    // --- the rows on screen (dbgrid_rows.cpp) ---
    int rowHeight() const;
    // Rows the viewport shows whole (at least one).
    int fullRows() const;
    // Shows the list's rows from `top` on (kept within the list) and sets the scroll bar.
    void showRowsFrom(int top);
    // Moves the rows on screen as little as brings the list row on screen whole.
    void bringOnScreen(int row);
    void keepHeaderAtTop();
    void onRecordChanged();
    void onFieldChanged(int column);
    void onModeChanged(engine::Mode mode);
    void onFocusChanged(QWidget* old, QWidget* now);
    void leaveGrid();
    bool focusWithin() const;
    bool hasCurrentCell() const;

    // --- the cell editor (dbgrid.cpp) ---
    void showEditor();
    void hideEditor();
    void placeEditor(bool reload);
    void loadEditor(bool force);
    bool editorModified() const;
    bool editorShown() const;
    bool commitEditor(bool takeFocus = true);
    void revertEditor();
    void onEditorPicked();
    void onEllipsisClicked();

    // --- the CSV export (dbgrid_export.cpp) ---
    void saveAsCsvAsked();

    // --- keys and moves (dbgrid_keys.cpp) ---
    bool handleKey(QKeyEvent* event, bool fromEditor);
    bool handleTyping(QEvent* event, bool fromEditor);
    bool canEditCell(int column) const;
    bool canChangeRows() const;
    bool requestEdit();
    template <typename Op> bool onList(Op op);
    bool moveToRow(int row);
    void goColumn(int column);
    void rowUp();
    void rowDown();
    void pageBy(int rows);
    void tabForward();
    void tabBackward();
    void insertRow();
    void deleteRow();
    void escape();
    void enterKey();

    DatasetModel* model_;
    CellEditor* editor_;
    ListLink list_;
    bool refocus_ = true;  // a refused cell takes the focus back
    std::vector<ColumnSettings> columns_;
    int col_ = 0;
    bool readOnly_ = false;
    bool alwaysShow_ = true;
    bool confirmDelete_ = true;
    bool wantEditor_ = false;     // the editor should show (when there is a current cell)
    int editorRow_ = -1, editorCol_ = -1;  // the cell the editor was loaded from
    bool syncing_ = false;
    bool leaving_ = false;
    bool placing_ = false;
    bool widthsResolved_ = false;
    bool scrolling_ = false;   // the grid sets its own scroll bar: not the operator's scrolling
    bool windowing_ = false;   // the model's rows are being moved
    bool following_ = true;    // a current cell set now brings its row on screen
};

}  // namespace ui
