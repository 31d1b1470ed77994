#include "app/application.h"

#include "engine/error.h"
#include "ui/dialogs.h"

namespace app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    const bool handled = deliverCatchingErrors([&] { return QApplication::notify(receiver, event); });
    showKeptError();
    return handled;
}

void showKeptError() {
    // A read that failed while Qt painted or laid out could not throw there: its error is
    // shown once here, after the delivery, outside Qt's own frames.
    static bool showing = false;
    if (showing)
        return;
    if (std::optional<QString> kept = engine::takeKeptError()) {
        showing = true;
        ui::dialogs().error(QApplication::activeWindow(), *kept);
        showing = false;
    }
}

bool deliverCatchingErrors(const std::function<bool()>& deliver) {
    try {
        return deliver();
    } catch (const engine::Error& e) {
        ui::dialogs().error(QApplication::activeWindow(), e.message());
    } catch (const engine::Refusal& r) {
        // A rule refused and said why; whatever the operation had stored is rolled back already.
        ui::dialogs().message(QApplication::activeWindow(), r.text(), r.caption());
    } catch (const engine::Abort&) {
        // Refused on purpose; whoever refused has said so already.
    } catch (const std::exception& e) {
        ui::dialogs().error(QApplication::activeWindow(), QString::fromLocal8Bit(e.what()));
    }
    return false;
}

}  // namespace app
