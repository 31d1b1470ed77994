// The command table of dalou-admin: every command, its operands, options and help, in the order
// --help lists them. The option parser, --help, 'help COMMAND' and the manual page's SYNOPSIS
// and COMMANDS sections are all made from it, so they cannot disagree.
//
// Adding a command:
//   1. Write its entry function, int myCommand(const Args& args), in a file of its own under
//      tools/admin/ with its help text (const char kMyHelp[]: what it does, without the usage
//      line and the options, which are made from the entry below), both declared in a header.
//      Read options with args.flag("--x") / args.value("--x") / args.number(...), operands
//      with args.operand(i) and the database name with args.alias(i); refuse a wrong command
//      line with args.refuse("why") (exit 2, the usage line added); days and months with
//      args.day("--x", calendar::Range::Typed or Past) / args.month / args.monthOperand; write
//      lines with say() and counts with counted() from output.h, files with checkOutput() before
//      the work and writeCsv() / writePdf() from outfile.h (give the command a --force flag);
//      a failure of the work is an engine::Error (exit 1, message on stderr).
//   2. Add one entry below: name, operands ("SERIAL [ALIAS]"), one summary line, the options
//      ({"--name", "VALUE", "what it does"}, a flag without VALUE), the least and most
//      operands (-1: any number, checked by the command), the help text and the function.
//   3. --help, 'help NAME', the manual page and the command-line tests
//      (tests/admin/admin_command_line_test.cpp) pick it up from here: nothing else to add.

#include "command_line.h"

#include "billing_commands.h"
#include "books_command.h"
#include "reconcile_command.h"
#include "void_command.h"
#include "commands.h"
#include "credit_command.h"
#include "demand_command.h"
#include "export.h"
#include "help_command.h"
#include "import_command.h"
#include "log_command.h"
#include "maintenance.h"
#include "pay_command.h"
#include "print_command.h"
#include "roles_command.h"

