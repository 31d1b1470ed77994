#include "ui/dbedit.h"

#include "ui/fieldvalidator.h"
#include "ui/guard.h"

#include <QKeyEvent>
#include <QTimer>

namespace ui {

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), validator_(new FieldLengthValidator(this)) {
    setValidator(validator_);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    connect(this, &QLineEdit::textEdited, this, [this] {
        // A way of changing the text that no key showed (the mouse's paste): ask now.
        if (!typed_ && !requestEdit()) {
            load(true);
            return;
        }
        typed_ = true;
    });
}

DBEdit::~DBEdit() {
    onData_.reset();
    onMode_.reset();
}

void DBEdit::bind(engine::Dataset* list, const QString& fieldName) {
    onData_.reset();
    onMode_.reset();
    list_ = list;
    fieldName_ = fieldName;
    field_ = -1;
    watchPending(list);
    if (list_) {
        onData_ = list_->dataChanged.connect([this](int f) {
            if (f < 0 || f == field())
                load(false);
        });
        onMode_ = list_->modeChanged.connect([this](engine::Mode m) {
            // Stored, cancelled, closed or a new row: what was typed goes with the row.
            if (m != engine::Mode::Edit)
                load(true);
        });
    }
    load(true);
}

int DBEdit::field() {
    if (field_ < 0 && list_) {
        try {
            field_ = list_->table().indexOf(fieldName_);
            validator_->setField(field_ >= 0 ? &list_->table().field(field_) : nullptr);
        } catch (const engine::Error&) {
            field_ = -1;  // the list was never opened; found at the next look
        }
    }
    return field_;
}

void DBEdit::load(bool force) {
    if (typed_ && !force)
        return;
    QString value;
    if (list_ && list_->isOpen() && field() >= 0)
        value = list_->displayText(list_->currentRow(), field_);  // never throws into Qt
    typed_ = false;
    if (text() != value)
        setText(value);
}

bool DBEdit::requestEdit() {
    if (isReadOnly() || !list_ || !list_->isOpen() || field() < 0)
        return false;
    auto editing = [this] { return list_->mode() == engine::Mode::Edit || list_->mode() == engine::Mode::Insert; };
    if (editing())
        return true;
    return guarded(this, [this] { list_->edit(); }) && editing();
}

void DBEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && typed_) {
        load(true);
        selectAll();
        return;
    }
    const bool changes = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete
                         || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)
                         || (!(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
                             && !event->text().isEmpty() && event->text().at(0).isPrint());
    if (changes && !isReadOnly() && !typed_ && !requestEdit())
        return;  // refused: the key does nothing
    QLineEdit::keyPressEvent(event);
}

void DBEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty() && !isReadOnly() && !typed_ && !requestEdit()) {
        event->ignore();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Leaving for another window (a picker, a message box) is not leaving the field.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (!writePending())
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

bool DBEdit::writePending() {
    if (!typed_ || !list_ || !list_->isOpen() || field() < 0)
        return true;
    const QString value = text();
    const bool ok = guarded(this, [&] {
        if (list_->mode() == engine::Mode::Browse)
            list_->edit();
        list_->setText(field_, value);
    });
    if (!ok) {
        selectAll();
        return false;
    }
    typed_ = false;
    load(false);
    return true;
}

}  // namespace ui
