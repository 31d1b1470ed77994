// The keys of the grid and the moves they make on its list.
#include "ui/dbgrid.h"

#include "ui/celleditor.h"
#include "ui/datasetmodel.h"
#include "ui/dialogs.h"
#include "ui/fieldbinding.h"
#include "ui/guard.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

// Turns keys, whether they reach the grid itself or a widget of the cell editor, into moves and
// changes on the bound list. Both routes try handleKey first and handleTyping second, and
// fromEditor tells them where the key arrived, so caret keys and typed characters can be left to
// the editor. A move off the cell calls commitEditor first and stops if that fails; the list
// operation then runs through onList, which does nothing without an open list. The column is kept
// here in col_ while the row belongs to the list, so a column change ends in syncToList.
void DBGrid::keyPressEvent(QKeyEvent* event) {
    if (handleKey(event, false) || handleTyping(event, false))
        return;
    event->ignore();
}

void DBGrid::inputMethodEvent(QInputMethodEvent* event) {
    if (!handleTyping(event, false))
        event->ignore();
}

// Returning true keeps the event from the editor widget and false lets it through, so a key that
// handleKey and handleTyping both decline still works as usual in the editor.
bool DBGrid::eventFilter(QObject* watched, QEvent* event) {
    const auto keyWidgets = editor_->keyWidgets();
    if (!keyWidgets.contains(static_cast<QWidget*>(watched)) || !watched->isWidgetType())
        return QTableView::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        return handleKey(key, true) || handleTyping(key, true);
    }
    if (event->type() == QEvent::InputMethod)
        return handleTyping(event, true);
    return QTableView::eventFilter(watched, event);
}

// Returns true when the key was the grid's (navigation, rows, Escape, Enter).
bool DBGrid::handleKey(QKeyEvent* event, bool fromEditor) {
    // Keys on the number pad carry KeypadModifier; without masking it, the exact comparisons for
    // Insert and Delete below would reject them.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const QComboBox* combo = fromEditor ? editor_->comboBox() : nullptr;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (mods & Qt::AltModifier)
            return false;  // Alt+Down opens a pick list
        if (event->key() == Qt::Key_Up)
            rowUp();
        else
            rowDown();
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // Whole rows that fit the viewport: 400 pixels at 24 a row give 16. The inner max prevents
        // a division by zero, the outer one makes a very low viewport still move by one row.
        const int page = std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
        pageBy(event->key() == Qt::Key_PageUp ? -page : page);
        return true;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
        if (mods & Qt::ControlModifier) {
            // The key counts as used even when the commit fails, so the list stays put and the
            // editor does not act on the key either.
            if (commitEditor())
                onList([&](engine::Dataset& l) { event->key() == Qt::Key_Home ? l.first() : l.last(); });
            return true;
        }
        if (fromEditor)
            return false;
        goColumn(event->key() == Qt::Key_Home ? 0 : model_->columnCount() - 1);
        return true;
    case Qt::Key_Left:
        // Inside the editor Left moves the caret until it stands at the start; only then does it
        // change the column. In column 0 goColumn gets -1 and ignores it.
        if (fromEditor && !editor_->caretAtStart())
            return false;
        goColumn(col_ - 1);
        return true;
    case Qt::Key_Right:
        if (fromEditor && !editor_->caretAtEnd())
            return false;
        goColumn(col_ + 1);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!tabKeyNavigation() || (mods & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        // Shift+Tab can arrive as Backtab or as Tab with Shift held, so both forms are tested.
        if (event->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier))
            tabBackward();
        else
            tabForward();
        return true;
    case Qt::Key_Insert:
        if (mods != Qt::NoModifier)
            return false;  // Shift+Insert pastes
        insertRow();
        return true;
    case Qt::Key_Delete:
        if (mods != Qt::ControlModifier)
            return false;
        deleteRow();
        return true;
    case Qt::Key_Escape:
        // An open drop-down gets Escape first, to close itself; the cell and the row are left
        // alone.
        if (combo && combo->view()->isVisible())
            return false;
        escape();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods & Qt::ControlModifier) {
            if (hasEditButton(col_))
                onEllipsisClicked();
            return true;
        }
        enterKey();
        return true;
    case Qt::Key_F2:
        if (!fromEditor && !alwaysShow_ && canEditCell(col_)) {
            wantEditor_ = true;
            placeEditor(false);
        }
        return true;
    default:
        return false;
    }
}

