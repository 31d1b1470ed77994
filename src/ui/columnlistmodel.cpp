#include "ui/columnlistmodel.h"

#include <algorithm>

namespace ui {
namespace {
// Rows read together when a row is first wanted: a drop-down shows about this many, and a
// completion walks on through the next ones.
constexpr int kBlock = 64;
}  // namespace

void ColumnListModel::fill(engine::Dataset& view, const QString& field) {
    beginResetModel();
    view_.set(&view);
    field_ = view.isOpen() ? view.table().require(field) : -1;
    rows_ = view.isOpen() ? view.recordCount() : 0;
    blocks_ = QVector<QStringList>((rows_ + kBlock - 1) / kBlock);
    endResetModel();
}

void ColumnListModel::fill(const QStringList& texts) {
    beginResetModel();
    view_.set(nullptr);
    field_ = -1;
    rows_ = int(texts.size());
    blocks_.clear();
    for (int first = 0; first < rows_; first += kBlock)
        blocks_.append(texts.mid(first, kBlock));
    endResetModel();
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
