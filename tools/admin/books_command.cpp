#include "books_command.h"

#include "maintenance.h"

#include "billing/month.h"
#include "billing/monthbills.h"
#include "books/common.h"
#include "books/entries.h"
#include "books/places.h"
#include "data/tables.h"
#include "engine/aliases.h"
#include "engine/database.h"
#include "engine/error.h"

#include <QHash>
#include <cstring>

namespace admin {

const char kBooksHelp[] =
    "Usage: dalou-admin books place add NAME --kind cash|bank --fund 管理費|公共基金 [--opening AMOUNT --on DAY] [ALIAS]\n"
    "       dalou-admin books place list [ALIAS]\n"
    "       dalou-admin books method [METHOD PLACE] [ALIAS]\n"
    "       dalou-admin books code CODE FUND [ALIAS]\n"
    "\n"
    "The money places of the office: the cash box (cash), each bank account (bank) and the\n"
    "公共基金 account, each belonging to a fund, with an opening balance on a ROC day.\n"
    "`books method` lists where each payment method lands (by default 現金 in the first\n"
    "cash place, every other method in the first bank place of 管理費), or sets one.\n"
    "`books code` says which fund the income of a billed account code goes to (4101 to\n"
    "4105 go to 管理費 unless set otherwise).\n";

const char kExpenseHelp[] =
    "Usage: dalou-admin expense add DAY CATEGORY AMOUNT --place NAME [--fund F] [--payee P] [--note T] [--file F] [ALIAS]\n"
    "       dalou-admin expense list [--month M] [ALIAS]\n"
    "       dalou-admin expense void NUMBER --reason T [ALIAS]\n"
    "\n"
    "An expense of AMOUNT whole dollars on the ROC DAY (115/01/20), of a CATEGORY of the\n"
    "office's list (清潔, 保全, 電梯保養, 水電費, 修繕, 雜支, or its account code), paid from\n"
    "the place NAME, out of its fund unless --fund says otherwise. --file keeps a copy of a\n"
    "scanned voucher beside the database. `add` prints the new voucher number alone on its\n"
    "last line. `list` gives one line per expense, starting with its voucher number. `void`\n"
    "keeps the expense, marked with who voided it, when and why. Refused, with nothing\n"
    "written and exit status 1: an amount that is not a whole number above 0, a day that\n"
    "does not exist, an unknown category or place, text Big5 lacks or too long.\n";

const char kIncomeHelp[] =
    "Usage: dalou-admin income add DAY ACCOUNT AMOUNT --place NAME [--fund F] [--payee P] [--note T] [--file F] [ALIAS]\n"
    "\n"
    "Other income (利息, 場地租借, 外租停車費, 其他收入, or its account code) received into the\n"
    "place NAME, entered as an expense is. Prints the new voucher number alone on its last line.\n";

const char kTransferHelp[] =
    "Usage: dalou-admin transfer DAY AMOUNT --from PLACE --to PLACE [--note T] [ALIAS]\n"
    "\n"
    "Moves money between two places (the cash box into the bank, a move into the 公共基金\n"
    "account). Between places of different funds it also moves the money between the funds.\n"
    "Prints the new voucher number alone on its last line.\n";

BooksArgs readBooksArgs(const QStringList& args, const QStringList& withValue, const QStringList& flags) {
    BooksArgs a;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (withValue.contains(arg)) {
            if (i + 1 >= args.size()) {
                a.error = QStringLiteral("%1 needs a value").arg(arg);
                return a;
            }
            a.options.insert(arg, args[++i]);
        } else if (flags.contains(arg)) {
            a.options.insert(arg, QString());
        } else if (arg.startsWith(QLatin1String("--"))) {
            a.error = QStringLiteral("unknown option '%1'").arg(arg);
            return a;
        } else {
            a.operands << arg;
        }
    }
    return a;
}

bool isBooksPaperCommand(const char* command) {
    for (const char* c : {"statement", "cash-report", "handover"})
        if (std::strcmp(command, c) == 0)
            return true;
    return false;
}