// Typing: an edit request on a browsing list first. Returns true when the key was used up
// here (refused, or handed to the editor that opened for it).
bool DBGrid::handleTyping(QEvent* event, bool fromEditor) {
    if (!FieldBinding::changesText(event))
        return false;
    // Reported as used although nothing was typed, which keeps the character out of an editor
    // whose cell may not change.
    if (!canEditCell(col_) || !requestEdit())
        return true;
    if (fromEditor)
        return false;  // the editor takes the key itself
    // The grid had the key: open the editor on the cell and give it the key.
    wantEditor_ = true;
    placeEditor(false);
    if (!editorShown())
        return true;
    QWidget* target = editor_->keyTarget();
    target->setFocus(Qt::OtherFocusReason);
    if (event->type() == QEvent::InputMethod) {
        auto* im = static_cast<QInputMethodEvent*>(event);
        QInputMethodEvent copy(im->preeditString(), im->attributes());
        // The event's constructor takes only the preedit text and attributes; the committed text
        // and its replacement range must be set separately or they would be lost.
        copy.setCommitString(im->commitString(), im->replacementStart(), im->replacementLength());
        QCoreApplication::sendEvent(target, &copy);
    } else {
        auto* key = static_cast<QKeyEvent*>(event);
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                       ushort(key->count()));
        // sendEvent delivers at once and takes no ownership, so the copy can live on the stack.
        QCoreApplication::sendEvent(target, &copy);
    }
    return true;
}

// The tests run left to right: the list is known to exist and be open before its mode and rights
// are asked, and the column is in range before fieldOf sees it.
bool DBGrid::canEditCell(int column) const {
    const engine::Dataset* list = dataset();
    // A row the login may not change takes no typing (a new row it was allowed to start does).
    return !readOnly_ && list && list->isOpen() && column >= 0 && column < model_->columnCount()
           && model_->fieldOf(column) >= 0 && !isColumnReadOnly(column)
           && (list->mode() == engine::Mode::Insert || list->may(engine::Privilege::Update));
}

// True also means that dataset() is not null, which insertRow and deleteRow rely on. The Insert
// and Delete rights are left to the callers.
bool DBGrid::canChangeRows() const {
    const engine::Dataset* list = dataset();
    return !readOnly_ && list && list->isOpen();
}

bool DBGrid::requestEdit() {
    engine::Dataset* list = dataset();
    if (!list || !list->isOpen() || readOnly_)
        return false;
    return FieldBinding::requestEdit(*list, this);
}

// The body stands in this source file, so only code here can instantiate the template.
template <typename Op>
bool DBGrid::onList(Op op) {
    engine::Dataset* list = dataset();
    if (!list || !list->isOpen())
        return false;
    return guarded(this, [&] { op(*list); });
}

bool DBGrid::moveToRow(int row) {
    if (!commitEditor())
        return false;
    return onList([row](engine::Dataset& l) { l.moveTo(row); });
}

// Columns out of range are ignored, so callers may pass col_ - 1 or col_ + 1 unchecked. The typing
// is committed before col_ changes, while the editor still belongs to the old column.
void DBGrid::goColumn(int column) {
    if (column < 0 || column >= model_->columnCount())
        return;
    if (column != col_ && !commitEditor())
        return;
    col_ = column;
    syncToList();
}

namespace {
bool unchangedNewRow(const engine::Dataset& l) {
    return l.mode() == engine::Mode::Insert && !l.isModified();
}
// Rows count from 0: with 10 rows the last is row 9.
bool onLastRow(const engine::Dataset& l) { return l.currentRow() == l.rowCount() - 1; }
}  // namespace

void DBGrid::rowUp() {
    if (!commitEditor() || !dataset())
        return;
    const engine::Dataset& l = *dataset();
    if (unchangedNewRow(l) && onLastRow(l))
        onList([](engine::Dataset& d) { d.cancel(); });  // an untouched new last row just goes
    else
        onList([](engine::Dataset& d) { d.prior(); });
}

