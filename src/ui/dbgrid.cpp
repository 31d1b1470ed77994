#include "ui/dbgrid.h"

#include "ui/celleditor.h"
#include "ui/datasetmodel.h"
#include "ui/fieldbinding.h"
#include "ui/guard.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace ui {
namespace {

// The row indicator column: a fixed width, so a move of the current row (which changes the
// marker of two rows) repaints two sections instead of measuring every row's title again.
class RowMarkerHeader final : public QHeaderView {
public:
    explicit RowMarkerHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {}
    QSize sizeHint() const override { return {width(), defaultSectionSize()}; }

protected:
    QSize sectionSizeFromContents(int) const override { return {width(), defaultSectionSize()}; }
};

}  // namespace

DBGrid::DBGrid(QWidget* parent)
    : QTableView(parent), model_(new DatasetModel(this)), editor_(nullptr), list_([this] { setDataset(nullptr); }) {
    setVerticalHeader(new RowMarkerHeader(this));
    setModel(model_);
    // Cells are typed into through our own editor, never through Qt's item editing.
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setMinimumSectionSize(8);
    verticalHeader()->setSectionsClickable(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setFixedWidth(16);
    setVerticalScrollMode(ScrollPerItem);
    applyRowHeight();

    editor_ = new CellEditor(viewport());
    editor_->hide();
    editor_->setKeyFilter(this);
    connect(editor_, &CellEditor::picked, this, &DBGrid::onEditorPicked);
    connect(editor_, &CellEditor::ellipsisClicked, this, &DBGrid::onEllipsisClicked);
    connect(editor_, &CellEditor::refused, this, [this] {
        // The typed text stays for the operator to correct.
        if (refocus_ && editorShown())
            editor_->keyTarget()->setFocus(Qt::OtherFocusReason);
    });

    // While the rows are rebuilt the view may move its current cell by itself (a row taken
    // away under it): that is no move of the list. onRowsRebuilt follows the list again.
    connect(model_, &DatasetModel::aboutToRebuild, this, [this] { syncing_ = true; });
    connect(model_, &DatasetModel::rowsRebuilt, this, &DBGrid::onRowsRebuilt);
    connect(model_, &DatasetModel::recordChanged, this, &DBGrid::onRecordChanged);
    connect(model_, &DatasetModel::markerChanged, verticalHeader()->viewport(), qOverload<>(&QWidget::update));
    connect(model_, &DatasetModel::fieldChanged, this, &DBGrid::onFieldChanged);
    connect(model_, &DatasetModel::modeChanged, this, &DBGrid::onModeChanged);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placeEditor(false); });
    connect(qApp, &QApplication::focusChanged, this, &DBGrid::onFocusChanged);
}

DBGrid::~DBGrid() {
    // Nothing of ours may run while the widget part is being torn down.
    disconnect(qApp, nullptr, this, nullptr);
    for (QWidget* w : editor_->keyWidgets())
        w->removeEventFilter(this);
    model_->setDataset(nullptr);
}

// --- binding -------------------------------------------------------------------------------

void DBGrid::setDataset(engine::Dataset* list, const QStringList& fieldNames) {
    wantEditor_ = false;
    placeEditor(false);
    list_.set(list);
    editor_->binding().bind(list, -1);
    columns_.clear();
    col_ = 0;
    editorRow_ = editorCol_ = -1;
    widthsResolved_ = false;
    model_->setDataset(list, fieldNames);
    columns_.resize(size_t(model_->columnCount()));
    applyColumnWidths();
    syncToList();
    if (alwaysShow_ && !readOnly_ && focusWithin()) {
        wantEditor_ = true;
        placeEditor(false);
    }
}

engine::Dataset* DBGrid::dataset() const { return model_->dataset(); }

void DBGrid::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    if (readOnly_) {
        wantEditor_ = false;
        placeEditor(false);
    }
}

void DBGrid::setAlwaysShowEditor(bool always) {
    alwaysShow_ = always;
    wantEditor_ = always && !readOnly_ && focusWithin();
    placeEditor(false);
}

