// dalou-admin help [COMMAND], --help, and the manual page's sections made from the table.

#include "help_command.h"

#include "command_line.h"
#include "manual.h"
#include "output.h"

namespace admin {

const char kHelpHelp[] =
    "Lists the commands, or explains COMMAND: its usage, what it does and its options.\n";

// Builds the list from the command table, so a command added there shows up here by itself.
QString overview() {
    QString text = QStringLiteral("Usage: dalou-admin COMMAND [OPTIONS] [ALIAS]\n\nCommands:\n");
    for (const Command& c : commands()) {
        const QString form = usageLine(c);
        const QString summary = QString::fromUtf8(c.summary);
        // Summaries start in column 28: two spaces plus a form padded to 26. A form of 25
        // characters still leaves one space before its summary; one of 26 would touch it, so the
        // summary moves to the next line, behind 28 spaces.
        text += form.size() < 26 ? QStringLiteral("  %1%2\n").arg(form, -26).arg(summary)
                                 : QStringLiteral("  %1\n%2%3\n").arg(form).arg(QString(), 28).arg(summary);
    }
    text += QStringLiteral("\n"
                           "ALIAS is a database name from the alias table (default: 大樓).\n"
                           "Options take their value as --opt VALUE or --opt=VALUE; -- ends the options.\n"
                           "Run 'dalou-admin help COMMAND' for details, 'dalou-admin --version' for the version.\n");
    return text;
}

int helpCommand(const Args& args) {
    // Handled first, because an operand means a command to explain and --roff takes none.
    if (args.flag("--roff")) {
        if (!args.operands().isEmpty())
            args.refuse(QStringLiteral("--roff takes no command"));
        sayText(manualSections());
        return 0;
    }
    if (args.operands().isEmpty()) {
        sayText(overview());
        return 0;
    }
    const Command* command = findCommand(args.operand(0));
    if (!command)
        args.refuse(QStringLiteral("unknown command '%1'").arg(args.operand(0)));
    sayText(helpText(*command));
    return 0;
}

}  // namespace admin