void DBGrid::rowDown() {
    if (!commitEditor() || !dataset())
        return;
    const engine::Dataset& l = *dataset();
    if (unchangedNewRow(l)) {
        // Nothing typed into the new row: below the last row there is nothing to start.
        if (!onLastRow(l))
            onList([](engine::Dataset& d) { d.cancel(); });
        return;
    }
    const bool mayAppend = canChangeRows() && dataset()->may(engine::Privilege::Insert);
    // Both steps form one operation: if next() throws, append() is not reached.
    onList([mayAppend](engine::Dataset& d) {
        d.next();
        if (d.atEnd() && mayAppend)
            d.append();
    });
}

void DBGrid::pageBy(int rows) {
    if (commitEditor())
        onList([rows](engine::Dataset& d) { d.moveBy(rows); });
}

void DBGrid::tabForward() {
    if (!commitEditor())
        return;
    if (col_ < model_->columnCount() - 1) {
        goColumn(col_ + 1);
        return;
    }
    if (!hasCurrentCell())
        return;
    const engine::Dataset& l = *dataset();
    // An untouched new row at the end stops Tab here, so repeated tabbing does not pile up empty
    // rows.
    if (unchangedNewRow(l) && onLastRow(l))
        return;
    const int before = l.currentRow();
    const engine::Mode modeBefore = l.mode();
    const bool mayAppend = canChangeRows() && dataset()->may(engine::Privilege::Insert);
    onList([mayAppend](engine::Dataset& d) {
        d.next();
        if (d.atEnd() && mayAppend)
            d.append();
    });
    // The mode is compared too, since a new row can begin under the same row number. If neither
    // changed, the column stays where it was.
    if (l.currentRow() != before || l.mode() != modeBefore) {
        col_ = 0;
        syncToList();
    }
}

void DBGrid::tabBackward() {
    if (!commitEditor())
        return;
    if (col_ > 0) {
        goColumn(col_ - 1);
        return;
    }
    if (!hasCurrentCell())
        return;
    const engine::Dataset& l = *dataset();
    const int before = l.currentRow();
    onList([](engine::Dataset& d) { d.prior(); });
    // With no row above, the current row is unchanged and col_ stays 0 instead of jumping to the
    // last column.
    if (l.currentRow() != before) {
        col_ = model_->columnCount() - 1;
        syncToList();
    }
}

void DBGrid::insertRow() {
    // The commit comes last, so a grid or login that may not insert leaves the typing in the cell
    // untouched.
    if (!canChangeRows() || !dataset()->may(engine::Privilege::Insert) || !commitEditor())
        return;
    onList([](engine::Dataset& d) { d.insert(); });
}

void DBGrid::deleteRow() {
    engine::Dataset* list = dataset();
    if (!canChangeRows() || list->rowCount() == 0 || !list->may(engine::Privilege::Delete))
        return;
    if (confirmDelete_ && !dialogs().question(this, QStringLiteral("刪除這筆資料？")))
        return;
    // Typing still in the cell goes with the row, so its modified mark is cleared before remove()
    // moves the list.
    editor_->setModified(false);
    onList([](engine::Dataset& d) { d.remove(); });
}

void DBGrid::escape() {
    if (editorModified()) {
        // First the typing in the cell goes.
        revertEditor();
    } else {
        // Nothing typed in the cell: the row's changes go (a new row disappears).
        onList([](engine::Dataset& d) { d.cancel(); });
    }
    // An editor opened on demand closes after either step: the first Escape drops the typing and
    // closes it, a second one cancels the row.
    if (!alwaysShow_) {
        wantEditor_ = false;
        placeEditor(false);
    }
}

// Enter stays in the cell. A shown editor is committed, then closed or, when always shown, has its
// text selected again; with no editor showing, Enter opens one if the cell can be edited.
void DBGrid::enterKey() {
    if (editorShown()) {
        if (!commitEditor())
            return;
        if (!alwaysShow_) {
            wantEditor_ = false;
            placeEditor(false);
        } else {
            editor_->selectText();
        }
        return;
    }
    if (canEditCell(col_) && hasCurrentCell()) {
        wantEditor_ = true;
        placeEditor(false);
    }
}

}  // namespace ui
