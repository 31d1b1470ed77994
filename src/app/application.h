#pragma once
// The application object. Every event passes through notify(), which is where an error raised
// inside a handler is caught: nothing is allowed to escape into Qt's event loop.

#include <QApplication>
#include <functional>

namespace app {

class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs one event delivery. An engine::Error or another std::exception is shown in the error
// box and the delivery counts as not handled; an engine::Refusal is shown as its OK message
// with its caption; another engine::Abort (a rule that refused and has already said why) is
// dropped silently. The event loop goes on in every case.
bool deliverCatchingErrors(const std::function<bool()>& deliver);

// Shows, in the error box, an error that a read kept because it could not throw where it
// happened (engine::keepForLater); nothing when none is kept.
void showKeptError();

}  // namespace app
