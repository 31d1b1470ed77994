// The rows on screen: the grid's model holds a window of the list's rows (datasetmodel.h), and
// the vertical scroll bar ranges over the whole list and moves that window. Qt's table view
// would scroll within its model's rows itself; here it never does: its row header stays at the
// top of the window and its own settings of the vertical scroll bar are undone.
#include "ui/dbgrid.h"

#include "ui/celleditor.h"
#include "ui/datasetmodel.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

namespace ui {
namespace {

// Model rows kept below the last one on screen: small lists keep every row in the model.
constexpr int kRowsBeyondScreen = 64;

}  // namespace

int DBGrid::rowHeight() const { return std::max(1, verticalHeader()->defaultSectionSize()); }

int DBGrid::fullRows() const { return std::max(1, viewport()->height() / rowHeight()); }

void DBGrid::keepHeaderAtTop() {
    // The table view sets its row header's offset from the scroll bar when rows come and go.
    if (verticalHeader()->offset() != 0) {
        verticalHeader()->setOffset(0);
        viewport()->update();
    }
}

void DBGrid::showRowsFrom(int top) {
    if (windowing_)
        return;
    windowing_ = true;
    const int rows = model_->listRows();
    const int full = fullRows();
    top = std::clamp(top, 0, std::max(0, rows - full));
    model_->setWindow(top, full + kRowsBeyondScreen);
    keepHeaderAtTop();
    QScrollBar* bar = verticalScrollBar();
    scrolling_ = true;
    bar->setSingleStep(1);
    bar->setPageStep(full);
    bar->setRange(0, std::max(0, rows - full));
    bar->setValue(model_->top());
    scrolling_ = false;
    windowing_ = false;
}

void DBGrid::bringOnScreen(int row) {
    const int top = model_->top(), full = fullRows();
    if (row < top)
        showRowsFrom(row);
    else if (row >= top + full)
        showRowsFrom(row - full + 1);
}

void DBGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // Asked by Qt for a current cell the grid set while leaving the rows where they are.
    if (!following_ || !index.isValid())
        return;
    const int row = model_->listRow(index.row());
    bringOnScreen(row);
    const int shownAt = model_->modelRow(row);
    if (shownAt < 0)
        return;
    // Columns scroll as the table view scrolls them; rows it would scroll within the window.
    QScrollBar* bar = verticalScrollBar();
    const QSignalBlocker quiet(bar);
    const int value = bar->value();
    QTableView::scrollTo(model_->index(shownAt, index.column()), hint);
    bar->setValue(value);
    keepHeaderAtTop();
}

void DBGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, 0);
    if (dy != 0 && !scrolling_) {
        // The operator scrolled (the bar, the wheel, a drag): other rows show, the current row
        // stays. Typed text in a cell that scrolls out of the model's rows is written into the
        // row first, as leaving the cell does; refused, the rows go back to show it.
        const int top = verticalScrollBar()->value();
        const engine::Dataset* list = dataset();
        const int current = list && hasCurrentCell() ? list->currentRow() : -1;
        const bool leaves = current >= 0 && (current < top || current >= top + fullRows() + kRowsBeyondScreen);
        if (leaves && !commitEditor(false)) {
            showRowsFrom(model_->top());
        } else {
            showRowsFrom(top);
            syncToList(false);
        }
    }
    placeEditor(false);
}

void DBGrid::updateGeometries() {
    // The table view sets the scroll bar for the model's rows: what it sets is undone, silently,
    // and the header left at the top of the window; then the bar is set for the list.
    QScrollBar* bar = verticalScrollBar();
    {
        const QSignalBlocker quiet(bar);
        const int low = bar->minimum(), high = bar->maximum(), value = bar->value();
        bar->setValue(low);
        QTableView::updateGeometries();
        bar->setRange(low, high);
        bar->setValue(value);
    }
    keepHeaderAtTop();
    if (!windowing_ && model_->columnCount() > 0) {
        const int top = model_->top();
        showRowsFrom(top);
        if (model_->top() != top)
            syncToList(false);
    }
    placeEditor(false);
}

}  // namespace ui
