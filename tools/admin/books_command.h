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
// failed (message on stderr, nothing written), 2 a wrong command line.

#include <QHash>
#include <QStringList>

namespace admin {

extern const char kBooksHelp[];
extern const char kExpenseHelp[];
extern const char kIncomeHelp[];
extern const char kTransferHelp[];
extern const char kStatementHelp[];
extern const char kCashReportHelp[];
extern const char kHandoverHelp[];

int booksCommand(const QStringList& args);
int expenseCommand(const QStringList& args);
int incomeCommand(const QStringList& args);
int transferCommand(const QStringList& args);
int statementCommand(const QStringList& args);
int cashReportCommand(const QStringList& args);
int handoverCommand(const QStringList& args);

// Whether the command draws papers (and so needs Qt's GUI part on the offscreen platform).
bool isBooksPaperCommand(const char* command);

// The options of one command line: operands in order, and each option's value (flags get "").
struct BooksArgs {
    QStringList operands;
    QHash<QString, QString> options;
    QString error;  // a wrong command line, for the usage message
};
BooksArgs readBooksArgs(const QStringList& args, const QStringList& withValue, const QStringList& flags = {});

}  // namespace admin