void DBGrid::setRowSelect(bool rows) {
    setSelectionBehavior(rows ? SelectRows : SelectItems);
    syncToList();
}

DBGrid::ColumnSettings& DBGrid::settings(int column) {
    if (size_t(column) >= columns_.size())
        columns_.resize(size_t(column) + 1);
    return columns_[size_t(column)];
}

const DBGrid::ColumnSettings* DBGrid::findSettings(int column) const {
    if (column < 0 || size_t(column) >= columns_.size())
        return nullptr;
    return &columns_[size_t(column)];
}

void DBGrid::setColumnReadOnly(int column, bool readOnly) {
    settings(column).readOnly = readOnly;
    if (column == editorCol_) {
        editorCol_ = -1;  // set the editor up again
        placeEditor(false);
    }
}

bool DBGrid::isColumnReadOnly(int column) const {
    const ColumnSettings* s = findSettings(column);
    return s && s->readOnly;
}

void DBGrid::setPickList(int column, const QStringList& items) {
    ColumnSettings& s = settings(column);
    const bool had = s.hasPickList;
    s.hasPickList = true;
    s.pickList = items;
    if (column == editorCol_ && editorShown()) {
        if (had) {
            editor_->setPickList(items);
        } else {
            editorCol_ = -1;
            placeEditor(false);
        }
    }
}

void DBGrid::addToPickList(int column, const QString& item) {
    ColumnSettings& s = settings(column);
    if (!s.hasPickList) {
        setPickList(column, {item});
        return;
    }
    s.pickList << item;
    if (column == editorCol_ && editorShown())
        editor_->setPickList(s.pickList);
}

QStringList DBGrid::pickList(int column) const {
    const ColumnSettings* s = findSettings(column);
    return s ? s->pickList : QStringList();
}

void DBGrid::setEditButton(int column, bool shown) {
    settings(column).editButton = shown;
    if (column == editorCol_) {
        editorCol_ = -1;
        placeEditor(false);
    }
}

bool DBGrid::hasEditButton(int column) const {
    const ColumnSettings* s = findSettings(column);
    return s && s->editButton;
}

void DBGrid::setColumnTitle(int column, const QString& title) {
    model_->setTitle(column, title);
    applyColumnWidths();
}

void DBGrid::setSelectedColumn(int column) { goColumn(column); }

CellEditor* DBGrid::cellEditor() const { return editorShown() ? editor_ : nullptr; }

// --- display -------------------------------------------------------------------------------

void DBGrid::applyRowHeight() {
    const int h = fontMetrics().height() + 4;
    verticalHeader()->setMinimumSectionSize(h);
    verticalHeader()->setDefaultSectionSize(h);
}

void DBGrid::applyColumnWidths() {
    // A column holds its field's display width in digits, plus room for one capital letter
    // (an ID card number is a capital and nine digits), plus what the cell keeps clear on each
    // side of its text and the grid line; never narrower than its title.
    const QFontMetrics fm = fontMetrics();
    const int digit = fm.horizontalAdvance(QLatin1Char('0'));
    int capital = digit;
    for (char ch = 'A'; ch <= 'Z'; ++ch)
        capital = std::max(capital, fm.horizontalAdvance(QLatin1Char(ch)));
    const int padding = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
    bool all = true;
    for (int c = 0; c < model_->columnCount(); ++c) {
        const engine::FieldDef* def = model_->fieldDef(c);
        all = all && def;
        const int chars = def ? def->gridWidth() : 10;
        const int w = std::max(chars * digit + (capital - digit),
                               fm.horizontalAdvance(model_->title(c))) + padding;
        setColumnWidth(c, w);
    }
    widthsResolved_ = all;
}

bool DBGrid::hasCurrentCell() const {
    const engine::Dataset* list = dataset();
    if (!list || !list->isOpen() || model_->columnCount() == 0)
        return false;
    const int r = list->currentRow();
    return r >= 0 && r < model_->listRows();
}

