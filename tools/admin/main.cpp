// dalou-admin: creates the program's database, fills it with a demo community, imports the
// older program's tables, checks, backs up and restores the database, writes tables, papers
// and the change log out, issues the monthly bills and takes payments. The commands, their
// options and their help are in the command table (command_table.cpp).
//
// Exit codes: 0 done, 1 the work failed or a rule refused it (message on stderr), 2 the command
// line is wrong. A reader that closes the pipe early changes none of them.

#include "command_line.h"
#include "help_command.h"
#include "output.h"

#include "engine/error.h"
#include "gui/chinese.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

namespace admin {

namespace {

// A wrong command line: the reason and the usage on stderr, status 2.
int usageError(const QString& reason, const Command* command) {
    warn(reason);
    std::fputs(command ? QStringLiteral("Usage: dalou-admin %1\nRun 'dalou-admin help %2' for details.\n")
                             .arg(usageLine(*command), QLatin1String(command->name)).toUtf8().constData()
                       : QStringLiteral("\n%1").arg(overview()).toUtf8().constData(),
               stderr);
    return 2;
}

// The command named first on the command line, or nullptr.
const Command* commandOf(int argc, char** argv) {
    return argc > 1 ? findCommand(QString::fromLocal8Bit(argv[1])) : nullptr;
}

int run(const QStringList& all) {
    if (all.isEmpty())
        return usageError(QStringLiteral("no command given"), nullptr);
    const QString name = all.front();
    const QStringList rest = all.mid(1);
    if (name == QLatin1String("--version")) {
        say(QStringLiteral("dalou-admin %1").arg(QStringLiteral(DALOU_VERSION)));
        return 0;
    }
    if (name == QLatin1String("--help") || name == QLatin1String("-h"))
        return helpCommand(parse(*findCommand(QStringLiteral("help")), rest));
    const Command* command = findCommand(name);
    if (!command)
        return usageError(QStringLiteral("unknown command '%1'").arg(name), nullptr);
    try {
        if (asksForHelp(rest)) {
            sayText(helpText(*command));
            return 0;
        }
        return command->run(parse(*command, rest));
    } catch (const UsageError& e) {
        return usageError(e.reason, command);
    }
}

}  // namespace

}  // namespace admin

int main(int argc, char** argv) {
    // A reader that closes the pipe early must not kill the work half-way (a month's bills
    // being written while the preview is printed): writes to it fail instead, and the output
    // ends quietly (see standardOutputWritten).
    std::signal(SIGPIPE, SIG_IGN);
    // Drawing papers takes Qt's GUI part for its fonts, on the offscreen platform: no display.
    const admin::Command* command = admin::commandOf(argc, argv);
    const bool drawsText = command && command->drawsText;
    if (drawsText)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    gui::quietRuntimeFolderWarning();
    std::unique_ptr<QCoreApplication> app =
        drawsText ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    gui::useTraditionalChinese();
    QCoreApplication::setApplicationName(QStringLiteral("dalou-admin"));
    // The desk the change log names: this program and its version.
    QCoreApplication::setApplicationVersion(QStringLiteral(DALOU_VERSION));
    int status = 1;
    try {
        status = admin::run(QCoreApplication::arguments().mid(1));
    } catch (const admin::UsageError& e) {
        status = admin::usageError(e.reason, nullptr);
    } catch (const engine::Error& e) {
        admin::warn(e.message());
    } catch (const engine::Refusal& r) {
        // A rule refused the work (an amount above what is owed, a bill already voided): the
        // rule's words, status 1; the transaction it ran in has been rolled back.
        admin::warn(r.text());
    } catch (const std::exception& e) {
        admin::warn(QString::fromUtf8(e.what()));
    }
    if (!admin::standardOutputWritten()) {
        admin::warn(QStringLiteral("cannot write to standard output: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return 1;
    }
    return status;
}
