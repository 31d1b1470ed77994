// dalou-admin: creates the program's database, fills it with a demo community, imports the
// older program's tables, checks, backs up and restores the database, and writes tables out
// as CSV.
//
//   dalou-admin init [--if-absent] [ALIAS]
//   dalou-admin demo [--units N] [ALIAS]
//   dalou-admin import DIR [ALIAS] [--check] [--replace] [--lenient]
//   dalou-admin check [--repair] [ALIAS] | backup FILE [ALIAS] | restore FILE [ALIAS]
//   dalou-admin export [--force] TABLE FILE [ALIAS]
//   dalou-admin print bills MONTH [--unit NUMBER] | receipt SERIAL | arrears [--as-of MONTH]
//                     --pdf FILE [--force] [ALIAS]
//   dalou-admin log [--since DAY] [--unit UNIT] [--table TABLE] [--csv FILE] [--prune-before DAY] [--yes] [ALIAS]
//   dalou-admin billing show|set [KEY VALUE] [ALIAS] | bill MONTH [--dry-run] [ALIAS]
//   dalou-admin arrears [--as-of MONTH] [--csv FILE] [ALIAS]
//   dalou-admin pay SERIAL AMOUNT [--date D] [--method M] [--collector N] [--cheque N --account A] [ALIAS]
//   dalou-admin unpay SERIAL [ALIAS]
//   dalou-admin roles setup [--print] | grant LOGIN ROLE | revoke LOGIN ROLE | list [ALIAS]
//   dalou-admin --help | help [COMMAND]
//   dalou-admin --version
//
// Exit codes: 0 done, 1 the work failed (message on stderr), 2 the command line is wrong.

#include "billing_commands.h"
#include "commands.h"
#include "export.h"
#include "import_command.h"
#include "log_command.h"
#include "maintenance.h"
#include "pay_command.h"
#include "print_command.h"
#include "roles_command.h"

#include "data/tables.h"

#include "engine/aliases.h"
#include "engine/error.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

constexpr int kMaxUnits = 1000000;

const char kUsage[] =
    "Usage: dalou-admin COMMAND [OPTIONS] [ALIAS]\n"
    "\n"
    "Commands:\n"
    "  init [--if-absent] [ALIAS]\n"
    "                            create the database with its eleven empty tables\n"
    "  demo [--units N] [ALIAS]  fill a database with a demo community (default 100 units)\n"
    "  import DIR [ALIAS] [--check] [--replace] [--lenient]\n"
    "                            read the older program's table files from DIR\n"
    // Looking after an existing database.
    "  check [--repair] [ALIAS]  report (and mend) what the rows disagree on\n"
    "  backup FILE [ALIAS]       write a checked copy, also while dalou runs\n"
    "  restore FILE [ALIAS]      put a backup in the database's place\n"
    // Handing tables out.
    "  export [--force] TABLE FILE [ALIAS]\n"
    "                            write a table to a CSV file for a spreadsheet\n"
    "  print PAPER --pdf FILE [--force] [ALIAS]\n"
    "                            bills, a receipt or arrears notices as a PDF\n"
    "  log [--since DAY] [--unit UNIT] [--table TABLE] [--csv FILE] [--prune-before DAY] [--yes] [ALIAS]\n"
    "                            list who changed what, when and at which desk;\n"
    "                            or delete the entries older than a day\n"
    // Monthly bills.
    "  billing show|set [KEY VALUE] [ALIAS]\n"
    "                            show or change the billing settings\n"
    "  bill MONTH [--dry-run] [ALIAS]\n"
    "                            issue a month's bills (MONTH such as 115/01)\n"
    "  arrears [--as-of MONTH] [--csv FILE] [ALIAS]\n"
    "                            list the units with outstanding items\n"
    // Collecting.
    "  pay SERIAL AMOUNT [--date DATE] [--method METHOD] [--collector NAME] [--cheque NUMBER --account ACCOUNT] [ALIAS]\n"
    "                            take a payment on a bill\n"
    "  unpay SERIAL [ALIAS]      take back a bill's last payment\n"
    // A shared server.
    "  roles setup [--print] | grant LOGIN ROLE | revoke LOGIN ROLE | list [ALIAS]\n"
    "                            the desks' roles on a PostgreSQL server\n"
    "  help [COMMAND]            explain a command\n"
    "\n"
    "ALIAS is a database name from the alias table (default: 大樓).\n"
    "Run 'dalou-admin help COMMAND' for details, 'dalou-admin --version' for the version.\n";

