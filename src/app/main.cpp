// The program dalou: the management office's register of units, residents and parking.
#include "app/application.h"
#include "app/startup.h"
#include "gui/chinese.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {

const char kHelp[] =
    "Usage: dalou\n"
    "       dalou --version\n"
    "       dalou --help\n"
    "\n"
    "Starts the management office's program on the database 大樓. The alias table\n"
    "$XDG_CONFIG_HOME/dalou/aliases.conf says where 大樓 is; without it, 大樓 is the\n"
    "file $XDG_DATA_HOME/dalou/大樓.sqlite, and when that file does not exist yet the\n"
    "program offers to create it, empty or with a demo community. It takes no other\n"
    "argument (exit status 2); the toolkit's settings come from the environment\n"
    "(QT_QPA_PLATFORM and the like).\n";

}  // namespace

int main(int argc, char** argv) {
    // The two options answer on standard output and start nothing, so they work without a
    // display. Anything else on the command line is a mistake (a script calling the wrong
    // program, a typing slip): refused before any window opens, with the usage.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("dalou " DALOU_VERSION);
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (argc > 1) {
        std::fprintf(stderr, "dalou: unknown argument '%s'\n\n%s", argv[1], kHelp);
        return 2;
    }
    gui::quietRuntimeFolderWarning();
    app::Application application(argc, argv);
    // Qt's own buttons and dialogs (是, 否, 取消, 版面設定, 列印...) in Chinese.
    gui::useTraditionalChinese();
    // The change log names this program's version at every desk.
    QCoreApplication::setApplicationVersion(QStringLiteral(DALOU_VERSION));
    return app::run(application);
}
