#include "app/startup.h"

#include "app/firststart.h"
#include "app/startupchecks.h"
#include "app/umain.h"
#include "data/tables.h"
#include "data/udatamodule1.h"
#include "engine/error.h"
#include "engine/pagecheck.h"
#include "pools/uname3select.h"
#include "pools/uname4select.h"
#include "ui/dialogs.h"
#include "ui/look.h"

#include <QApplication>
#include <QTimer>
#include <memory>

namespace app {
namespace {

// Ends the event loop when the main window closes, even while other windows (the hidden
// number pickers) still exist.
class QuitWhenClosed : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close)
            QCoreApplication::quit();
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int run(QApplication& application) {
    // Step 1, the application object, is the caller's. The fonts the windows name are mapped
    // before any window is made.
    ui::installFontSubstitutions();

    // A first start after installing: no database yet. The operator may have one created
    // (empty or a demo) or end here; nothing else of the start-up changes.
    try {
        if (!offerFirstStart())
            return 1;
    } catch (const engine::Error& e) {
        ui::dialogs().error(nullptr, e.message());
        return 1;
    }

    // Declared so that they are destroyed in reverse: the number pickers, the data module
    // (closing its views), the main window, and last the connections.
    std::unique_ptr<engine::Session> session;
    std::unique_ptr<Thmain> hmain;
    std::unique_ptr<data::TDataModule1> DataModule1;
    std::unique_ptr<pools::Thname3select> hname3select;
    std::unique_ptr<pools::Thname4select> hname4select;
    std::unique_ptr<engine::PageCheck> pageCheck;
    try {
        // Step 2: the main window, not yet shown.
        hmain = std::make_unique<Thmain>();
        // Step 3: the data module connects "house" to 大樓 and opens the shared views.
        session = std::make_unique<engine::Session>(engine::AliasTable::load(), data::schema());
        // Every change this desk stores is logged with its name: this computer, this user, and
        // the program with its version.
        session->setDesk(engine::Desk::local(QStringLiteral("dalou"), QCoreApplication::applicationVersion()));
        checkDatabaseAtStart(session->database(engine::kMainAlias));
        // What this login may change, read once now: the windows disable the rest.
        session->database(engine::kMainAlias).rights();
        pageCheck = startPageCheck(session->database(engine::kMainAlias));
        DataModule1 = std::make_unique<data::TDataModule1>(*session);
        hmain->setDataModule(DataModule1.get());

        // Steps 4 and 5: the space-number picker and the unit-number picker, hidden, each with
        // its own view of its pool; they live until the end and are shown without waiting.
        hname3select = std::make_unique<pools::Thname3select>(*DataModule1);
        hname4select = std::make_unique<pools::Thname4select>(*DataModule1);
    } catch (const engine::Error& e) {
        ui::dialogs().error(nullptr, e.message());
        return 1;
    }

    // Step 6: show the main window and run until it closes. Closing hmain is the one way to
    // end: a number picker left open does not keep the program alive, and closing the last
    // other window does not end it either.
    QuitWhenClosed quitWhenClosed;
    hmain->installEventFilter(&quitWhenClosed);
    const bool quitOnLastWindowClosed = application.quitOnLastWindowClosed();
    application.setQuitOnLastWindowClosed(false);
    hmain->showCentred();
    // DALOU_MENU_COMMAND=<caption> gives the menu command of that caption once the main
    // window shows, as an operator's click would (scripts/screenshot.sh opens windows so).
    if (const QString command = qEnvironmentVariable("DALOU_MENU_COMMAND"); !command.isEmpty())
        QTimer::singleShot(0, hmain.get(), [&hmain, command] { hmain->giveCommand(command); });
    const int result = application.exec();
    application.setQuitOnLastWindowClosed(quitOnLastWindowClosed);
    hmain->removeEventFilter(&quitWhenClosed);
    // Step 7: everything is destroyed on the way out.
    return result;
}

}  // namespace app
