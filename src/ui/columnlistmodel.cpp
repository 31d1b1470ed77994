#include "ui/columnlistmodel.h"

#include <algorithm>

namespace ui {
namespace {
// Rows read together when a row is first wanted: a drop-down shows about this many, and a
// completion walks on through the next ones.
constexpr int kBlock = 64;
}  // namespace

void ColumnListModel::fill(engine::Dataset& view, const QString& field) {
    const int rows = view.isOpen() ? view.recordCount() : 0;
    refill(&view, view.isOpen() ? view.table().require(field) : -1, rows, QVector<QStringList>((rows + kBlock - 1) / kBlock));
}

void ColumnListModel::fill(const QStringList& texts) {
    QVector<QStringList> blocks;
    for (int first = 0; first < texts.size(); first += kBlock)
        blocks.append(texts.mid(first, kBlock));
    refill(nullptr, -1, int(texts.size()), std::move(blocks));
}

void ColumnListModel::refill(engine::Dataset* view, int field, int rows, QVector<QStringList> blocks) {
    // Emptied, then the new rows inserted: a combo box selects its first row, and so reads it,
    // when its list is reset, but not when rows come into an empty list while it has a
    // placeholder text. So filling the list of a large view reads nothing.
    beginResetModel();
    view_.set(view);
    field_ = field;
    rows_ = 0;
    blocks_.clear();
    endResetModel();
    if (rows == 0)
        return;
    beginInsertRows(QModelIndex(), 0, rows - 1);
    rows_ = rows;
    blocks_ = std::move(blocks);
    endInsertRows();
}

int ColumnListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant ColumnListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return block(index.row()).at(index.row() % kBlock);
}

const QStringList& ColumnListModel::block(int row) const {
    QStringList& values = blocks_[row / kBlock];
    if (!values.isEmpty())
        return values;
    // Read while Qt paints or completes: displayText never throws (a failed read shows empty
    // and is reported once at the event boundary).
    const engine::Dataset* view = view_.get();
    const int shown = view && view->isOpen() ? view->rowCount() : 0;
    const int first = row - row % kBlock;
    const int last = std::min(rows_, first + kBlock);
    values.reserve(last - first);
    for (int r = first; r < last; ++r)
        values << (r < shown && field_ >= 0 ? view->displayText(r, field_) : QString());
    return values;
}

}  // namespace ui
