/*
 * Translates a list's three signals into Qt model signals: new rows go to rebuild(), data changes
 * to onDataChanged(), mode changes to onModeChanged(). Cell texts, the mode and the current row
 * are read from the list when a view asks, but rows_ is the count last told to the views and
 * changes only between a begin and an end call. Columns are resolved from the field names when the
 * list is bound, or at a later rebuild if the table is not known by then.
 */
#include "ui/datasetmodel.h"

#include "ui/pictures.h"

namespace ui {

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent), list_([this] { setDataset(nullptr); }) {}

DatasetModel::~DatasetModel() = default;

void DatasetModel::setDataset(engine::Dataset* list, const QStringList& fieldNames) {
    // The old list's signals are cut off first, so none can arrive during the reset; the new ones
    // are connected once the model is consistent again.
    onRows_.reset();
    onData_.reset();
    onMode_.reset();
    beginResetModel();
    list_.set(list);
    names_ = fieldNames;
    fields_.clear();
    // Title overrides belong to the old columns, so setTitle() has to be called after binding.
    titles_.clear();
    rows_ = 0;
    markedRow_ = -1;
    if (list_) {
        resolveFields();
        rows_ = list_->rowCount();
        markedRow_ = list_->currentRow();
    }
    endResetModel();
    if (!list_)
        return;
    onRows_ = list_->rowsChanged.connect([this] { rebuild(); });
    onData_ = list_->dataChanged.connect([this](int field) { onDataChanged(field); });
    onMode_ = list_->modeChanged.connect([this](engine::Mode m) { onModeChanged(m); });
}

void DatasetModel::resolveFields() {
    fields_.clear();
    if (!list_)
        return;
    try {
        const engine::TableDef& table = list_->table();
        if (names_.isEmpty()) {
            for (int i = 0; i < table.fieldCount(); ++i)
                fields_.push_back(i);
        } else {
            // Every name gets an entry, even one whose index comes back negative, so that column
            // numbers keep matching names_. Such a column shows empty cells, and title() falls
            // back to the requested name.
            for (const QString& name : names_)
                fields_.push_back(table.indexOf(name));
        }
    } catch (const engine::Error&) {
        // The table is not known yet (the list was never opened); resolved at the next rebuild.
        fields_.clear();
    }
}

void DatasetModel::rebuild() {
    // Sent before any row changes, on both paths below, so that listeners can tell the view's own
    // cell moves from the operator's.
    emit aboutToRebuild();
    if (!fields_.empty()) {
        // The columns stay: rows are taken away or added at the end and every row is shown
        // afresh. A reset would make the grid measure every column title again, which costs
        // more than reading a unit's rows.
        const int rows = list_ ? list_->rowCount() : 0;
        if (rows < rows_) {
            // Going from 10 rows to 7 removes rows 7 to 9. rows_ changes between begin and end
            // because views call rowCount() and expect the old count before and the new one after.
            beginRemoveRows(QModelIndex(), rows, rows_ - 1);
            rows_ = rows;
            endRemoveRows();
        } else if (rows > rows_) {
            // Going from 7 rows to 10 inserts rows 7 to 9.
            beginInsertRows(QModelIndex(), rows_, rows - 1);
            rows_ = rows;
            endInsertRows();
        }
        markedRow_ = list_ ? list_->currentRow() : -1;
        // There is at least one column on this path, so only an empty list has no valid corner
        // cells to report.
        if (rows_ > 0)
            emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
        emit markerChanged();
        emit rowsRebuilt();
        return;
    }
    // No columns are resolved yet and their number may change, which only a reset can tell the
    // views.
    beginResetModel();
    if (fields_.empty())
        resolveFields();
    rows_ = list_ ? list_->rowCount() : 0;
    markedRow_ = list_ ? list_->currentRow() : -1;
    endResetModel();
    emit rowsRebuilt();
}