namespace {

std::unique_ptr<engine::Database> openAlias(const QString& alias) {
    return engine::Database::open(engine::AliasTable::load().resolve(alias), data::schema());
}

// The operands of a command after its own: the database's alias, if given.
std::optional<QString> aliasOf(const QStringList& operands, qsizetype own) {
    if (operands.size() > own + 1)
        return std::nullopt;
    return operands.size() == own + 1 ? operands[own] : engine::kMainAlias;
}

// A refusal of the rules as the command's failure (status 1).
template <typename F>
int refusedAsFailure(F&& run) {
    try {
        return run();
    } catch (const engine::Refusal& r) {
        throw engine::Error(r.text());
    }
}

QString opt(const BooksArgs& a, const char* name) { return a.options.value(QString::fromLatin1(name)); }

QString entryLine(const books::Entry& e) {
    QString line = QStringLiteral("%1  %2  %3  %4  %5  %6").arg(e.voucher).arg(e.day, e.category, billing::dollars(e.amount),
                                                                     e.place, e.fund);
    if (!e.payee.isEmpty())
        line += QStringLiteral("  ") + e.payee;
    if (!e.note.isEmpty())
        line += QStringLiteral("  ") + e.note;
    if (e.voided())
        line += QStringLiteral("  [作廢 %1 %2：%3]").arg(e.voidedAt, e.voidedBy, e.voidReason);
    return line;
}

books::EntryInput inputOf(const BooksArgs& a) {
    books::EntryInput in;
    in.place = opt(a, "--place");
    in.fund = opt(a, "--fund");
    in.payee = opt(a, "--payee");
    in.note = opt(a, "--note");
    in.file = opt(a, "--file");
    return in;
}

// expense add / income add: DAY CATEGORY AMOUNT.
int addEntry(const QStringList& args, bool expense, const char* help) {
    const BooksArgs a = readBooksArgs(args, {"--place", "--fund", "--payee", "--note", "--file"});
    if (!a.error.isEmpty())
        return commandLineError(a.error, help);
    const auto alias = aliasOf(a.operands, 3);
    if (a.operands.size() < 3 || !alias)
        return commandLineError(QStringLiteral("give DAY, %1 and AMOUNT").arg(expense ? "CATEGORY" : "ACCOUNT"), help);
    if (!a.options.contains(QStringLiteral("--place")))
        return commandLineError(QStringLiteral("--place is needed"), help);
    auto db = openAlias(*alias);
    books::EntryInput in = inputOf(a);
    in.day = a.operands[0];
    in.category = a.operands[1];
    in.amount = a.operands[2];
    return refusedAsFailure([&] {
        const books::Entry e = expense ? books::addExpense(*db, in) : books::addIncome(*db, in);
        report(QStringLiteral("%1 %2：%3").arg(e.kind, e.category, entryLine(e)));
        report(QString::number(e.voucher));
        return 0;
    });
}

int placeCommand(const QStringList& args) {
    const QString sub = args.value(0);
    const BooksArgs a = readBooksArgs(args.mid(1), {"--kind", "--fund", "--opening", "--on"});
    if (!a.error.isEmpty())
        return commandLineError(a.error, kBooksHelp);
    if (sub == QLatin1String("add")) {
        const auto alias = aliasOf(a.operands, 1);
        if (a.operands.isEmpty() || !alias)
            return commandLineError(QStringLiteral("books place add: give the place's NAME"), kBooksHelp);
        if (!a.options.contains(QStringLiteral("--kind")) || !a.options.contains(QStringLiteral("--fund")))
            return commandLineError(QStringLiteral("books place add: --kind and --fund are needed"), kBooksHelp);
        auto db = openAlias(*alias);
        return refusedAsFailure([&] {
            const books::Place p = books::addPlace(*db, a.operands[0], opt(a, "--kind"), opt(a, "--fund"),
                                                   opt(a, "--opening"), opt(a, "--on"));
            report(QStringLiteral("帳戶 %1（%2，%3）已新增").arg(p.name, p.kind, p.fund));
            return 0;
        });
    }
    if (sub == QLatin1String("list")) {
        const auto alias = aliasOf(a.operands, 0);
        if (!alias)
            return commandLineError(QStringLiteral("books place list: too many arguments"), kBooksHelp);
        auto db = openAlias(*alias);
        for (const books::Place& p : books::places(*db))
            report(QStringLiteral("%1\t%2\t%3\t%4\t%5").arg(p.name, p.kind, p.fund, billing::dollars(p.opening), p.openingOn));
        return 0;
    }
    return commandLineError(QStringLiteral("books place: add or list"), kBooksHelp);
}

}  // namespace