bool DBGrid::focusWithin() const {
    const QWidget* f = QApplication::focusWidget();
    return f && (f == this || isAncestorOf(f));
}

void DBGrid::syncToList(bool follow) {
    syncing_ = true;
    const int row = hasCurrentCell() ? dataset()->currentRow() : -1;
    if (row >= 0 && follow)
        bringOnScreen(row);
    const int shownAt = row >= 0 ? model_->modelRow(row) : -1;
    if (shownAt >= 0) {
        col_ = std::clamp(col_, 0, model_->columnCount() - 1);
        QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect;
        if (selectionBehavior() == SelectRows)
            how |= QItemSelectionModel::Rows;
        const bool followed = std::exchange(following_, follow);
        selectionModel()->setCurrentIndex(model_->index(shownAt, col_), how);
        following_ = followed;
    } else {
        // No current row, or one scrolled away from the rows the model holds.
        selectionModel()->clear();
    }
    syncing_ = false;
    placeEditor(false);
}

void DBGrid::onRowsRebuilt() {
    if (size_t(model_->columnCount()) > columns_.size())
        columns_.resize(size_t(model_->columnCount()));
    if (!widthsResolved_)
        applyColumnWidths();
    editorRow_ = -1;  // the rows are new: load the editor again
    showRowsFrom(model_->top());
    syncToList();
}

void DBGrid::onRecordChanged() {
    syncToList();
    loadEditor(false);
}

void DBGrid::onFieldChanged(int column) {
    // The field of the open cell received a value: a rule's or a picker's write wins over text
    // typed into the cell and not yet written, so the row stores what the cell then shows.
    if (column >= 0 && column == editorCol_ && dataset() && editorRow_ == dataset()->currentRow())
        loadEditor(true);
}

void DBGrid::onModeChanged(engine::Mode mode) {
    // Back to browsing (stored or cancelled) or a new row: the editor shows the list again,
    // and whatever was typed but not written is gone with the row's changes.
    if (mode != engine::Mode::Edit)
        loadEditor(true);
    viewport()->update();
}


void DBGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        applyRowHeight();
        applyColumnWidths();
    }
}

// --- focus ---------------------------------------------------------------------------------

void DBGrid::focusInEvent(QFocusEvent* event) {
    // Not QAbstractItemView's: it would pick a current cell of its own.
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
    if (alwaysShow_ && !readOnly_)
        wantEditor_ = true;
    if (!placing_)
        placeEditor(false);
}

void DBGrid::onFocusChanged(QWidget* old, QWidget* now) {
    const bool wasIn = old && (old == this || isAncestorOf(old));
    const bool isIn = now && (now == this || isAncestorOf(now));
    if (!wasIn || isIn)
        return;
    // Another window (a picker, a message box, a drop-down list) is not leaving the grid.
    if (!now || now->window() != window())
        return;
    leaveGrid();
}

void DBGrid::leaveGrid() {
    if (leaving_)
        return;
    leaving_ = true;
    bool keepFocus = false;
    engine::Dataset* list = dataset();
    if (list && list->isOpen()) {
        if (list->mode() == engine::Mode::Insert && !list->isModified() && !editorModified())
            guarded(this, [list] { list->cancel(); });
        else if (!commitEditor(false))
            keepFocus = true;
    }
    if (keepFocus) {
        // The typed value was refused: the operator stays in the cell to correct it.
        QTimer::singleShot(0, this, [this] {
            if (editorShown())
                editor_->keyTarget()->setFocus(Qt::OtherFocusReason);
            else
                setFocus(Qt::OtherFocusReason);
        });
    } else {
        wantEditor_ = false;
        placeEditor(false);
    }
    leaving_ = false;
}

// --- mouse ---------------------------------------------------------------------------------