namespace admin {

const std::vector<Command>& commands() {
    static const std::vector<Command> table{
        // Making a database.
        {"init", "[ALIAS]", "create the database with its eleven empty tables",
         {{"--if-absent", nullptr, "leave an existing database as it is and exit with 0"}},
         0, 1, kInitHelp, initCommand},
        {"demo", "[ALIAS]", "fill a database with a demo community (default 100 units)",
         {{"--units", "N", "how many units: 1 to 1000000 (default 100)"}},
         0, 1, kDemoHelp, demoCommand},
        {"import", "DIR [ALIAS]", "read the older program's table files from DIR",
         {{"--check", nullptr, "read everything and print the whole report; write nothing"},
          {"--replace", nullptr, "the database may hold rows: they are replaced (in the same transaction)"},
          {"--lenient", nullptr, "store values that cannot be taken as they stood, repaired as reported"}},
         1, 2, kImportHelp, importCommand},
        // Looking after an existing database.
        {"check", "[ALIAS]", "report (and mend) what the rows disagree on",
         {{"--repair", nullptr, "first mend what has one safe answer, in one transaction"}},
         0, 1, kCheckHelp, checkCommand},
        {"backup", "FILE [ALIAS]", "write a checked copy, also while dalou runs",
         {{"--force", nullptr, "replace an existing FILE (or a link at its name)"}},
         1, 2, kBackupHelp, backupCommand},
        {"restore", "FILE [ALIAS]", "put a backup in the database's place", {}, 1, 2, kRestoreHelp, restoreCommand},
        // Handing tables out.
        {"export", "TABLE FILE [ALIAS]", "write a table to a CSV file for a spreadsheet",
         {{"--force", nullptr, "replace an existing FILE"}},
         2, 3, kExportHelp, exportCommand},
        {"print", "PAPER [SUBJECT] [ALIAS]", "bills, a receipt or arrears notices as a PDF",
         {{"--pdf", "FILE", "the PDF file to write", true},
          {"--force", nullptr, "replace an existing FILE"},
          {"--unit", "NUMBER", "bills: only that unit number's bill; receipt: the unit's last payment on the unit"},
          {"--payment", "N", "receipt: for the bill's Nth payment alone"},
          {"--as-of", "DAY|MONTH", "arrears: bills due before DAY (a MONTH: its last day; default: today)"},
          {"--interest-to", "DAY", "claim: the day interest is reckoned to (default today)"}},
         1, 3, kPrintHelp, printCommand, true},
        {"log", "[ALIAS]", "list who changed what, when and at which desk; or delete old entries",
         {{"--since", "DAY", "entries from that day on (ROC date, e.g. 115/01/01)"},
          {"--unit", "UNIT", "entries of one unit (its rows, bills, items and payments): its unit number (戶號, e.g. A-0101) or key"},
          {"--table", "TABLE", "entries of one table (house1 to house11)"},
          {"--csv", "FILE", "write the entries to FILE as CSV instead ('-': standard output)"},
          {"--force", nullptr, "--csv: replace an existing FILE"},
          {"--prune-before", "DAY", "delete the entries written before that day (ROC date)"},
          {"--yes", nullptr, "answer yes to --prune-before's question"}},
         0, 1, kLogHelp, logCommand},
        // Monthly bills.
        {"billing", "show|set|check-account|accounts [ARGS] [ALIAS]",
         "show or change the billing settings, check a virtual account, list the units' accounts",
         {{"--csv", "FILE", "accounts: write the list to FILE as CSV ('-': standard output)"},
          {"--force", nullptr, "--csv: replace an existing FILE"}},
         1, 4, kBillingHelp, billingCommand},
        {"bill", "MONTH [ALIAS]", "issue a month's bills (MONTH such as 115/01)",
         {{"--dry-run", nullptr, "print the report only; write nothing"},
          {"--force", nullptr, "bill a month more than one month ahead or twelve behind"},
          {"--issued", "DAY", "the bills' issue day, such as 115/01/05 (default today)"},
          {"--due", "DAY", "their due day (default: the month's due day, or a later month's when that is before the issue day)"}},
         1, 2, kBillHelp, billCommand},
        {"void", "[SERIAL] [ALIAS]", "void a bill, or a whole month's bills",
         {{"--reason", "TEXT", "why (required)"},
          {"--month", "MONTH", "every bill of MONTH instead of one"},
          {"--force", nullptr, "--month: a month more than one month ahead or twelve behind"},
          {"--yes", nullptr, "--month: answer yes to its question"}},
         0, 2, kVoidHelp, voidCommand},
        {"arrears", "[ALIAS]", "list the units with outstanding items",
         {{"--as-of", "DAY|MONTH", "bills due before DAY, such as 115/01/20 (a MONTH: its last day; default: today)"},
          {"--csv", "FILE", "write the list to FILE as CSV for a spreadsheet ('-': standard output)"},
          {"--force", nullptr, "--csv: replace an existing FILE"},
          {"--interest-to", "DAY", "list every item due and unpaid with its interest to DAY instead"}},
         0, 1, kArrearsHelp, arrearsCommand},
        // Collecting.
        {"pay", "SERIAL AMOUNT [ALIAS]", "take a payment on a bill",
         {{"--date", "DATE", "the day of the payment, a ROC date such as 115/01/20 (default today)"},
          {"--method", "METHOD", "現金 (the default), 支票 or 匯款"},
          {"--collector", "NAME", "who took the payment"},
          {"--cheque", "NUMBER", "the cheque's number (with --method 支票)"},
          {"--account", "ACCOUNT", "the cheque's account (with --method 支票)"},
          {"--credit", nullptr, "keep what is above the amount owed as the unit's credit (預收款)"},
          {"--unit", nullptr, "SERIAL is a unit number: the amount goes over all its open bills, oldest first"}},
         2, 3, kPayHelp, payCommand},
        {"unpay", "SERIAL [ALIAS]", "take back a bill's payment (the last one standing)",
         {{"--payment", "N", "the bill's Nth payment, taken back only while it is the last one standing"},
          {"--unit", nullptr, "SERIAL is a unit number: take back its last payment on the unit, refund or move"}},
         1, 2, kUnpayHelp, unpayCommand},
        {"credit", "UNIT|refund UNIT AMOUNT|move UNIT OWNER [ALIAS]", "a unit's credit (預收款): balance, refund, move",
         {{"--reason", "TEXT", "refund: why (required)"},
          {"--date", "DATE", "refund, move: the day, a ROC date such as 115/01/20 (default today)"}},
         1, 4, kCreditHelp, creditCommand},
        {"reconcile", "FILE [ALIAS]", "read a bank's or the stores' payment file back and post what it pays",
         {{"--layout", "NAME", "the file's layout: csv (the default), bank-summary, or your own"},
          {"--dry-run", nullptr, "print the preview only; write nothing"},
          {"--skip-bad", nullptr, "post the good lines even when some are malformed"},
          {"--credit", nullptr, "a line paying more than owed: the rest becomes the unit's credit"}},
         1, 2, kReconcileHelp, reconcileCommand},
        // The committee's books.
        {"books", "place add NAME|place list|category add NAME|category list|method [METHOD PLACE]|code CODE FUND [ALIAS]",
         "the money places, the categories, where each payment method lands, the fund of a billed code",
         {{"--kind", "KIND", "place add: cash or bank; category add: 支出 or 收入"},
          {"--code", "CODE", "category add: its account code"},
          {"--fund", "FUND", "place add: 管理費 or 公共基金"},
          {"--opening", "AMOUNT", "place add: the opening balance, whole dollars"},
          {"--on", "DAY", "place add: the day of the opening balance (ROC date)"}},
         1, 5, kBooksHelp, booksCommand},
        {"expense", "add DAY CATEGORY AMOUNT|list|void NUMBER [ALIAS]", "enter, list or void the office's expenses",
         {{"--place", "NAME", "add: the place the money left"},
          {"--fund", "FUND", "add: 管理費 or 公共基金 (default: the place's fund)"},
          {"--payee", "NAME", "add: who was paid"},
          {"--note", "TEXT", "add: what for"},
          {"--file", "FILE", "add: a scanned voucher to keep beside the database"},
          {"--force", nullptr, "add: enter it even when it leaves the place below 0"},
          {"--month", "MONTH", "list: only the expenses of MONTH (such as 115/01)"},
          {"--reason", "TEXT", "void: why the expense is voided"}},
         1, 5, kExpenseHelp, expenseCommand},
        {"income", "add DAY ACCOUNT AMOUNT [ALIAS]", "enter other income (interest, hall rent, outside parking)",
         {{"--place", "NAME", "the place the money came into", true},
          {"--fund", "FUND", "管理費 or 公共基金 (default: the place's fund)"},
          {"--payee", "NAME", "who paid"},
          {"--note", "TEXT", "what for"},
          {"--file", "FILE", "a scanned voucher to keep beside the database"}},
         4, 5, kIncomeHelp, incomeCommand},
        {"transfer", "DAY AMOUNT [ALIAS]", "move money between two places",
         {{"--from", "PLACE", "the place the money leaves", true},
          {"--to", "PLACE", "the place it goes into", true},
          {"--note", "TEXT", "what for"},
          {"--force", nullptr, "enter it even when it leaves the place it leaves below 0"}},
         2, 3, kTransferHelp, transferCommand},
        {"statement", "MONTH|YEAR [ALIAS]", "the statement of the books for a month (115/01) or a year (115)",
         {{"--csv", "FILE", "write it to FILE as CSV"},
          {"--pdf", "FILE", "write it to FILE as one A4 page for the notice board"},
          {"--force", nullptr, "replace an existing FILE"}},
         1, 2, kStatementHelp, statementCommand, true},
        {"cash-report", "DAY [ALIAS]", "a day's payments by method and collector, with the total",
         {{"--csv", "FILE", "write it to FILE as CSV"},
          {"--pdf", "FILE", "write it to FILE as a paper to sign"},
          {"--force", nullptr, "replace an existing FILE"}},
         1, 2, kCashReportHelp, cashReportCommand, true},
        {"handover", "DIR [ALIAS]", "the hand-over pack for the next committee, or its check",
         {{"--from", "MONTH", "the first month of the pack"},
          {"--to", "MONTH", "the last month of the pack"},
          {"--verify", "DIR", "hold a pack against its SHA256SUMS instead"}},
         0, 2, kHandoverHelp, handoverCommand, true},
        // A shared server.
        {"roles", "setup|grant LOGIN ROLE|revoke LOGIN ROLE|list [ALIAS]", "the desks' roles on a PostgreSQL server",
         {{"--print", nullptr, "setup: print the statements instead of running them"}},
         1, 4, kRolesHelp, rolesCommand},
        {"help", "[COMMAND]", "explain a command",
         {{"--roff", nullptr, "write the manual page's command sections (roff) instead"}},
         0, 1, kHelpHelp, helpCommand},
    };
    return table;
}

}  // namespace admin
