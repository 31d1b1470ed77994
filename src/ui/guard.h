#pragma once
// Runs an operator's action at an event boundary: an engine error is shown in the error box,
// a rule's refusal with a message (engine::Refusal) in its OK message box, another refusal
// (engine::Abort) shows nothing, and nothing escapes into Qt's event loop.

#include "engine/error.h"
#include "ui/dialogs.h"

#include <exception>
#include <utility>

class QWidget;

namespace ui {

// True when the action ran to its end.
template <typename Action>
bool guarded(QWidget* parent, Action&& action) {
    try {
        std::forward<Action>(action)();
        return true;
    } catch (const engine::Refusal& r) {
        dialogs().message(parent, r.text(), r.caption());
    } catch (const engine::Abort&) {
        return false;
    } catch (const engine::Error& e) {
        dialogs().error(parent, e.message());
    } catch (const std::exception& e) {
        dialogs().error(parent, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

}  // namespace ui
