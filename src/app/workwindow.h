#pragma once
// How the main menu opens a work window: create it, show it modally, free it when it closes.

#include <QDialog>
#include <functional>
#include <memory>

namespace app {

using WorkWindowFactory = std::function<std::unique_ptr<QDialog>()>;

// Creates the window, shows it modally and frees it when it closes, whatever the result.
// A window that cannot be created (an engine::Error, such as a missing table) is reported in
// the error box over `owner`; no window remains and the owner stays usable.
void openWorkWindow(QWidget* owner, const WorkWindowFactory& create);

}  // namespace app