void DatasetModel::onDataChanged(int field) {
    if (!list_)
        return;
    const int row = list_->currentRow();
    // A negative field means that the record as a whole changed, not a single value. All rows are
    // then shown afresh, and the marker is reported only if the current row is another one.
    if (field < 0) {
        const int old = markedRow_;
        markedRow_ = row;
        if (rows_ > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
        if (old != row)
            emit markerChanged();
        emit recordChanged();
        return;
    }
    const int column = columnOfField(field);
    // The list's current row can lie beyond the rows the views know of, so it is checked against
    // rows_.
    if (column >= 0 && row >= 0 && row < rows_)
        emit dataChanged(index(row, column), index(row, column));
    emit fieldChanged(column);
}

void DatasetModel::onModeChanged(engine::Mode mode) {
    // Nothing needs storing: headerData() reads the mode from the list when the views repaint.
    emit markerChanged();
    emit modeChanged(mode);
}

int DatasetModel::fieldOf(int column) const {
    // Before the fields are resolved, columnCount() may already be 4 from the names while fields_
    // is empty; every column then gives -1.
    if (column < 0 || column >= int(fields_.size()))
        return -1;
    return fields_[size_t(column)];
}

int DatasetModel::columnOfField(int field) const {
    // A field shown twice gives its leftmost column. A negative field could match an unresolved
    // column, so onDataChanged() deals with negatives before calling this.
    for (size_t c = 0; c < fields_.size(); ++c)
        if (fields_[c] == field)
            return int(c);
    return -1;
}

const engine::FieldDef* DatasetModel::fieldDef(int column) const {
    const int f = fieldOf(column);
    if (f < 0 || !list_)
        return nullptr;
    return &list_->table().field(f);
}

QString DatasetModel::textAt(int row, int column) const {
    const int f = fieldOf(column);
    // Checked against the list's own row count, not rows_, since the list may have lost rows that
    // the views have not been told about yet.
    if (!list_ || f < 0 || !list_->isOpen() || row < 0 || row >= list_->rowCount())
        return QString();
    // Asked while Qt paints or lays out: never throws (a failed read shows empty and is
    // reported at the event boundary).
    return list_->displayText(row, f);
}

void DatasetModel::setTitle(int column, const QString& title) {
    if (column < 0)
        return;
    if (size_t(column) >= titles_.size())
        titles_.resize(size_t(column) + 1);
    titles_[size_t(column)] = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QString DatasetModel::title(int column) const {
    // Tests for null, not for empty, so an override that is empty but not null gives a blank
    // title.
    if (column >= 0 && size_t(column) < titles_.size() && !titles_[size_t(column)].isNull())
        return titles_[size_t(column)];
    if (const engine::FieldDef* def = fieldDef(column))
        return def->label;
    if (column >= 0 && column < names_.size())
        return names_[column];
    return QString();
}

int DatasetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DatasetModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // With requested names the columns exist before the table is known; without them there are
    // none until the fields are resolved.
    return names_.isEmpty() ? int(fields_.size()) : int(names_.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return textAt(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        const engine::FieldDef* def = fieldDef(index.column());
        // While the field is not known the column is aligned left like text.
        const bool number = def && def->kind != engine::FieldKind::Text;
        return QVariant::fromValue(Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole)
            return title(section);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        return {};
    }
    // The picture follows the list's current row at the time of painting; rows the views have not
    // been told of get none.
    if (role == Qt::DecorationRole && list_ && section == list_->currentRow() && section < rows_) {
        switch (list_->mode()) {
        case engine::Mode::Browse: return rowMarkPicture(RowMark::Current);
        case engine::Mode::Edit: return rowMarkPicture(RowMark::Editing);
        case engine::Mode::Insert: return rowMarkPicture(RowMark::New);
        case engine::Mode::Inactive: return {};
        }
    }
    if (role == Qt::DisplayRole)
        return QString();
    return {};
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells are typed into through the grid's own cell editor, never through Qt's editing.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace ui