const char kInitHelp[] =
    "Usage: dalou-admin init [--if-absent] [ALIAS]\n"
    "\n"
    "Creates the database that ALIAS (default 大樓) names in the alias table\n"
    "($XDG_CONFIG_HOME/dalou/aliases.conf; without it, 大樓 is the file\n"
    "$XDG_DATA_HOME/dalou/大樓.sqlite), holding the eleven tables house1 to house11,\n"
    "all empty. The file is readable and writable by its owner only, since it will\n"
    "hold national ID numbers. An existing file is never touched: init refuses and\n"
    "exits with status 1, or, with --if-absent, leaves it as it is and exits with 0.\n";

const char kDemoHelp[] =
    "Usage: dalou-admin demo [--units N] [ALIAS]\n"
    "\n"
    "Fills the database that ALIAS (default 大樓) names with a demo community of N\n"
    "units (default 100, at most 1000000). The database is created when its file is\n"
    "absent; a database that already holds rows is refused, so demo data never mixes\n"
    "with real data. The same N always gives the same rows.\n"
    "\n"
    "Written: the community name, its buildings (15 floors, 4 units a floor), the\n"
    "unit-number and parking-space-number pools with idle (閒置) and in-use (使用中)\n"
    "numbers, the units, one owner each (valid national ID numbers), their residents,\n"
    "fee settings, parking rows (plus some let to outsiders, of no unit), and one\n"
    "payment receipt per unit with its items. A number is in use exactly when a unit\n"
    "or a parking row holds it. Everything is written in one transaction: on failure\n"
    "nothing is stored. When standard error is a terminal, a progress bar is drawn\n"
    "on it.\n";

const char kExportHelp[] =
    "Usage: dalou-admin export [--force] TABLE FILE [ALIAS]\n"
    "\n"
    "Writes every row of TABLE (house1 to house11) of the database that ALIAS\n"
    "(default 大樓) names to FILE as CSV, in table order, for a spreadsheet: UTF-8\n"
    "with a byte-order mark, every field in double quotes, lines ending in CR LF,\n"
    "and first a line of the column titles the program's grids show. Excel and\n"
    "LibreOffice open it with the Chinese intact. FILE - writes to standard output.\n"
    "An existing FILE is refused unless --force is given. The file appears whole or\n"
    "not at all.\n";

void print(FILE* to, const QString& text) {
    std::fputs(text.toUtf8().constData(), to);
    std::fflush(to);
}

// Reports a wrong command line: the reason and the usage on stderr, status 2.
int usageError(const QString& reason, const char* help = kUsage) {
    print(stderr, QStringLiteral("dalou-admin: %1\n\n").arg(reason) + QString::fromUtf8(help));
    return 2;
}

const char* billingHelp(const QString& command) {
    return command == QLatin1String("billing") ? admin::kBillingHelp
           : command == QLatin1String("bill")  ? admin::kBillHelp
                                               : admin::kArrearsHelp;
}

