// dalou-admin billing show | billing set KEY VALUE, bill MONTH [--dry-run], arrears.

#include "billing_commands.h"

#include "maintenance.h"
#include "progress.h"

#include "billing/arrears.h"
#include "billing/monthbills.h"
#include "billing/settings.h"
#include "data/tables.h"
#include "engine/aliases.h"
#include "engine/csv.h"
#include "engine/database.h"
#include "engine/error.h"

#include <QDate>

namespace admin {

const char kBillingHelp[] =
    "Usage: dalou-admin billing show|set [KEY VALUE] [ALIAS]\n"
    "\n"
    "  billing show [ALIAS]             the settings\n"
    "  billing set KEY VALUE [ALIAS]    change one\n"
    "\n"
    "Shows the billing settings of the database that ALIAS (default 大樓) names, one\n"
    "'key = value' line each, or sets one of them. The keys:\n"
    "  rate-per-ping      monthly management fee per ping (at most 2 decimals)\n"
    "  per-unit           monthly management fee of a unit billed 每戶 (whole dollars)\n"
    "  due-day            the day of the month bills are due: 1 to 28, or 月底\n"
    "  bill-rent          whether the rent of a rented space (承租) is billed: yes or no\n"
    "  fee-code, fee-name, internet-code, internet-name, cable-code, cable-name,\n"
    "  other-code, other-name, space-fee-code, space-fee-name, space-rent-code,\n"
    "  space-rent-name    the income account (code and name) of each kind of item\n"
    "  interest-rate      yearly interest on arrears in percent (0: none; at most 2\n"
    "                     decimals), simple, from each item's due date\n"
    "  demand-days        days from a demand's date to its deadline (1 to 365)\n"
    "A value that does not fit (negative, not a number, too many decimals, a code that\n"
    "is not a whole number, two kinds with one code, a name over 40 bytes of Big5) is\n"
    "refused and nothing is written. A database made by an earlier version gets its\n"
    "billing tables first.\n";

const char kBillHelp[] =
    "Usage: dalou-admin bill MONTH [--dry-run] [ALIAS]\n"
    "\n"
    "Issues the bills of MONTH (ROC year and month, such as 115/01) in the database\n"
    "that ALIAS (default 大樓) names: a receipt for every unit whose fee settings\n"
    "start in or before the month, with its items, all in one transaction. Prints\n"
    "the units, receipts, items and total, and every unit left out with the reason.\n"
    "Items already billed for the month are not billed again. With --dry-run only\n"
    "the report is printed and nothing is written.\n";

const char kArrearsHelp[] =
    "Usage: dalou-admin arrears [--as-of MONTH] [--csv FILE] [ALIAS]\n"
    "\n"
    "Lists the units with outstanding items (未收金額 above 0, not settled) of MONTH\n"
    "(such as 115/01) or earlier (every month without --as-of): unit number,\n"
    "building, owner, the months owed with their amounts and the total, then a\n"
    "totals line. With --csv the list goes to FILE as CSV for a spreadsheet\n"
    "(an existing FILE is replaced; the file appears whole or not at all).\n";

namespace {

std::unique_ptr<engine::Database> openAlias(const QString& alias) {
    return engine::Database::open(engine::AliasTable::load().resolve(alias), data::schema());
}

}  // namespace

int billingCommand(const QStringList& args) {
    if (args.isEmpty())
        return commandLineError(QStringLiteral("billing: say show or set"), kBillingHelp);
    const QString what = args[0];
    if (what == QLatin1String("show")) {
        if (args.size() > 2)
            return commandLineError(QStringLiteral("billing show: too many arguments"), kBillingHelp);
        auto db = openAlias(args.size() == 2 ? args[1] : engine::kMainAlias);
        const auto row = billing::settingsRow(*db);
        for (const billing::SettingKey& k : billing::settingKeys())
            for (const auto& [field, value] : row)
                if (field == k.field)
                    report(QStringLiteral("%1 = %2").arg(k.key, value));
        return 0;
    }
    if (what == QLatin1String("set")) {
        if (args.size() < 3)
            return commandLineError(QStringLiteral("billing set: give a key and a value"), kBillingHelp);
        if (args.size() > 4)
            return commandLineError(QStringLiteral("billing set: too many arguments"), kBillingHelp);
        bool known = false;
        for (const billing::SettingKey& k : billing::settingKeys())
            known = known || k.key == args[1];
        if (!known)
            return commandLineError(QStringLiteral("billing set: unknown key '%1'").arg(args[1]), kBillingHelp);
        auto db = openAlias(args.size() == 4 ? args[3] : engine::kMainAlias);
        billing::setSetting(*db, args[1], args[2]);
        report(QStringLiteral("%1 = %2").arg(args[1], args[2]));
        return 0;
    }
    return commandLineError(QStringLiteral("billing: unknown subcommand '%1'").arg(what), kBillingHelp);
}

int billCommand(const QStringList& args) {
    bool dryRun = false;
    QStringList operands;
    for (const QString& arg : args) {
        if (arg == QLatin1String("--dry-run"))
            dryRun = true;
        else if (arg.startsWith(u'-'))
            return commandLineError(QStringLiteral("bill: unknown option '%1'").arg(arg), kBillHelp);
        else
            operands << arg;
    }
    if (operands.isEmpty())
        return commandLineError(QStringLiteral("bill: give the month, such as 115/01"), kBillHelp);
    if (operands.size() > 2)
        return commandLineError(QStringLiteral("bill: too many arguments"), kBillHelp);
    const auto month = billing::parseMonth(operands[0]);
    if (!month)
        return commandLineError(QStringLiteral("bill: '%1' is not a month such as 115/01").arg(operands[0]), kBillHelp);
    auto db = openAlias(operands.size() == 2 ? operands[1] : engine::kMainAlias);
    const billing::Preview preview = billing::previewMonth(*db, *month);
    for (const QString& line : billing::previewReport(preview))
        report(line);
    if (dryRun) {
        report(QStringLiteral("--dry-run: nothing written"));
        return 0;
    }
    ProgressBar bar(QStringLiteral("bills"));
    const auto issued = billing::issueMonth(*db, *month, QDate::currentDate(),
                                            [&bar](int done, int total) { bar.update(done, total); return true; });
    bar.finish();
    if (issued->receipts == 0) {
        report(QStringLiteral("Nothing to bill: no receipt written"));
        return 0;
    }
    report(QStringLiteral("Written: %1 receipts (serial %2 to %3), %4 items, total %5")
               .arg(issued->receipts).arg(issued->firstSerial).arg(issued->lastSerial).arg(issued->items)
               .arg(billing::dollars(issued->total)));
    return 0;
}

int arrearsCommand(const QStringList& args) {
    std::optional<billing::Month> asOf;
    QString csv, alias = engine::kMainAlias;
    bool aliasGiven = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--as-of") || arg == QLatin1String("--csv")) {
            if (i + 1 >= args.size())
                return commandLineError(QStringLiteral("arrears: %1 needs a value").arg(arg), kArrearsHelp);
            const QString value = args[++i];
            if (arg == QLatin1String("--csv")) {
                csv = value;
                continue;
            }
            asOf = billing::parseMonth(value);
            if (!asOf)
                return commandLineError(QStringLiteral("arrears: '%1' is not a month such as 115/01").arg(value), kArrearsHelp);
        } else if (arg.startsWith(u'-')) {
            return commandLineError(QStringLiteral("arrears: unknown option '%1'").arg(arg), kArrearsHelp);
        } else if (aliasGiven) {
            return commandLineError(QStringLiteral("arrears: too many arguments"), kArrearsHelp);
        } else {
            alias = arg;
            aliasGiven = true;
        }
    }
    auto db = openAlias(alias);
    const billing::Arrears list = billing::arrears(*db, asOf);
    const QList<QStringList> table = billing::arrearsTable(list);
    if (!csv.isEmpty()) {
        engine::writeCsvFile(csv, [&table](engine::CsvWriter& out) {
            for (const QStringList& line : table)
                out.writeRow(line);
        });
        report(QStringLiteral("Wrote %1 units owing %2 to %3").arg(list.rows.size()).arg(billing::dollars(list.total), csv));
        return 0;
    }
    for (const QStringList& line : table)
        report(line.join(u'\t'));
    return 0;
}

}  // namespace admin
