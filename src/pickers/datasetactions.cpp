/*
 * Ties buttons to operations on a dataset. dataSetActionEnabled is the one rule for when an
 * operation applies: it sets the buttons and is checked again by runDataSetAction before it acts.
 * A click runs the operation under ui::guarded, and the list's mode and data signals, like the
 * click itself, end in update(), which re-evaluates the bound buttons.
 */
#include "pickers/datasetactions.h"

#include "ui/guard.h"
#include "ui/pendingedits.h"

#include <QAbstractButton>
#include <QWidget>

namespace pickers {

bool dataSetActionEnabled(const engine::Dataset& list, DataSetAction action) {
    const engine::Mode mode = list.mode();
    const bool open = mode != engine::Mode::Inactive;
    const bool editing = mode == engine::Mode::Edit || mode == engine::Mode::Insert;
    switch (action) {
    case DataSetAction::Insert: return open;
    case DataSetAction::Edit: return open && !editing;
    case DataSetAction::Post:
    case DataSetAction::Cancel: return editing;
    case DataSetAction::Delete: return open && !list.isEmpty();
    case DataSetAction::First:
    case DataSetAction::Prior: return open && !list.atBeginning();
    case DataSetAction::Next:
    case DataSetAction::Last: return open && !list.atEnd();
    }
    return false;
}

void runDataSetAction(engine::Dataset& list, DataSetAction action) {
    // A request that does not fit the list's state is dropped silently, so a direct caller needs
    // no check of its own.
    if (!dataSetActionEnabled(list, action))
        return;
    switch (action) {
    case DataSetAction::Insert:
        ui::writePendingEdits(list);
        list.insert();
        break;
    case DataSetAction::Edit:
        list.edit();
        break;
    case DataSetAction::Post:
        ui::writePendingEdits(list);
        list.post();
        break;
    case DataSetAction::Cancel:
        // Cancel gives up the row's edits, so text still in the controls is not written first.
        list.cancel();
        break;
    case DataSetAction::Delete:
        list.remove();
        break;
    case DataSetAction::First:
        ui::writePendingEdits(list);
        list.first();
        break;
    case DataSetAction::Prior:
        ui::writePendingEdits(list);
        list.prior();
        break;
    case DataSetAction::Next:
        ui::writePendingEdits(list);
        list.next();
        break;
    case DataSetAction::Last:
        ui::writePendingEdits(list);
        list.last();
        break;
    }
}

DataSetActions::DataSetActions(engine::Dataset& list, QObject* parent) : QObject(parent), list_(list) {
    onMode_ = list_.modeChanged.connect([this](engine::Mode) { update(); });
    onData_ = list_.dataChanged.connect([this](int) { update(); });
}

// Both callbacks capture this, so the subscriptions end before the members that update() reads are
// destroyed.
DataSetActions::~DataSetActions() {
    onMode_.reset();
    onData_.reset();
}

void DataSetActions::bind(QAbstractButton* button, DataSetAction action) {
    buttons_.emplace_back(button, action);
    connect(button, &QAbstractButton::clicked, this, [this, button, action] {
        ui::guarded(button->window(), [&] { runDataSetAction(list_, action); });
        update();
    });
    button->setEnabled(dataSetActionEnabled(list_, action));
}

void DataSetActions::update() {
    // The QPointer is null once its button has been deleted; such an entry is skipped.
    for (const auto& [button, action] : buttons_)
        if (button)
            button->setEnabled(dataSetActionEnabled(list_, action));
}

}  // namespace pickers
