#include "ui/columnlistmodel.h"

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
    const int rows = view.isOpen() ? view.recordCount() : 0;
    values_ = QVector<QString>(rows);
    read_ = QBitArray(rows, false);
    endResetModel();
}

void ColumnListModel::fill(const QStringList& texts) {
    beginResetModel();
    view_.set(nullptr);
    field_ = -1;
    values_ = QVector<QString>(texts.begin(), texts.end());
    read_ = QBitArray(int(values_.size()), true);
    endResetModel();
}

int ColumnListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(values_.size()); }

QVariant ColumnListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= values_.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    if (!read_.testBit(index.row()))
        readFrom(index.row());
    return values_.at(index.row());
}

void ColumnListModel::readFrom(int row) const {
    // Read while Qt paints or completes: displayText never throws (a failed read shows empty
    // and is reported once at the event boundary).
    const engine::Dataset* view = view_.get();
    const int shown = view && view->isOpen() ? view->rowCount() : 0;
    for (int r = row; r < std::min(int(values_.size()), row + kBlock); ++r) {
        if (read_.testBit(r))
            continue;
        if (r < shown && field_ >= 0)
            values_[r] = view->displayText(r, field_);
        read_.setBit(r);
    }
}

}  // namespace ui