int booksCommand(const QStringList& args) {
    const QString what = args.value(0);
    if (what == QLatin1String("place"))
        return placeCommand(args.mid(1));
    const BooksArgs a = readBooksArgs(args.mid(1), {});
    if (!a.error.isEmpty())
        return commandLineError(a.error, kBooksHelp);
    if (what == QLatin1String("method")) {
        if (a.operands.size() >= 2) {
            const auto alias = aliasOf(a.operands, 2);
            if (!alias)
                return commandLineError(QStringLiteral("books method: too many arguments"), kBooksHelp);
            auto db = openAlias(*alias);
            return refusedAsFailure([&] {
                books::setMethodPlace(*db, a.operands[0], a.operands[1]);
                report(QStringLiteral("%1 存入 %2").arg(a.operands[0], a.operands[1]));
                return 0;
            });
        }
        auto db = openAlias(a.operands.value(0, engine::kMainAlias));
        const books::MethodPlaces methods(*db);
        for (const QString& m : methods.methods())
            report(QStringLiteral("%1\t%2").arg(m, methods.placeOf(m).isEmpty() ? QStringLiteral("（沒有帳戶）") : methods.placeOf(m)));
        return 0;
    }
    if (what == QLatin1String("code")) {
        const auto alias = aliasOf(a.operands, 2);
        if (a.operands.size() < 2 || !alias)
            return commandLineError(QStringLiteral("books code: give CODE and FUND"), kBooksHelp);
        auto db = openAlias(*alias);
        return refusedAsFailure([&] {
            books::setFundOfCode(*db, a.operands[0], a.operands[1]);
            report(QStringLiteral("科目 %1 的收入歸入%2").arg(a.operands[0], a.operands[1]));
            return 0;
        });
    }
    return commandLineError(QStringLiteral("books: place, method or code"), kBooksHelp);
}

int expenseCommand(const QStringList& args) {
    const QString sub = args.value(0);
    if (sub == QLatin1String("add"))
        return addEntry(args.mid(1), true, kExpenseHelp);
    if (sub == QLatin1String("list")) {
        const BooksArgs a = readBooksArgs(args.mid(1), {"--month"});
        const auto alias = aliasOf(a.operands, 0);
        if (!a.error.isEmpty() || !alias)
            return commandLineError(a.error.isEmpty() ? QStringLiteral("expense list: too many arguments") : a.error, kExpenseHelp);
        std::optional<billing::Month> month;
        if (a.options.contains(QStringLiteral("--month"))) {
            month = billing::parseMonth(opt(a, "--month"));
            if (!month)
                return commandLineError(QStringLiteral("'%1' is not a month such as 115/01").arg(opt(a, "--month")), kExpenseHelp);
        }
        auto db = openAlias(*alias);
        for (const books::Entry& e : books::entries(*db)) {
            if (e.kind != books::kExpense)
                continue;
            const auto day = books::dayOfKey(e.day);
            if (month && (!day || day->year() - 1911 != month->year || day->month() != month->month))
                continue;
            report(entryLine(e));
        }
        return 0;
    }
    if (sub == QLatin1String("void")) {
        const BooksArgs a = readBooksArgs(args.mid(1), {"--reason"});
        const auto alias = aliasOf(a.operands, 1);
        if (!a.error.isEmpty() || a.operands.isEmpty() || !alias)
            return commandLineError(a.error.isEmpty() ? QStringLiteral("expense void: give the voucher NUMBER") : a.error, kExpenseHelp);
        bool ok = false;
        const int voucher = a.operands[0].toInt(&ok);
        if (!ok)
            return commandLineError(QStringLiteral("'%1' is not a voucher number").arg(a.operands[0]), kExpenseHelp);
        if (!a.options.contains(QStringLiteral("--reason")))
            return commandLineError(QStringLiteral("--reason is needed"), kExpenseHelp);
        auto db = openAlias(*alias);
        return refusedAsFailure([&] {
            const books::Entry e = books::voidEntry(*db, voucher, opt(a, "--reason"));
            report(entryLine(e));
            return 0;
        });
    }
    return commandLineError(QStringLiteral("expense: add, list or void"), kExpenseHelp);
}

int incomeCommand(const QStringList& args) {
    if (args.value(0) != QLatin1String("add"))
        return commandLineError(QStringLiteral("income: add"), kIncomeHelp);
    return addEntry(args.mid(1), false, kIncomeHelp);
}

int transferCommand(const QStringList& args) {
    const BooksArgs a = readBooksArgs(args, {"--from", "--to", "--note"});
    if (!a.error.isEmpty())
        return commandLineError(a.error, kTransferHelp);
    const auto alias = aliasOf(a.operands, 2);
    if (a.operands.size() < 2 || !alias)
        return commandLineError(QStringLiteral("transfer: give DAY and AMOUNT"), kTransferHelp);
    if (!a.options.contains(QStringLiteral("--from")) || !a.options.contains(QStringLiteral("--to")))
        return commandLineError(QStringLiteral("transfer: --from and --to are needed"), kTransferHelp);
    auto db = openAlias(*alias);
    books::EntryInput in;
    in.day = a.operands[0];
    in.amount = a.operands[1];
    in.place = opt(a, "--from");
    in.toPlace = opt(a, "--to");
    in.note = opt(a, "--note");
    return refusedAsFailure([&] {
        const books::Entry e = books::addTransfer(*db, in);
        report(QStringLiteral("轉帳：%1 %2 → %3 %4").arg(e.day, e.place, e.toPlace, billing::dollars(e.amount)));
        report(QString::number(e.voucher));
        return 0;
    });
}

}  // namespace admin
