/*
 * Presents a window of a list's rows to Qt's views as a table, reading each cell from the list
 * when a view asks for it and keeping no cell texts itself. The list drives it through three
 * signals: rowsChanged leads to rebuild(), dataChanged to onDataChanged() and modeChanged to
 * onModeChanged(), which pass the news on as Qt model signals and the model's own. rowCount()
 * answers with shown_, so once the columns are known that count changes only between a begin and
 * an end call. Cell requests go from data() through listRow() to textAt(), turning a model row
 * into a list row on the way.
 */
#include "ui/datasetmodel.h"

#include "ui/pictures.h"

#include <algorithm>

namespace ui {

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent), list_([this] { setDataset(nullptr); }) {}

DatasetModel::~DatasetModel() = default;

// Rebinding also drops titles given through setTitle(), so those are set after it; the window's
// capacity is kept, while its top returns to row 0.
void DatasetModel::setDataset(engine::Dataset* list, const QStringList& fieldNames) {
    onRows_.reset();
    onData_.reset();
    onMode_.reset();
    beginResetModel();
    list_.set(list);
    names_ = fieldNames;
    fields_.clear();
    titles_.clear();
    rows_ = 0;
    top_ = 0;
    shown_ = 0;
    markedRow_ = -1;
    if (list_) {
        resolveFields();
        rows_ = list_->rowCount();
        shown_ = std::min(rows_, capacity_);
        markedRow_ = list_->currentRow();
    }
    endResetModel();
    if (!list_)
        return;
    // Connected only after the reset has ended, so a signal of the list finds fields, counts and
    // window already in step.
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
            // One entry per requested name, in order, so that a column number indexes names_ and
            // fields_ alike.
            for (const QString& name : names_)
                fields_.push_back(table.indexOf(name));
        }
    } catch (const engine::Error&) {
        // The table is not known yet (the list was never opened); resolved at the next rebuild.
        fields_.clear();
    }
}

void DatasetModel::rebuild() {
    emit aboutToRebuild();
    if (!fields_.empty()) {
        // The columns stay: rows are taken away or added at the end and every row is shown
        // afresh. A reset would make the grid measure every column title again, which costs
        // more than reading a unit's rows.
        rows_ = list_ ? list_->rowCount() : 0;
        // If the list shrinks from 100 rows to 40 while the window starts at 90, the top becomes
        // 39 and one row is shown; an empty list gives top 0.
        top_ = std::clamp(top_, 0, std::max(0, rows_ - 1));
        markedRow_ = list_ ? list_->currentRow() : -1;
        fitWindow();
        emit markerChanged();
        emit rowsRebuilt();
        return;
    }
    // Resolving the fields can change the number of columns, which row signals alone would not
    // tell the views, hence a full reset.
    beginResetModel();
    if (fields_.empty())
        resolveFields();
    rows_ = list_ ? list_->rowCount() : 0;
    top_ = 0;
    shown_ = std::min(rows_, capacity_);
    markedRow_ = list_ ? list_->currentRow() : -1;
    endResetModel();
    emit rowsRebuilt();
}

void DatasetModel::setWindow(int top, int rows) {
    top = std::clamp(top, 0, std::max(0, rows_ - 1));
    rows = std::max(1, rows);
    if (top == top_ && rows == capacity_)
        return;
    const bool moved = top != top_;
    top_ = top;
    capacity_ = rows;
    if (fields_.empty()) {
        // Before the columns are known the views have no rows to move.
        shown_ = std::min(capacity_, std::max(0, rows_ - top_));
        return;
    }
    // After a move the same model rows stand for other list rows, so their cells are announced
    // again even when their number stays the same, and the marker may sit on another row.
    fitWindow();
    if (moved)
        emit markerChanged();
}