int help(const QStringList& args) {
    if (args.isEmpty()) {
        print(stdout, QString::fromUtf8(kUsage));
        return 0;
    }
    if (args.size() > 1)
        return usageError(QStringLiteral("help takes at most one command"));
    if (args[0] == QLatin1String("init"))
        print(stdout, QString::fromUtf8(kInitHelp));
    else if (args[0] == QLatin1String("demo"))
        print(stdout, QString::fromUtf8(kDemoHelp));
    else if (args[0] == QLatin1String("import"))
        print(stdout, admin::importHelp());
    // Looking after an existing database.
    else if (args[0] == QLatin1String("check"))
        print(stdout, QString::fromUtf8(admin::kCheckHelp));
    else if (args[0] == QLatin1String("backup"))
        print(stdout, QString::fromUtf8(admin::kBackupHelp));
    else if (args[0] == QLatin1String("restore"))
        print(stdout, QString::fromUtf8(admin::kRestoreHelp));
    else if (args[0] == QLatin1String("export"))
        print(stdout, QString::fromUtf8(kExportHelp));
    else if (args[0] == QLatin1String("print"))
        print(stdout, QString::fromUtf8(admin::kPrintHelp));
    else if (args[0] == QLatin1String("pay"))
        print(stdout, QString::fromUtf8(admin::kPayHelp));
    else if (args[0] == QLatin1String("unpay"))
        print(stdout, QString::fromUtf8(admin::kUnpayHelp));
    else if (args[0] == QLatin1String("roles"))
        print(stdout, QString::fromUtf8(admin::kRolesHelp));
    else if (args[0] == QLatin1String("log"))
        print(stdout, QString::fromUtf8(admin::kLogHelp));
    else if (args[0] == QLatin1String("billing") || args[0] == QLatin1String("bill") || args[0] == QLatin1String("arrears"))
        print(stdout, QString::fromUtf8(billingHelp(args[0])));
    else
        return usageError(QStringLiteral("unknown command '%1'").arg(args[0]));
    return 0;
}

bool isHelp(const QString& arg) { return arg == QLatin1String("--help") || arg == QLatin1String("-h"); }

int init(const QStringList& args) {
    QString alias = engine::kMainAlias;
    bool aliasGiven = false;
    bool ifAbsent = false;
    for (const QString& arg : args) {
        if (isHelp(arg))
            return help({QStringLiteral("init")});
        if (arg == QLatin1String("--if-absent")) {
            ifAbsent = true;
            continue;
        }
        if (arg.startsWith(u'-'))
            return usageError(QStringLiteral("init: unknown option '%1'").arg(arg), kInitHelp);
        if (aliasGiven)
            return usageError(QStringLiteral("init: too many arguments"), kInitHelp);
        alias = arg;
        aliasGiven = true;
    }
    return admin::runInit(alias, ifAbsent);
}

int demo(const QStringList& args) {
    QString alias = engine::kMainAlias;
    bool aliasGiven = false;
    int units = 100;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (isHelp(arg))
            return help({QStringLiteral("demo")});
        if (arg == QLatin1String("--units") || arg.startsWith(QLatin1String("--units="))) {
            QString value;
            if (arg.contains(u'='))
                value = arg.section(u'=', 1);
            else if (i + 1 < args.size())
                value = args[++i];
            else
                return usageError(QStringLiteral("demo: --units needs a number"), kDemoHelp);
            bool ok = false;
            units = value.toInt(&ok);
            if (!ok || units < 1 || units > kMaxUnits)
                return usageError(QStringLiteral("demo: --units takes a whole number from 1 to %1, not '%2'")
                                      .arg(kMaxUnits).arg(value), kDemoHelp);
            continue;
        }
        if (arg.startsWith(u'-'))
            return usageError(QStringLiteral("demo: unknown option '%1'").arg(arg), kDemoHelp);
        if (aliasGiven)
            return usageError(QStringLiteral("demo: too many arguments"), kDemoHelp);
        alias = arg;
        aliasGiven = true;
    }
    return admin::runDemo(alias, units);
}

