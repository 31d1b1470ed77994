#include "ui/dbedit.h"

#include "ui/fieldbinding.h"
#include "ui/fieldvalidator.h"

#include <QKeyEvent>
#include <QTimer>

namespace ui {

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), validator_(new FieldLengthValidator(this)) {
    setValidator(validator_);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    binding_ = new FieldBinding(this, {[this](const QString& value, bool) {
                                           validator_->setField(binding_->fieldDef());
                                           // A field out of sight (on a page not shown) takes
                                           // its value when it is shown: moving to the next
                                           // unit re-reads every page, and laying out a line's
                                           // text is most of what a field costs.
                                           stale_ = !isVisible();
                                           if (!stale_ && text() != value)
                                               setText(value);
                                       },
                                       [this] { selectAll(); }});
    binding_->setLine(this);
    binding_->setFollowsList(true);
}

DBEdit::~DBEdit() = default;

void DBEdit::bind(engine::Dataset* list, const QString& fieldName) {
    fieldName_ = fieldName;
    binding_->bind(list, fieldName);
    binding_->reload(true);
}

engine::Dataset* DBEdit::dataset() const { return binding_->list(); }

bool DBEdit::isTyped() const { return binding_->isTyped(); }

void DBEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && binding_->isTyped()) {
        binding_->reload(true);
        selectAll();
        return;
    }
    if (FieldBinding::changesText(event) && !isReadOnly() && !binding_->isTyped() && !binding_->requestEdit())
        return;  // refused: the key does nothing
    QLineEdit::keyPressEvent(event);
}

void DBEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed text counts; composing without a commit makes no request.
    if (!event->commitString().isEmpty() && !isReadOnly() && !binding_->isTyped() && !binding_->requestEdit()) {
        event->ignore();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void DBEdit::showEvent(QShowEvent* event) {
    if (stale_)
        binding_->reload(false);
    QLineEdit::showEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Leaving for another window (a picker, a message box) is not leaving the field.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // The focus change is still under way here, so taking the focus back waits for the event loop.
    if (!binding_->writePending())
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

}  // namespace ui