// Rows come and go at the end only, whichever way the window moved; the closing dataChanged
// corrects what the remaining ones show. With 100 list rows, capacity 20 and top 90, ten rows fit,
// so model rows 10 to 19 are removed.
void DatasetModel::fitWindow() {
    const int shown = std::min(capacity_, std::max(0, rows_ - top_));
    if (shown < shown_) {
        beginRemoveRows(QModelIndex(), shown, shown_ - 1);
        shown_ = shown;
        endRemoveRows();
    } else if (shown > shown_) {
        beginInsertRows(QModelIndex(), shown_, shown - 1);
        shown_ = shown;
        endInsertRows();
    }
    dataChangedInWindow();
}

void DatasetModel::dataChangedInWindow() {
    if (shown_ > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(shown_ - 1, columnCount() - 1));
}

// A negative field stands for the record as a whole and refreshes the entire window; otherwise one
// cell is refreshed. fieldChanged goes out even when the current row lies outside the window or
// the field has no column.
void DatasetModel::onDataChanged(int field) {
    if (!list_)
        return;
    const int row = list_->currentRow();
    if (field < 0) {
        const int old = markedRow_;
        markedRow_ = row;
        dataChangedInWindow();
        if (old != row)
            emit markerChanged();
        emit recordChanged();
        return;
    }
    const int column = columnOfField(field);
    const int m = modelRow(row);
    if (column >= 0 && m >= 0)
        emit dataChanged(index(m, column), index(m, column));
    emit fieldChanged(column);
}

void DatasetModel::onModeChanged(engine::Mode mode) {
    emit markerChanged();
    emit modeChanged(mode);
}

int DatasetModel::fieldOf(int column) const {
    if (column < 0 || column >= int(fields_.size()))
        return -1;
    return fields_[size_t(column)];
}

// A field shown in several columns is found at the first of them.
int DatasetModel::columnOfField(int field) const {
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

// The row counts from the list's start and is checked against the list's present row count, not
// rows_, so a row already gone from the list gives an empty text.
QString DatasetModel::textAt(int row, int column) const {
    const int f = fieldOf(column);
    if (!list_ || f < 0 || !list_->isOpen() || row < 0 || row >= list_->rowCount())
        return QString();
    // Asked while Qt paints or lays out: never throws (a failed read shows empty and is
    // reported at the event boundary).
    return list_->displayText(row, f);
}

void DatasetModel::setTitle(int column, const QString& title) {
    if (column < 0)
        return;
    // Setting column 3 first makes four entries; the three null ones before it still fall back in
    // title().
    if (size_t(column) >= titles_.size())
        titles_.resize(size_t(column) + 1);
    titles_[size_t(column)] = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QString DatasetModel::title(int column) const {
    // Tested for null, not for empty: an override of "" leaves the heading blank instead of
    // bringing the label back.
    if (column >= 0 && size_t(column) < titles_.size() && !titles_[size_t(column)].isNull())
        return titles_[size_t(column)];
    if (const engine::FieldDef* def = fieldDef(column))
        return def->label;
    if (column >= 0 && column < names_.size())
        return names_[column];
    return QString();
}

int DatasetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

int DatasetModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // Requested names count as columns before the table is known, so the views can already show
    // headings for them.
    return names_.isEmpty() ? int(fields_.size()) : int(names_.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return textAt(listRow(index.row()), index.column());
    case Qt::TextAlignmentRole: {
        const engine::FieldDef* def = fieldDef(index.column());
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
    // The mark follows the list's own current row and mode at the time of painting, so a repaint
    // of the header is enough to move it.
    if (role == Qt::DecorationRole && list_ && section < shown_ && listRow(section) == list_->currentRow()) {
        switch (list_->mode()) {
        case engine::Mode::Browse: return rowMarkPicture(RowMark::Current);
        case engine::Mode::Edit: return rowMarkPicture(RowMark::Editing);
        case engine::Mode::Insert: return rowMarkPicture(RowMark::New);
        case engine::Mode::Inactive: return {};
        }
    }
    // Qt's default implementation would number the rows here; the marker column carries no text.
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
