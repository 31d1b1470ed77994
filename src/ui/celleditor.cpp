/*
 * A cell's editor made of a plain line, a drop-down built on first need and an ellipsis button.
 * configure() picks which of the two inputs is shown and points line_ at its line edit; loading,
 * selecting and caret tests then work through line_ whichever it is. The FieldBinding holds
 * whether the text was typed, so changes made by the program run inside quietly() or are followed
 * by setTyped(false). configure() does not set the cell's value, which load() or refresh() brings
 * afterwards.
 */
#include "ui/celleditor.h"

#include "ui/fieldbinding.h"
#include "ui/fieldvalidator.h"
#include "ui/pictures.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace ui {
namespace {

// Both inputs pass through here, so configureQuietly finds a FieldLengthValidator on either. The
// line owns its validator as parent.
void prepareLine(QLineEdit* line) {
    line->setObjectName(QStringLiteral("cellText"));
    line->setContextMenuPolicy(Qt::NoContextMenu);
    line->setAcceptDrops(false);
    line->setFrame(false);
    line->setValidator(new FieldLengthValidator(line));
}

}  // namespace

CellEditor::CellEditor(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cellEditor"));
    // A forced value is loaded and selected anew; otherwise refresh() leaves equal text with its
    // caret and selection alone.
    binding_ = new FieldBinding(this, {[this](const QString& value, bool force) {
                                           if (force)
                                               load(value);
                                           else
                                               refresh(value);
                                       },
                                       [this] { emit refused(); }});
    setAutoFillBackground(true);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    plain_ = new QLineEdit(this);
    prepareLine(plain_);
    plain_->setFocusPolicy(Qt::ClickFocus);
    box->addWidget(plain_);

    dots_ = new QToolButton(this);
    dots_->setObjectName(QStringLiteral("ellipsis"));
    dots_->setText(QStringLiteral("..."));
    dots_->setIcon(ellipsisPicture());
    dots_->setIconSize(QSize(12, 12));
    dots_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // A click on the button leaves the keyboard focus where it was, in the text.
    dots_->setFocusPolicy(Qt::NoFocus);
    dots_->setFixedWidth(16);
    dots_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    box->addWidget(dots_);

    connect(dots_, &QToolButton::clicked, this, &CellEditor::ellipsisClicked);
    // Gives line_ its first target; text() and the caret tests use it unchecked.
    configure({});
}

// The drop-down is made the first time a column with a pick list is typed in: a grid only read,
// or without pick lists, never builds one.
QComboBox* CellEditor::ensureCombo() {
    if (combo_)
        return combo_;
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("pickList"));
    combo_->setEditable(true);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setMaxVisibleItems(15);
    combo_->setFrame(false);
    // An editable combo box completes typed text by itself unless its completer is taken away.
    combo_->setCompleter(nullptr);
    combo_->setFocusPolicy(Qt::ClickFocus);
    prepareLine(combo_->lineEdit());
    // Index 1 is between the plain line and the button, so the button stays at the right end.
    static_cast<QHBoxLayout*>(layout())->insertWidget(1, combo_);
    // setKeyFilter may have run before the drop-down existed, so its filter is put on here.
    if (keyFilter_)
        combo_->installEventFilter(keyFilter_);
    // A pick changes the text, which the binding takes as typing.
    connect(combo_, &QComboBox::textActivated, this, [this] { emit picked(); });
    return combo_;
}

void CellEditor::setKeyFilter(QObject* filter) {
    keyFilter_ = filter;
    for (QWidget* w : keyWidgets())
        w->installEventFilter(filter);
}

bool CellEditor::isModified() const { return binding_->isTyped(); }

void CellEditor::setModified(bool modified) { binding_->setTyped(modified); }

void CellEditor::configure(const Setup& setup) {
    // Refilling the list changes the combo's text, which must not pass for typing. The binding
    // gets the line only afterwards, once line_ points at the input now in use.
    binding_->quietly([&] { configureQuietly(setup); });
    binding_->setLine(line_);
    binding_->setTyped(false);
}

void CellEditor::configureQuietly(const Setup& setup) {
    // A read-only cell shows the plain line even when its column has a pick list.
    const bool useCombo = setup.hasPickList && !setup.readOnly;
    if (useCombo)
        ensureCombo();
    if (combo_)
        combo_->setVisible(useCombo);
    plain_->setVisible(!useCombo);
    if (useCombo) {
        combo_->clear();
        combo_->addItems(setup.pickList);
    }
    line_ = useCombo ? combo_->lineEdit() : plain_;
    line_->setReadOnly(setup.readOnly);
    const bool number = setup.field && setup.field->kind != engine::FieldKind::Text;
    line_->setAlignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    // QLineEdit hands its validator out as const, hence the cast. It must follow the new field, as
    // the same line serves one column after another.
    if (auto* v = dynamic_cast<const FieldLengthValidator*>(line_->validator()))
        const_cast<FieldLengthValidator*>(v)->setField(setup.readOnly ? nullptr : setup.field);
    dots_->setVisible(setup.ellipsis);
    // Comes after line_ is set, since keyTarget() reads it. Focus given to the editor then lands
    // in the input shown.
    setFocusProxy(keyTarget());
}

void CellEditor::setPickList(const QStringList& items) {
    // Asks about visibility within the editor, so a drop-down in use counts even while the editor
    // itself is hidden.
    if (!combo_ || !combo_->isVisibleTo(this))
        return;
    // clear() empties the edit text as well, so what the user has typed so far is put back after
    // the refill.
    const QString keep = line_->text();
    binding_->quietly([&] {
        combo_->clear();
        combo_->addItems(items);
        combo_->setEditText(keep);
    });
}

void CellEditor::load(const QString& value) {
    // The same text, already selected as an opening cell shows it: nothing to lay out again.
    const int n = int(line_->text().size());
    if (line_->text() == value && (n == 0 || (line_->selectionStart() == 0 && line_->selectedText().size() == n
                                              && line_->cursorPosition() == 0))) {
        binding_->setTyped(false);
        return;
    }
    binding_->quietly([&] {
        if (line_ == plain_)
            plain_->setText(value);
        else
            combo_->setEditText(value);
        selectText();
    });
    binding_->setTyped(false);
}

// Equal text keeps its caret and selection, but the typed mark is cleared either way.
void CellEditor::refresh(const QString& value) {
    if (line_->text() != value)
        load(value);
    binding_->setTyped(false);
}

void CellEditor::selectText() {
    // Selected from the end back to the start, so the caret (and the view) is at the start.
    const int n = int(line_->text().size());
    // For "120" this is setSelection(3, -3), the very state load() tests for before it skips its
    // work.
    line_->setSelection(n, -n);
}

QString CellEditor::text() const { return line_->text(); }

QList<QWidget*> CellEditor::keyWidgets() const {
    if (combo_)
        return {plain_, combo_};
    return {plain_};
}

// Gives the combo box itself, not its line edit, matching the widgets that carry the key filter.
QWidget* CellEditor::keyTarget() const {
    if (line_ == plain_)
        return plain_;
    return combo_;
}

// Freshly loaded text is wholly selected, so both caret tests say no although the caret is at 0;
// an empty cell says yes to both.
bool CellEditor::caretAtStart() const { return !line_->hasSelectedText() && line_->cursorPosition() == 0; }

bool CellEditor::caretAtEnd() const {
    return !line_->hasSelectedText() && line_->cursorPosition() == line_->text().size();
}

}  // namespace ui
