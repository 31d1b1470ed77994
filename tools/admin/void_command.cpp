/*
 * Voids one bill by its serial number, or the bills of a month, and reports the result in one
 * line. The combination of arguments is checked before the database is opened, and the right to
 * void comes before any voiding. Both ways fill the same billing::Voided, whose counts and amount
 * make the closing line.
 */
#include "void_command.h"

#include "command_line.h"
#include "open_database.h"
#include "output.h"

#include "billing/monthbills.h"
#include "billing/voids.h"
#include "engine/database.h"
#include "engine/error.h"

#include <QFile>
#include <iostream>
#include <string>
#include <unistd.h>

namespace admin {

const char kVoidHelp[] =
    "Voids (作廢) the bill SERIAL of the database that ALIAS (default 大樓) names,\n"
    "or with --month every bill of MONTH (such as 115/01). A voided bill is kept,\n"
    "marked with who voided it, when and why; its items owe nothing (未收金額 0,\n"
    "沖 廢), it is in no arrears list and on no paper, and its items may be billed\n"
    "again with dalou-admin bill. --reason is required. Refused, with nothing written\n"
    "and exit status 1: a bill with a payment that stands (take it back first), a bill\n"
    "already voided; for --month, any bill of the month with a payment, and a month\n"
    "more than one month ahead of this one or twelve behind unless --force is given.\n"
    "--month asks first on a terminal; --yes answers for it (and is needed when it is\n"
    "not a terminal).\n";

int voidCommand(const Args& args) {
    const QString reason = args.value("--reason");
    // Blanks alone count as no reason; the trimming serves this test only, and the text is passed
    // on untrimmed.
    if (reason.trimmed().isEmpty())
        args.refuse(QStringLiteral("give the reason with --reason TEXT"));
    const std::optional<calendar::Month> month = args.month("--month");
    if (month && args.operands().size() > 1)
        args.refuse(QStringLiteral("--month takes no serial number"));
    if (!month && (args.has("--force") || args.has("--yes")))
        args.refuse(QStringLiteral("--force and --yes go with --month"));
    if (!month && args.operands().isEmpty())
        args.refuse(QStringLiteral("give the bill's serial number, or --month MONTH"));
    // The serial number is operand 0, so the alias follows at 1; with --month there is no serial
    // number and the alias moves to 0.
    auto db = openAlias(args.alias(month ? 0 : 1));
    requireRight(*db, data::rights::Work::VoidBills, QStringLiteral("作廢帳單"));
    billing::Voided done;
    if (month) {
        // far holds the message for a month out of range and is empty otherwise; --force skips
        // this check but not the question below.
        if (const auto far = billing::monthOutOfRange(*month); far && !args.flag("--force"))
            throw engine::Error(*far + QStringLiteral("；確定要作廢請加 --force"));
        if (!args.flag("--yes")) {
            if (!::isatty(STDIN_FILENO))
                throw engine::Error(QStringLiteral("void --month asks first; not on a terminal, give --yes"));
            if (!askYes(QStringLiteral("Void every bill of %1?").arg(month->slashText()))) {
                // Declining ends here with status 0, before voidMonth is called.
                say(QStringLiteral("Nothing voided"));
                return 0;
            }
        }
        done = billing::voidMonth(*db, *month, reason);
    } else {
        // toLongLong gives 0 for text that is no number, so ok tells a bad operand from a real 0.
        bool ok = false;
        const qint64 serial = args.operand(0).toLongLong(&ok);
        if (!ok)
            args.refuse(QStringLiteral("'%1' is not a serial number").arg(args.operand(0)));
        done = billing::voidBill(*db, serial, reason);
    }
    say(QStringLiteral("Voided: %1, %2, %3 no longer owed")
            .arg(counted(done.bills, "bill", "bills"), counted(done.items, "item", "items"), billing::dollars(done.amount)));
    return 0;
}

}  // namespace admin