// Runs check, backup or restore; -1 when the command is none of them.
int maintenance(const QString& command, const QStringList& args) {
    int (*const run)(const QStringList&) = command == QLatin1String("check")     ? admin::checkCommand
                                           : command == QLatin1String("backup")  ? admin::backupCommand
                                           : command == QLatin1String("restore") ? admin::restoreCommand
                                                                                 : nullptr;
    if (!run)
        return -1;
    for (const QString& arg : args)
        if (isHelp(arg))
            return help({command});
    return run(args);
}

// export [--force] TABLE FILE [ALIAS]
int exportTable(const QStringList& args) {
    bool force = false;
    QStringList operands;
    for (const QString& arg : args) {
        if (isHelp(arg))
            return help({QStringLiteral("export")});
        if (arg == QLatin1String("--force"))
            force = true;
        else if (arg.startsWith(u'-') && arg != QLatin1String("-"))
            return usageError(QStringLiteral("export: unknown option '%1'").arg(arg), kExportHelp);
        else
            operands << arg;
    }
    if (operands.size() < 2)
        return usageError(QStringLiteral("export: give a table and a file"), kExportHelp);
    if (operands.size() > 3)
        return usageError(QStringLiteral("export: too many arguments"), kExportHelp);
    const engine::TableDef* table = data::schema().find(operands[0]);
    if (!table)
        return usageError(QStringLiteral("export: unknown table '%1' (house1 to house11)").arg(operands[0]),
                          kExportHelp);
    return admin::runExport(operands.size() == 3 ? operands[2] : engine::kMainAlias, *table, operands[1], force);
}

}  // namespace

int main(int argc, char** argv) {
    // Printing draws text, which takes Qt's GUI part (on the offscreen platform: no display).
    const bool printing = admin::isPrintCommand(argc, argv);
    if (printing)
        admin::preparePrintPlatform();
    std::unique_ptr<QCoreApplication> app =
        printing ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dalou-admin"));
    // The desk the change log names: this program and its version.
    QCoreApplication::setApplicationVersion(QStringLiteral(DALOU_VERSION));
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usageError(QStringLiteral("no command given"));
    const QString command = args.takeFirst();
    if (command == QLatin1String("--version")) {
        print(stdout, QStringLiteral("dalou-admin %1\n").arg(QStringLiteral(DALOU_VERSION)));
        return 0;
    }
    try {
        if (isHelp(command) || command == QLatin1String("help"))
            return help(args);
        if (command == QLatin1String("init"))
            return init(args);
        if (command == QLatin1String("demo"))
            return demo(args);
        if (command == QLatin1String("import"))
            return admin::importCommand(args);
        // Looking after an existing database: each command reads its own arguments.
        if (const int run = maintenance(command, args); run >= 0)
            return run;
        if (command == QLatin1String("export"))
            return exportTable(args);
        // The commands that read every argument themselves: --help anywhere explains the command.
        using Command = int (*)(const QStringList&);
        static const QHash<QString, Command> commands{
            {QStringLiteral("print"), admin::printCommand},
            {QStringLiteral("log"), admin::logCommand},
            // Monthly bills.
            {QStringLiteral("billing"), admin::billingCommand},
            {QStringLiteral("bill"), admin::billCommand},
            {QStringLiteral("arrears"), admin::arrearsCommand},
            // Collecting.
            {QStringLiteral("pay"), admin::payCommand},
            {QStringLiteral("unpay"), admin::unpayCommand},
            // The desks' roles on a server.
            {QStringLiteral("roles"), admin::rolesCommand},
        };
        if (const Command run = commands.value(command)) {
            for (const QString& arg : args)
                if (isHelp(arg))
                    return help({command});
            return run(args);
        }
        return usageError(QStringLiteral("unknown command '%1'").arg(command));
    } catch (const engine::Error& e) {
        print(stderr, QStringLiteral("dalou-admin: %1\n").arg(e.message()));
    } catch (const std::exception& e) {
        print(stderr, QStringLiteral("dalou-admin: %1\n").arg(QString::fromUtf8(e.what())));
    }
    return 1;
}
