/*
 * Runs one work window from creation to destruction, turning an engine::Error during creation into
 * an error box.
 */
#include "app/workwindow.h"

#include "engine/error.h"
#include "ui/dialogs.h"

namespace app {

void openWorkWindow(QWidget* owner, const WorkWindowFactory& create) {
    std::unique_ptr<QDialog> window;
    try {
        window = create();
    } catch (const engine::Error& e) {
        ui::dialogs().error(owner, e.message());
        return;
    }
    // A factory may return null to open nothing; this ends quietly, with no message.
    if (!window)
        return;
    // Outside the try block, so an error thrown while the window is running is not reported here.
    window->exec();
}

}  // namespace app
