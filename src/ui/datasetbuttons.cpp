/*
 * Builds a row of buttons and keeps their enabling in step with one list. applies() is the single
 * statement of when an operation is possible: updateEnabling() uses it after each mode or data
 * signal, and perform() asks it again before acting. The list is held by reference, so it must
 * exist as long as the buttons are in use.
 */
#include "ui/datasetbuttons.h"

#include "ui/guard.h"
#include "ui/pendingedits.h"
#include "ui/recordtoolbar.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace ui {

std::vector<DatasetButtons::Button> DatasetButtons::speedButtons() {
    const RecordAction order[] = {RecordAction::New,   RecordAction::Edit,  RecordAction::Post, RecordAction::Cancel,
                                  RecordAction::Delete, RecordAction::First, RecordAction::Prior, RecordAction::Next,
                                  RecordAction::Last,  RecordAction::Close};
    std::vector<Button> buttons;
    // The names count from 1: order[0], new, is SpeedButton1 and order[9], close, is
    // SpeedButton10. The bound must match the length of the array.
    for (int i = 0; i < 10; ++i)
        buttons.push_back({order[i], QStringLiteral("SpeedButton%1").arg(i + 1)});
    return buttons;
}

DatasetButtons::DatasetButtons(engine::Dataset& list, std::vector<Button> buttons, int buttonSize, QWidget* parent)
    : QWidget(parent), list_(list) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const Button& wanted : buttons) {
        QToolButton* b = makeRecordButton(wanted.action, wanted.objectName, buttonSize, this);
        const RecordAction action = wanted.action;
        // Close stays unconnected; the window finds the button through button() and connects it
        // itself.
        if (action != RecordAction::Close)
            connect(b, &QToolButton::clicked, this, [this, action] { perform(action); });
        buttons_.emplace_back(action, b);
        row->addWidget(b);
    }
    row->addStretch(1);
    onMode_ = list_.modeChanged.connect([this](engine::Mode) { updateEnabling(); });
    onData_ = list_.dataChanged.connect([this](int) { updateEnabling(); });
    // The signals report changes only, so the state at the start has to be set here.
    updateEnabling();
}

DatasetButtons::~DatasetButtons() = default;

QToolButton* DatasetButtons::button(RecordAction action) const {
    for (const auto& [a, b] : buttons_)
        if (a == action)
            return b;
    // The row was built without this action, so callers must expect nullptr.
    return nullptr;
}

bool DatasetButtons::applies(RecordAction action) const {
    const engine::Dataset& l = list_;
    const bool open = l.isOpen();
    const bool editing = l.mode() == engine::Mode::Edit || l.mode() == engine::Mode::Insert;
    switch (action) {
    case RecordAction::New: return open;
    case RecordAction::Edit: return open && !editing;
    case RecordAction::Post:
    case RecordAction::Cancel: return editing;
    case RecordAction::Delete: return open && !l.isEmpty();
    case RecordAction::First:
    case RecordAction::Prior: return open && !l.atBeginning();
    case RecordAction::Next:
    case RecordAction::Last: return open && !l.atEnd();
    case RecordAction::Close: return true;
    }
    // Reached by an action the switch does not list; it counts as not possible.
    return false;
}

void DatasetButtons::updateEnabling() {
    for (const auto& [action, b] : buttons_)
        if (action != RecordAction::Close)
            b->setEnabled(applies(action));
}

void DatasetButtons::perform(RecordAction action) {
    // Close is turned away by name because applies() returns true for it.
    if (action == RecordAction::Close || !applies(action))
        return;
    engine::Dataset& l = list_;
    guarded(this, [&] {
        const bool editing = l.mode() == engine::Mode::Edit || l.mode() == engine::Mode::Insert;
        // Edit stays on the row, and cancel and delete give up what was typed, so these three skip
        // the writing. Next in Edit mode, for example, writes the typed texts first and then
        // moves, while cancel goes straight to the list; an error in the writing could otherwise
        // keep the operator from cancelling.
        const bool leavesRow = action != RecordAction::Edit && action != RecordAction::Cancel
                               && action != RecordAction::Delete;
        if (editing && leavesRow)
            writePendingEdits(l);
        switch (action) {
        case RecordAction::New: l.insert(); break;
        case RecordAction::Edit: l.edit(); break;
        case RecordAction::Post: l.post(); break;
        case RecordAction::Cancel: l.cancel(); break;
        case RecordAction::Delete: l.remove(); break;
        case RecordAction::First: l.first(); break;
        case RecordAction::Prior: l.prior(); break;
        case RecordAction::Next: l.next(); break;
        case RecordAction::Last: l.last(); break;
        case RecordAction::Close: break;
        }
    });
}

}  // namespace ui
