#include "ui/fieldbinding.h"

#include "ui/guard.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

FieldBinding::FieldBinding(QWidget* owner, Control control)
    : QObject(owner), owner_(owner), control_(std::move(control)), list_([this] {
          aboutToStore_.reset();
          onData_.reset();
          onMode_.reset();
          field_ = -1;
          typed_ = false;
      }) {}

FieldBinding::~FieldBinding() = default;

void FieldBinding::bind(engine::Dataset* list, const QString& fieldName) {
    fieldName_ = fieldName;
    bind(list, -1);
}

void FieldBinding::bind(engine::Dataset* list, int field) {
    aboutToStore_.reset();
    onData_.reset();
    onMode_.reset();
    list_.set(list);
    field_ = field;
    if (field >= 0)
        fieldName_.clear();
    if (!list)
        return;
    aboutToStore_ = list->aboutToStore.connect([this] {
        if (!writePending())
            throw engine::Abort();
    });
    setFollowsList(follows_);
}

int FieldBinding::field() {
    if (field_ < 0 && list_ && !fieldName_.isEmpty()) {
        try {
            field_ = list_->table().indexOf(fieldName_);
        } catch (const engine::Error&) {
            field_ = -1;  // the list was never opened; found at the next look
        }
    }
    return field_;
}

const engine::FieldDef* FieldBinding::fieldDef() {
    return field() >= 0 ? &list_->table().field(field_) : nullptr;
}

void FieldBinding::setLine(QLineEdit* line) {
    if (line_ == line)
        return;
    if (line_)
        disconnect(line_, nullptr, this, nullptr);
    line_ = line;
    if (line_)
        connect(line_, &QLineEdit::textChanged, this, &FieldBinding::onTextChanged);
}

void FieldBinding::setFollowsList(bool follow) {
    follows_ = follow;
    onData_.reset();
    onMode_.reset();
    if (!follow || !list_)
        return;
    onData_ = list_->dataChanged.connect([this](int f) {
        // The field itself received a value (a rule, a picker, a copy button): the control shows
        // that value, and text typed there and not yet written gives way to it. Any other change
        // (a move, an edit starting) leaves typing alone.
        if (f >= 0 && f == field())
            reload(true);
        else if (f < 0)
            reload(false);
    });
    onMode_ = list_->modeChanged.connect([this](engine::Mode m) {
        // Stored, cancelled, closed or a new row: what was typed goes with the row.
        if (m != engine::Mode::Edit)
            reload(true);
    });
}

bool FieldBinding::changesText(const QEvent* event) {
    if (event->type() == QEvent::InputMethod) {
        auto* im = static_cast<const QInputMethodEvent*>(event);
        return !im->commitString().isEmpty() || !im->preeditString().isEmpty();
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<const QKeyEvent*>(event);
    for (auto change : {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo,
                        QKeySequence::DeleteEndOfWord, QKeySequence::DeleteStartOfWord,
                        QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine})
        if (key->matches(change))
            return true;
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        return true;
    if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

bool FieldBinding::requestEdit() {
    if ((line_ && line_->isReadOnly()) || !list_.isOpen() || field() < 0)
        return false;
    return requestEdit(*list_.get(), owner_);
}

bool FieldBinding::requestEdit(engine::Dataset& list, QWidget* owner) {
    auto editing = [&list] { return list.mode() == engine::Mode::Edit || list.mode() == engine::Mode::Insert; };
    if (editing())
        return true;
    // Typing into a list the login may not change changes nothing (the toolbar says why).
    if (!list.may(engine::Privilege::Update))
        return false;
    return guarded(owner, [&list] { list.edit(); }) && editing();
}

bool FieldBinding::writePending() {
    if (!typed_)
        return true;
    if (!line_ || !list_.isOpen() || field() < 0) {
        typed_ = false;  // nothing to write into
        return true;
    }
    engine::Dataset* list = list_.get();
    const QString value = line_->text();
    const bool ok = guarded(owner_, [&] {
        if (list->mode() == engine::Mode::Browse)
            list->edit();
        list->setText(field_, value);
    });
    if (!ok) {
        if (control_.refused)
            control_.refused();
        return false;
    }
    typed_ = false;
    reload(false);  // shows the value as stored (a number without leading zeros)
    return true;
}

void FieldBinding::reload(bool force) {
    if (typed_ && !force)
        return;
    QString value;
    if (list_.isOpen() && field() >= 0)
        value = list_->displayText(list_->currentRow(), field_);  // never throws into Qt
    typed_ = false;
    if (control_.show)
        quietly([&] { control_.show(value, force); });
}

void FieldBinding::quietly(const std::function<void()>& change) {
    ++quiet_;
    try {
        change();
    } catch (...) {
        --quiet_;
        throw;
    }
    --quiet_;
}

void FieldBinding::onTextChanged() {
    if (quiet_ > 0 || typed_)
        return;
    // A change no key announced (a paste by the mouse, an input method, the accessibility
    // interface): the row must be editable, or the change goes.
    // Marked first: the edit request re-reads the row, which must not put the old text back.
    typed_ = true;
    if (!requestEdit())
        reload(true);
}

}  // namespace ui
