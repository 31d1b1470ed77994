/*
 * Puts a plain line edit and an editable drop-down in the same place, shows one of them, and keeps
 * line_ pointing at it, so reading, selecting and caret checks work the same for both. configure()
 * chooses the widget and then hands it to the binding, which holds the typed flag. Changes made by
 * the code run inside binding_->quietly() and end with the flag cleared, so that they do not count
 * as the operator's typing. load() and refresh() show stored values and are also what the binding
 * calls back.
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

void prepareLine(QLineEdit* line) {
    line->setObjectName(QStringLiteral("cellText"));
    line->setContextMenuPolicy(Qt::NoContextMenu);
    line->setAcceptDrops(false);
    line->setFrame(false);
    // The line is the validator's parent and owns it. Each line has its own, so configureQuietly()
    // sets the field only on the line in use.
    line->setValidator(new FieldLengthValidator(line));
}

}  // namespace

CellEditor::CellEditor(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cellEditor"));
    // With force the stored value replaces the text and selects it whole; without it, an equal
    // text keeps its caret.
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

    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("pickList"));
    combo_->setEditable(true);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setMaxVisibleItems(15);
    combo_->setFrame(false);
    // An editable drop-down gets a completer that fills in text while the operator types. It is
    // created by setEditable(true), as is the line edit used below, so both steps must come after
    // that call.
    combo_->setCompleter(nullptr);
    combo_->setFocusPolicy(Qt::ClickFocus);
    prepareLine(combo_->lineEdit());
    box->addWidget(combo_);

    dots_ = new QToolButton(this);
    dots_->setObjectName(QStringLiteral("ellipsis"));
    dots_->setText(QStringLiteral("..."));
    dots_->setIcon(ellipsisPicture());
    dots_->setIconSize(QSize(12, 12));
    dots_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    dots_->setFocusPolicy(Qt::NoFocus);
    dots_->setFixedWidth(16);
    dots_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    box->addWidget(dots_);

    // A pick changes the text, which the binding takes as typing.
    connect(combo_, &QComboBox::textActivated, this, [this] { emit picked(); });
    connect(dots_, &QToolButton::clicked, this, &CellEditor::ellipsisClicked);
    // An empty setup selects the plain line, so line_ is never null once the constructor is done.
    configure({});
}

bool CellEditor::isModified() const { return binding_->isTyped(); }

void CellEditor::setModified(bool modified) { binding_->setTyped(modified); }

void CellEditor::configure(const Setup& setup) {
    binding_->quietly([&] { configureQuietly(setup); });
    binding_->setLine(line_);
    binding_->setTyped(false);
}

void CellEditor::configureQuietly(const Setup& setup) {
    // A read-only column gets the plain line even when it has a pick list, so nothing can be
    // picked into it.
    const bool useCombo = setup.hasPickList && !setup.readOnly;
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
    // validator() returns a const pointer, but prepareLine() created the object non-const, so the
    // cast is allowed.
    if (auto* v = dynamic_cast<const FieldLengthValidator*>(line_->validator()))
        const_cast<FieldLengthValidator*>(v)->setField(setup.readOnly ? nullptr : setup.field);
    dots_->setVisible(setup.ellipsis);
    // Must follow the choice of line_, which keyTarget() compares with plain_.
    setFocusProxy(keyTarget());
}

void CellEditor::setPickList(const QStringList& items) {
    // isVisibleTo() asks whether the drop-down would show if the editor did, so the items can also
    // be replaced while the editor itself is hidden.
    if (!combo_->isVisibleTo(this))
        return;
    // Clearing and refilling a drop-down changes its edit text (the first item added becomes
    // current), so the text is saved here and put back afterwards.
    const QString keep = line_->text();
    binding_->quietly([&] {
        combo_->clear();
        combo_->addItems(items);
        combo_->setEditText(keep);
    });
}

void CellEditor::load(const QString& value) {
    binding_->quietly([&] {
        if (line_ == plain_)
            plain_->setText(value);
        else
            combo_->setEditText(value);
        selectText();
    });
    binding_->setTyped(false);
}

void CellEditor::refresh(const QString& value) {
    if (line_->text() != value)
        load(value);
    binding_->setTyped(false);
}

void CellEditor::selectText() {
    // Selected from the end back to the start, so the caret (and the view) is at the start.
    const int n = int(line_->text().size());
    // For a text of 5 characters this is setSelection(5, -5): all of it selected, caret at 0.
    line_->setSelection(n, -n);
}

QString CellEditor::text() const { return line_->text(); }

QList<QWidget*> CellEditor::keyWidgets() const { return {plain_, combo_}; }

QWidget* CellEditor::keyTarget() const {
    if (line_ == plain_)
        return plain_;
    return combo_;
}

// Right after load() a text that is not empty is selected, so this and caretAtEnd() are both
// false; in an empty line both are true.
bool CellEditor::caretAtStart() const { return !line_->hasSelectedText() && line_->cursorPosition() == 0; }

bool CellEditor::caretAtEnd() const {
    return !line_->hasSelectedText() && line_->cursorPosition() == line_->text().size();
}

}  // namespace ui
