#pragma once
// A table model over one list (engine::Dataset): one column per chosen field, titles from the
// field labels, numbers aligned right, and the row indicator (current row, row being edited,
// new row) in the vertical header. The list stays the one truth: the model only reads, and
// rebuilds whenever the list reports new rows.
//
// The model's rows are a window of the list's rows: from the list row top() on, as many as the
// grid shows (and a few more). A view keeps a header section per model row, so a list of a
// million rows costs its grid what a screenful does; the grid moves the window as it scrolls.
// Rows named by the list (textAt, listRow, modelRow) count from the list's first row.

#include "ui/listlink.h"

#include "engine/dataset.h"
#include "engine/signal.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace ui {

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit DatasetModel(QObject* parent = nullptr);
    ~DatasetModel() override;

    // Binds the model to a list, showing the named fields in this order (all fields of the
    // table when the list is empty). nullptr unbinds; a list that goes away unbinds itself.
    void setDataset(engine::Dataset* list, const QStringList& fieldNames = {});
    engine::Dataset* dataset() const { return list_.get(); }

    // Index of a column's field in the table, or -1 while the list's table is not known.
    int fieldOf(int column) const;
    // The column showing a field of the table, or -1.
    int columnOfField(int field) const;
    // The definition of a column's field, or nullptr while the table is not known.
    const engine::FieldDef* fieldDef(int column) const;
    // The text a column shows for a list row (the edit buffer for the row being edited).
    QString textAt(int row, int column) const;

    // The window: from list row `top` on, at most `rows` rows (fewer at the end of the list).
    // The top is kept within the list.
    void setWindow(int top, int rows);
    int top() const { return top_; }
    // The list's rows, as last reported to the views.
    int listRows() const { return rows_; }
    // The list row of a model row, and the model row of a list row (-1 outside the window).
    int listRow(int modelRow) const { return top_ + modelRow; }
    int modelRow(int listRow) const {
        const int m = listRow - top_;
        return m >= 0 && m < shown_ ? m : -1;
    }

    // Replaces a column's title (the field label otherwise).
    void setTitle(int column, const QString& title);
    QString title(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The rows are about to be rebuilt: a current cell the view moves meanwhile is not the
    // operator's move.
    void aboutToRebuild();
    // The rows were rebuilt (rows taken away or added at the end, every row shown afresh; a
    // model reset while the columns are not known yet).
    void rowsRebuilt();
    // The current row moved or was started, edited, stored, cancelled or deleted.
    void recordChanged();
    // The row indicator changed (another current row, or the mode it shows). Views repaint
    // their row titles; no header data signal is sent, since that makes a table view lay out
    // every row and column title again on each move.
    void markerChanged();
    // A field of the current row received a value (`column` is -1 when it is not shown).
    void fieldChanged(int column);
    // The list changed mode (after the indicator was updated).
    void modeChanged(engine::Mode mode);

private:
    void resolveFields();
    void rebuild();
    void onDataChanged(int field);
    void onModeChanged(engine::Mode mode);
    // Gives the views as many model rows as the window now holds (rows added or taken away at
    // its end) and shows every one of them afresh.
    void fitWindow();
    void dataChangedInWindow();

    ListLink list_;
    QStringList names_;                 // requested fields; empty means all
    std::vector<int> fields_;           // table index of each column, once resolved
    std::vector<QString> titles_;       // title overrides, by column
    int rows_ = 0;                      // list rows as last reported to the views
    int top_ = 0;                       // the list row of model row 0
    int capacity_ = 64;                 // model rows at most
    int shown_ = 0;                     // model rows as last reported to the views
    int markedRow_ = -1;                // row whose indicator is drawn
    engine::Subscription onRows_, onData_, onMode_;
};

}  // namespace ui
