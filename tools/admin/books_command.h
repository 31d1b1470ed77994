#pragma once
// The committee's books from the command line:
//   dalou-admin books place add NAME --kind cash|bank --fund 管理費|公共基金 [--opening AMOUNT --on DAY]
//   dalou-admin books place list | books method [METHOD PLACE] | books code CODE FUND
//   dalou-admin expense add DAY CATEGORY AMOUNT --place NAME [--fund F] [--payee P] [--note T] [--file F]
//   dalou-admin expense list [--month M] | expense void NUMBER --reason T
//   dalou-admin income add DAY ACCOUNT AMOUNT --place NAME [--fund F] [--payee P] [--note T] [--file F]
//   dalou-admin transfer DAY AMOUNT --from PLACE --to PLACE [--note T]
//   dalou-admin statement MONTH|YEAR [--csv F] [--pdf F] [--force]
//   dalou-admin cash-report DAY [--csv F] [--pdf F] [--force]
//   dalou-admin handover --from M --to M DIR | handover --verify DIR
// Each takes an ALIAS as its last operand (default 大樓). Exit status 0 done, 1 refused or
// failed (message on stderr, nothing written), 2 a wrong command line. The usage lines and
// options are in the command table (command_table.cpp); the help texts here explain them.

#include <QStringList>

namespace admin {

extern const char kBooksHelp[];
extern const char kExpenseHelp[];
extern const char kIncomeHelp[];
extern const char kTransferHelp[];
extern const char kStatementHelp[];
extern const char kCashReportHelp[];
extern const char kHandoverHelp[];

class Args;

int booksCommand(const Args& args);
int expenseCommand(const Args& args);
int incomeCommand(const Args& args);
int transferCommand(const Args& args);
int statementCommand(const Args& args);
int cashReportCommand(const Args& args);
int handoverCommand(const Args& args);

// Refuses (usage error) every given option of the command but the ones named: a sub-command's
// options are its own ("expense list --reason X" is a mistake, not something to ignore).
void onlyOptions(const Args& args, const QStringList& allowed);

}  // namespace admin