void DBGrid::mousePressEvent(QMouseEvent* event) {
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || !dataset())
        return;
    const int row = model_->listRow(index.row());
    if (row != dataset()->currentRow() && !moveToRow(row))
        return;
    goColumn(index.column());
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    if (!alwaysShow_ && canEditCell(col_)) {
        wantEditor_ = true;
        placeEditor(false);
    }
    emit doubleClicked(index);
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (syncing_ || !current.isValid() || !dataset())
        return;
    // Someone set the view's cell directly: move the list there, then follow the list.
    const int row = model_->listRow(current.row());
    const int column = current.column();
    QTimer::singleShot(0, this, [this, row, column] {
        if (dataset() && row != dataset()->currentRow())
            moveToRow(row);
        if (dataset() && row == dataset()->currentRow())
            goColumn(column);
        syncToList();
    });
}

// --- the cell editor -----------------------------------------------------------------------

void DBGrid::placeEditor(bool reload) {
    if (placing_ || !editor_)
        return;  // (the view lays itself out while it is being built)
    placing_ = true;
    const bool show = wantEditor_ && hasCurrentCell() && currentIndex().isValid();
    if (!show) {
        if (editorShown()) {
            if (focusWithin())
                setFocus(Qt::OtherFocusReason);  // hiding the focused editor would move the focus on
            editor_->hide();
        }
        editorRow_ = editorCol_ = -1;
        placing_ = false;
        return;
    }
    const QModelIndex index = currentIndex();
    const bool hadFocus = focusWithin();
    if (index.column() != editorCol_ || !editorShown()) {
        if (hadFocus)
            setFocus(Qt::OtherFocusReason);
        const ColumnSettings* s = findSettings(index.column());
        CellEditor::Setup setup;
        setup.field = model_->fieldDef(index.column());
        setup.readOnly = !canEditCell(index.column());
        setup.hasPickList = s && s->hasPickList;
        if (s)
            setup.pickList = s->pickList;
        setup.ellipsis = s && s->editButton;
        editor_->binding().bind(dataset(), model_->fieldOf(index.column()));
        editor_->configure(setup);
        reload = true;
    }
    // A narrow cell with a button still leaves room to read and type a few characters.
    QRect cell = visualRect(index);
    if (editor_->comboBox() || editor_->ellipsisButton()->isVisibleTo(editor_)) {
        const int room = 18 + 3 * fontMetrics().horizontalAdvance(QLatin1Char('0'));
        cell.setWidth(std::max(cell.width(), room));
    }
    editor_->setGeometry(cell);
    editor_->show();
    const int row = model_->listRow(index.row());
    if (row != editorRow_ || index.column() != editorCol_)
        reload = true;
    editorRow_ = row;
    editorCol_ = index.column();
    if (reload)
        loadEditor(true);
    if (hadFocus && !editor_->keyTarget()->hasFocus())
        editor_->keyTarget()->setFocus(Qt::OtherFocusReason);
    placing_ = false;
}

void DBGrid::loadEditor(bool force) {
    if (!editorShown() || editorRow_ < 0 || editorCol_ < 0)
        return;
    const QString value = model_->textAt(editorRow_, editorCol_);
    if (force)
        editor_->load(value);
    else if (!editor_->isModified())
        editor_->refresh(value);
}

bool DBGrid::editorShown() const { return editor_ && !editor_->isHidden(); }

bool DBGrid::editorModified() const { return editorShown() && editor_->isModified(); }

bool DBGrid::commitEditor(bool takeFocus) {
    if (!editorModified())
        return true;
    refocus_ = takeFocus;
    const bool ok = editor_->binding().writePending();
    refocus_ = true;
    return ok;
}

void DBGrid::revertEditor() { loadEditor(true); }

void DBGrid::onEditorPicked() {
    if (!canEditCell(editorCol_) || !requestEdit())
        revertEditor();
}

void DBGrid::onEllipsisClicked() {
    const int column = editorCol_ >= 0 ? editorCol_ : col_;
    guarded(this, [&] { emit editButtonClicked(column); });
}

}  // namespace ui
