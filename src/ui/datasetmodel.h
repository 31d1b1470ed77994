#pragma once
// A table model over one list (engine::Dataset): one row per shown row, one column per chosen
// field, titles from the field labels, numbers aligned right, and the row indicator (current
// row, row being edited, new row) in the vertical header. The list stays the one truth: the
// model only reads, and rebuilds whenever the list reports new rows.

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
    // The text a column shows for a row (the edit buffer for the row being edited).
    QString textAt(int row, int column) const;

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

    ListLink list_;
    QStringList names_;                 // requested fields; empty means all
    std::vector<int> fields_;           // table index of each column, once resolved
    std::vector<QString> titles_;       // title overrides, by column
    int rows_ = 0;                      // rows as last reported to the views
    int markedRow_ = -1;                // row whose indicator is drawn
    engine::Subscription onRows_, onData_, onMode_;
};

}  // namespace ui
