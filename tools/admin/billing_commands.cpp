// dalou-admin billing show | billing set KEY VALUE, bill MONTH [--dry-run], arrears.

#include "billing_commands.h"
#include "demand_command.h"

#include "channel_commands.h"
#include "command_line.h"
#include "open_database.h"
#include "outfile.h"
#include "output.h"
#include "progress.h"

#include "billing/arrears.h"
#include "billing/followup.h"
#include "billing/channels.h"
#include "billing/papersettings.h"
#include "billing/monthbills.h"
#include "billing/voids.h"
#include "billing/settings.h"
#include "engine/csv.h"
#include "engine/database.h"
#include "engine/error.h"

#include <QDate>

namespace admin {

// Runs the billing, bill and arrears commands: they read their arguments, open the database the
// alias names, call the billing library and print what it returns. Arguments are checked before
// the database is opened wherever that is possible; the due date of a bill run has to wait, since
// its default comes from the stored settings. billingCommand picks its work by the first operand
// and hands the account subcommands on, as arrearsCommand does with the interest list. Refusals
// leave through args.refuse() or an engine::Error, and the returned number is the exit code. The
// help texts state the same defaults and limits as the code, so a change to one needs the other.
const char kBillingHelp[] =
    "  billing show [ALIAS]             the settings\n"
    "  billing set KEY VALUE [ALIAS]    change one\n"
    "  billing check-account NUMBER [ALIAS]\n"
    "                                   whether a virtual account from the bank's sheet\n"
    "                                   passes the set check digit (exit 1 when not)\n"
    "  billing accounts [--csv FILE] [ALIAS]\n"
    "                                   every unit's own number and virtual account\n"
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
    "  va-code            the bank's corporate code (digits); empty: no virtual accounts\n"
    "  va-length          the length of a virtual account: 14 or 16\n"
    "  va-check           its check digit: none, mod11 (weights 1-9,0,1-5 from the left),\n"
    "                     or weights=W,W,..;mod=M;digits=D,D,..[;from=right], one digit\n"
    "                     for each remainder 0 to M-1\n"
    "  store-item         the stores' item code (代收項目, 3 characters); empty: no store\n"
    "                     barcodes\n"
    "  store-customer     the bank's customer code (5 digits) that starts a 銷帳編號\n"
    "  store-limit        the most a store takes (default 20000); a bill above it gets\n"
    "                     no store barcodes\n"
    "  store-check        the check letters: AB-XY (default) or XY\n"
    "  bank, account-name, account-number, office-hours, telephone\n"
    "                     how to pay, printed on the bills and arrears notices (all\n"
    "                     empty: nothing printed)\n"
    "  notice-days        an arrears notice's deadline, days after its date (1 to 90,\n"
    "                     default 14)\n"
    "  receipt-printing   列印收據 at the counter: 預覽 (default) or 直接列印\n"
    "A value that does not fit (negative, not a number, too many decimals, a code that\n"
    "is not a whole number, two kinds with one code, a name over 40 bytes of Big5) is\n"
    "refused and nothing is written. A database made by an earlier version gets its\n"
    "billing tables first.\n";

// The limits of one month ahead and twelve behind are applied by billing::monthOutOfRange, and the
// proposed due day by billing::defaultDueDate; billCommand adds the --force exception and the
// refusal of a due day before the issue day.
const char kBillHelp[] =
    "Issues the bills of MONTH (ROC year and month, such as 115/01) in the database\n"
    "that ALIAS (default 大樓) names: a receipt for every unit whose fee settings\n"
    "start in or before the month, with its items, all in one transaction. Prints\n"
    "the units, receipts, items and total, and every unit left out with the reason.\n"
    "Items already billed for the month are not billed again (each billed item\n"
    "records what it was billed from); an amount changed since is named, not billed;\n"
    "an item new since goes on the unit's bill of the month while nothing was paid\n"
    "on it, else on a receipt of its own. A month more than one month ahead of this\n"
    "one or twelve behind is refused unless --force is given. With --dry-run only\n"
    "the report is printed and nothing is written.\n"
    "The bills are issued today (--issued DAY for another day) and due on the\n"
    "month's due day, or, when that is before the issue day, on the first later\n"
    "month's, as the window 開立帳單 proposes (--due DAY to choose; a due day before\n"
    "the issue day is refused).\n";

// The columns named here follow the order of the printed table, whose positions arrearsCommand
// passes to sayTable. The default of today is not set in arrearsCommand, which passes a null date
// on.
const char kArrearsHelp[] =
    "Lists the units with outstanding items (未收金額 above 0, not marked 沖 or 廢)\n"
    "on bills due (繳費期限) before DAY, such as 115/01/20; a MONTH such as 115/01\n"
    "means its last day; the default is today. Each line gives the unit number,\n"
    "building, owner (a unit deleted since keeps those its bill carries), the\n"
    "months owed with their amounts and the total, then the periods (months) owed,\n"
    "★ for two periods or more, the date of the last demand (print demand), the\n"
    "unit's credit and what it owes net of credit, then a totals line. With --csv\n"
    "the list goes to FILE as CSV for a spreadsheet (an existing FILE is refused\n"
    "unless --force; the file appears whole or not at all).\n"
    "With --interest-to DAY, every item due before DAY and unpaid is listed instead,\n"
    "unit by unit, with its bill, month, due date, amount, the days since it fell due\n"
    "and the interest on it to DAY at the setting interest-rate (simple interest, a\n"
    "year of 365 days, rounded half up to a dollar once per item); --csv FILE writes\n"
    "that list as CSV.\n";

namespace {

// A setting as `billing set` takes it: bill-rent is stored 是/否 (as the window shows it) and
// said yes/no here, as the help and `set` speak.
QString shown(const QString& key, const QString& value) {
    // The other keys are printed as they are stored.
    if (key != QLatin1String("bill-rent"))
        return value;
    // Both spellings are accepted, with spaces around them and in either case, so 是 and " YES "
    // both give yes.
    if (value.trimmed() == QStringLiteral("是") || value.trimmed().compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("yes");
    if (value.trimmed() == QStringLiteral("否") || value.trimmed().compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("no");
    // A value that is neither yes nor no is printed unchanged, so an odd stored value stays
    // visible instead of passing for a no.
    return value;
}

}  // namespace

// Operand 0 is the subcommand, so the place of the ALIAS depends on it: operand 1 after show, but
// operand 3 after set, behind the key and the value.
int billingCommand(const Args& args) {
    const QString what = args.operand(0);
    if (what == QLatin1String("show")) {
        // The count includes the word show itself, so "show X" passes and "show X Y" is refused.
        if (args.operands().size() > 2)
            args.refuse(QStringLiteral("show takes no more than the ALIAS"));
        auto db = openAlias(args.alias(1));
        const auto row = billing::settingsRow(*db);
        // The outer loop is over the keys, so the lines come in the order of settingKeys()
        // whatever the order of the fields in the row. A field without a key is not printed.
        for (const billing::SettingKey& k : billing::settingKeys())
            for (const auto& [field, value] : row)
                if (field == k.field)
                    say(QStringLiteral("%1 = %2").arg(k.key, shown(k.key, value)));
        // The settings are kept in three groups, each with its own row and key list; channels and
        // paper settings follow the billing settings in the output. A new group needs a loop here
        // and a test in the set branch.
        const auto channels = billing::channelsRow(*db);
        for (const billing::ChannelKey& k : billing::channelKeys())
            say(QStringLiteral("%1 = %2").arg(k.key, billing::valueOf(channels, k.field)));
        const auto papers = billing::paperSettingsRow(*db);
        for (const billing::PaperKey& k : billing::paperKeys())
            say(QStringLiteral("%1 = %2").arg(k.key, billing::valueOf(papers, k.field)));
        return 0;
    }
    if (what == QLatin1String("check-account"))
        return checkAccountCommand(args);
    if (what == QLatin1String("accounts"))
        return accountsCommand(args);
    // This check has to stay below the accounts branch, which is the one that takes these options.
    if (args.has("--csv") || args.has("--force"))
        args.refuse(QStringLiteral("--csv and --force go with accounts only"));
    if (what == QLatin1String("set")) {
        // The three are set, KEY and VALUE; the ALIAS may be left out.
        if (args.operands().size() < 3)
            args.refuse(QStringLiteral("set: give a key and a value"));
        // The key is looked up before the database is opened, so a mistyped key is refused without
        // opening anything.
        bool known = false;
        for (const billing::SettingKey& k : billing::settingKeys())
            known = known || k.key == args.operand(1);
        // A key may belong to any of the three groups that show prints, and setSetting below is
        // called the same way for them all.
        known = known || billing::isChannelKey(args.operand(1)) || billing::isPaperKey(args.operand(1));
        if (!known)
            args.refuse(QStringLiteral("set: unknown key '%1'").arg(args.operand(1)));
        auto db = openAlias(args.alias(3));
        billing::setSetting(*db, args.operand(1), args.operand(2));
        // Said as kept ("+60" is kept as 60).
        QString kept = args.operand(2).trimmed();
        // The stored form is worked out for billing settings alone; a channel or paper value is
        // echoed as typed, less the spaces around it.
        for (const billing::SettingKey& k : billing::settingKeys())
            if (k.key == args.operand(1))
                kept = billing::storedSetting(k.field, kept);
        // The echo goes through shown() so that it reads like the output of show: bill-rent kept
        // as 是 is reported as yes.
        say(QStringLiteral("%1 = %2").arg(args.operand(1), shown(args.operand(1), kept)));
        return 0;
    }
    // refuse() does not come back, which is why no return follows.
    args.refuse(QStringLiteral("unknown subcommand '%1' (show, set, check-account or accounts)").arg(what));
}

// The order matters: the month and the options are read first, then the database is opened, the
// right is checked and the preview made, and the report is printed before anything is written. A
// dry run takes the same path up to that point, so it meets the same refusals except the one about
// rights.
int billCommand(const Args& args) {
    const bool dryRun = args.flag("--dry-run");
    const std::optional<billing::Month> month = args.monthOperand(0, "MONTH");
    // The result holds the reason when the month is out of range and is empty otherwise. The
    // reason is thrown with the hint about --force added, before the database is opened.
    if (const auto far = billing::monthOutOfRange(*month); far && !args.flag("--force"))
        throw engine::Error(*far + QStringLiteral("；確定要開立請加 --force"));
    const QDate issuedOn = args.day("--issued").value_or(QDate::currentDate());
    const std::optional<QDate> dueGiven = args.day("--due");
    auto db = openAlias(args.alias(1));
    // The right to issue bills is asked for when something will be written; a dry run does without
    // it.
    if (!dryRun)
        requireRight(*db, data::rights::Work::IssueBills, QStringLiteral("開立帳單"));
    // The preview carries the settings it was made with, and the due date below takes its due day
    // from them, so this call has to come first.
    const billing::Preview preview = billing::previewMonth(*db, *month);
    // The due day as the window 開立帳單 proposes it, and never before the issue day.
    const QDate dueOn = dueGiven.value_or(billing::defaultDueDate(*month, preview.settings.dueDay, issuedOn));
    // The same day is allowed: issued on 115/01/10, a bill may be due on 115/01/10 but not on
    // 115/01/09. The test is made after the default is filled in, so it covers a given and a
    // proposed day alike.
    if (dueOn < issuedOn)
        args.refuse(QStringLiteral("繳費期限 %1 早於開立日期 %2").arg(billing::rocDateText(dueOn), billing::rocDateText(issuedOn)));
    for (const QString& line : billing::previewReport(preview))
        say(line);
    say(QStringLiteral("開立日期 %1，繳費期限 %2").arg(billing::rocDateText(issuedOn), billing::rocDateText(dueOn)));
    // The dry run stops here, after the full report and both dates, and still exits with 0.
    if (dryRun) {
        say(QStringLiteral("--dry-run: nothing written"));
        return 0;
    }
    ProgressBar bar(QStringLiteral("bills"));
    // The dates are the ones just printed, so the bills carry what the report announced. The
    // callback holds the bar by reference, so the bar must live until the call returns.
    const auto issued = billing::issueMonth(
        *db, *month, issuedOn, [&bar](int done, int total) { bar.update(done, total); return true; }, dueOn);
    bar.finish();
    // Both counts are looked at because items added to a bill that already exists make no new
    // receipt: 0 receipts with 3 added items is still work done. Having nothing to bill is not an
    // error, so the exit code is 0.
    if (!issued || (issued->receipts == 0 && issued->added == 0)) {
        say(QStringLiteral("Nothing to bill: no receipt written"));
        return 0;
    }
    // The serial numbers are printed when at least one receipt was written, as there is no range
    // to name otherwise. This line and the next can both appear in one run.
    if (issued->receipts > 0)
        say(QStringLiteral("Written: %1 (serial %2 to %3), %4, total %5")
                .arg(counted(issued->receipts, "receipt", "receipts")).arg(issued->firstSerial).arg(issued->lastSerial)
                .arg(counted(issued->items, "item", "items"), billing::dollars(issued->total)));
    if (issued->added > 0)
        say(QStringLiteral("Added: %1 to %2 of the month already written")
                .arg(counted(issued->added, "item", "items"), counted(issued->billsAddedTo, "bill", "bills")));
    return 0;
}

int arrearsCommand(const Args& args) {
    // The interest list is handed over whole before any option of the ordinary list is read, so
    // the checks below do not apply to it.
    if (args.has("--interest-to")) {
        if (args.has("--as-of"))
            args.refuse(QStringLiteral("--interest-to and --as-of go apart: the interest list is of the items due before its day"));
        return arrearsInterestCommand(args);
    }
    // A month stands for its last day, so 115/01 becomes 115/01/31. Without the option the date is
    // null, and followUp() is left to apply its default.
    const QDate asOf = args.dayOrMonthEnd("--as-of").value_or(QDate());
    const QString csv = args.value("--csv");
    if (args.has("--force") && csv.isEmpty())
        args.refuse(QStringLiteral("--force goes with --csv"));
    // The output file is checked before the database is opened, so a refused FILE is reported
    // before the list is worked out.
    checkOutput(args, csv);
    const QString alias = args.alias(0);
    auto db = openAlias(alias);
    // The list with the follow-up of each unit: periods, the flag, last demand, credit, net.
    const billing::FollowUp list = billing::followUp(*db, asOf);
    // The CSV and the screen share this table, so they have the same columns in the same order.
    const QList<QStringList> table = billing::followUpTable(list);
    if (!csv.isEmpty()) {
        writeCsv(args, csv, table);
        // By convention "-" stands for standard output, where this closing line would end up among
        // the CSV rows.
        if (csv != QLatin1String("-"))
            say(QStringLiteral("Wrote %1 owing %2 to %3").arg(counted(qint64(list.rows.size()), "unit", "units"),
                                                              billing::dollars(list.total), csv));
        return 0;
    }
    // The positions count from 0: unit, building, owner and months are 0 to 3, which puts the
    // total at 4, and periods, mark and last demand are 5 to 7, before credit and net. They must
    // move with the columns of followUpTable().
    sayTable(table, {4, 8, 9});  // 欠費合計, 預收款, 淨欠
    return 0;
}

}  // namespace admin
