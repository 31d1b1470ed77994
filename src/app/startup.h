#pragma once
// The program's start-up and run, kept apart from main() so that it can be tested.

class QApplication;

namespace app {

// At a first start (no database yet, see firststart.h) offers to create it, and returns 1 when
// the operator chooses to end instead. Then creates, in this order, the main window hmain (not yet shown) and the data module on the
// database 大樓, then shows hmain centred and runs the event loop until hmain is closed.
// When the database cannot be reached (missing alias, file or table, not a database, locked),
// shows the engine's error, shows no window and returns non-zero. Otherwise returns the event
// loop's result; every window and the data module are gone when it returns.
int run(QApplication& application);

}  // namespace app
