#include "app/application.h"

#include "engine/error.h"
#include "ui/dialogs.h"

namespace app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    return deliverCatchingErrors([&] { return QApplication::notify(receiver, event); });
}

bool deliverCatchingErrors(const std::function<bool()>& deliver) {
    try {
        return deliver();
    } catch (const engine::Error& e) {
        ui::dialogs().error(QApplication::activeWindow(), e.message());
    } catch (const engine::Abort&) {
        // Refused on purpose; whoever refused has said so already.
    } catch (const std::exception& e) {
        ui::dialogs().error(QApplication::activeWindow(), QString::fromLocal8Bit(e.what()));
    }
    return false;
}

}  // namespace app
