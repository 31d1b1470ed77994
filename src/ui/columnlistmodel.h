#pragma once
// The values of one field of a view as a list, for a drop-down and its completion: every row the
// view lists when the list is filled, in the view's order. A value is read from the view only
// when the list first shows or searches that row (a block of rows at a time), so filling the
// list of a view of a hundred thousand rows reads nothing (in a combo box with a placeholder
// text); each value is read at most once.
//
// The list keeps the rows the view had when it was filled: the view is not to be re-read while
// the list is in use (a row the view no longer has shows empty). A view that goes away leaves
// the values read so far and empty texts for the others.

#include "ui/listlink.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QVector>

namespace ui {

class ColumnListModel : public QAbstractListModel {
public:
    explicit ColumnListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    // Lists the rows the view shows now; their values of `field` are read on first use.
    void fill(engine::Dataset& view, const QString& field);
    // Lists fixed texts.
    void fill(const QStringList& texts);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void refill(engine::Dataset* view, int field, int rows, QVector<QStringList> blocks);
    // The values of one block of rows, read from the view when the block is first wanted.
    const QStringList& block(int row) const;

    ListLink view_;
    int field_ = -1;
    int rows_ = 0;
    // kBlock values each, empty until read: filling a list of 100,000 rows allocates a slot per
    // block, not per row.
    mutable QVector<QStringList> blocks_;
};

}  // namespace ui
