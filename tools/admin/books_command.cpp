/*
 * Turns the books, expense, income and transfer command lines into calls on the books functions
 * and prints what comes back. Except for transfer, the first operand picks the branch. Each branch
 * settles its options, operand count and needed values before openAlias, so a usage error found
 * here leaves the database unopened. Days, amounts and names go on as typed, for the books
 * functions to judge. Their refusals pass through as exceptions; only the one about a balance
 * below 0 is caught, given a hint and thrown again.
 */
#include "books_command.h"

#include "command_line.h"
#include "open_database.h"
#include "output.h"

#include "billing/month.h"
#include "billing/monthbills.h"
#include "books/common.h"
#include "books/entries.h"
#include "books/places.h"
#include "engine/database.h"
#include "calendar/roc.h"
#include "engine/error.h"

#include <functional>

namespace admin {

const char kBooksHelp[] =
    "books place add NAME --kind cash|bank --fund 管理費|公共基金 [--opening AMOUNT --on DAY]\n"
    "books place list\n"
    "books method [METHOD PLACE]\n"
    "books code CODE FUND\n"
    "books category list | books category add NAME --kind 支出|收入 --code CODE\n"
    "\n"
    "The money places of the office: the cash box (cash), each bank account (bank) and the\n"
    "公共基金 account, each belonging to a fund, with an opening balance on a ROC day.\n"
    "`books method` lists where each payment method lands (by default 現金 in the first\n"
    "cash place, every other method in the first bank place of 管理費), or sets one.\n"
    "`books code` says which fund the income of a billed account code goes to (4101 to\n"
    "4105 go to 管理費 unless set otherwise). `books category` lists or adds the office's\n"
    "categories of expense and other income, each with its account code.\n";

const char kExpenseHelp[] =
    "expense add DAY CATEGORY AMOUNT --place NAME [--fund F] [--payee P] [--note T] [--file F]\n"
    "expense list [--month M]\n"
    "expense void NUMBER --reason T\n"
    "\n"
    "An expense of AMOUNT whole dollars on the ROC DAY (115/01/20), of a CATEGORY of the\n"
    "office's list (清潔, 保全, 電梯保養, 水電費, 修繕, 雜支, or its account code), paid from\n"
    "the place NAME, out of its fund unless --fund says otherwise. --file keeps a copy of a\n"
    "scanned voucher beside the database. `add` prints the new voucher number alone on its\n"
    "last line. `list` gives one line per expense, starting with its voucher number. `void`\n"
    "keeps the entry of that voucher number (an income or a transfer too: they share the\n"
    "sequence), marked with who voided it, when and why; it counts nowhere. Refused, with nothing\n"
    "written and exit status 1: an amount that is not a whole number above 0, a day that\n"
    "does not exist, is after today or before the place's opening day, an unknown category\n"
    "or place, text with control characters, Big5 lacks or too long. An expense that would\n"
    "leave its place below 0 on its day or any later day is refused unless --force.\n";

const char kIncomeHelp[] =
    "Other income (利息, 場地租借, 外租停車費, 其他收入, or its account code) received into the\n"
    "place NAME on the ROC DAY, entered as an expense is. Prints the new voucher number alone\n"
    "on its last line.\n";

const char kTransferHelp[] =
    "Moves money between two places (the cash box into the bank, a move into the 公共基金\n"
    "account). Between places of different funds it also moves the money between the funds.\n"
    "Prints the new voucher number alone on its last line. Refused like an expense, and\n"
    "unless --force when it would leave the place it leaves below 0.\n";

// Walks the options the command declares, since parse has already refused the undeclared ones. All
// sub-commands of a command share one option list, so a declared option can still be wrong for one
// of them: `expense void 12 --payee X` gets past parse and stops here.
void onlyOptions(const Args& args, const QStringList& allowed) {
    for (const Option& o : args.command().options)
        if (args.has(o.name) && !allowed.contains(QLatin1String(o.name)))
            args.refuse(QStringLiteral("%1 %2 does not take %3").arg(QLatin1String(args.command().name), args.operand(0),
                                                                     QLatin1String(o.name)));
}

namespace {

// The database named after a sub-command's `own` operands (the sub-command's name included).
QString aliasAfter(const Args& args, qsizetype own) {
    // The + 1 leaves room for one alias. `expense add DAY CATEGORY AMOUNT` has own 4, so with 5
    // operands the alias is the one at index 4, and 6 operands are refused.
    if (args.operands().size() > own + 1)
        args.refuse(QStringLiteral("too many operands"));
    if (args.operands().size() < own)
        args.refuse(QStringLiteral("%1 needs %2").arg(args.operand(0), counted(own - 1, "operand", "operands")));
    return args.alias(own);
}

QString entryLine(const books::Entry& e) {
    // The voucher number goes in first and the texts follow in one arg call, which fills its
    // markers in a single pass. A "%1" typed in a category or place name is therefore printed as
    // it stands.
    QString line = QStringLiteral("%1  %2  %3  %4  %5  %6").arg(e.voucher).arg(e.day, e.category, billing::dollars(e.amount),
                                                                     e.place, e.fund);
    if (!e.payee.isEmpty())
        line += QStringLiteral("  ") + e.payee;
    if (!e.note.isEmpty())
        line += QStringLiteral("  ") + e.note;
    if (e.voided())
        line += QStringLiteral("  [作廢 %1 %2：%3]").arg(calendar::storedTimeText(e.voidedAt), e.voidedBy, e.voidReason);
    return line;
}

// An entry, refused with a hint when it would leave its place below 0 and --force was not given.
books::Entry entered(const std::function<books::Entry()>& add) {
    try {
        return add();
    } catch (const engine::Refusal& r) {
        // The refusal is recognised by its field, so its wording can change freely. Any other
        // leaves through the bare throw, unchanged and without the --force hint.
        if (r.field() != books::kBalanceField)
            throw;
        throw engine::Refusal(r.text() + QStringLiteral("（確定要登錄請加 --force）"), r.caption(), r.field());
    }
}

// expense add / income add DAY CATEGORY AMOUNT.
int addEntry(const Args& args, bool expense) {
    // Income leaves --force out of its list, so giving it there is refused and in.force below
    // matters to expenses alone.
    onlyOptions(args, expense ? QStringList{"--place", "--fund", "--payee", "--note", "--file", "--force"}
                              : QStringList{"--place", "--fund", "--payee", "--note", "--file"});
    const QString alias = aliasAfter(args, 4);
    if (!args.has("--place"))
        args.refuse(QStringLiteral("--place is needed"));
    auto db = openAlias(alias);
    books::EntryInput in;
    in.day = args.operand(1);
    in.category = args.operand(2);
    in.amount = args.operand(3);
    in.place = args.value("--place");
    in.fund = args.value("--fund");
    in.payee = args.value("--payee");
    in.note = args.value("--note");
    in.file = args.value("--file");
    in.force = args.flag("--force");
    // Capturing `in` by reference holds because entered calls the lambda before it returns. The
    // entry that comes back is printed, not the input, since only it carries the voucher number.
    const books::Entry e = entered([&] { return expense ? books::addExpense(*db, in) : books::addIncome(*db, in); });
    say(QStringLiteral("%1 %2：%3").arg(e.kind, e.category, entryLine(e)));
    // Must stay the last thing printed: the help promises the number alone on the last line, where
    // a script can pick it up for a later `expense void`.
    say(QString::number(e.voucher));
    return 0;
}

int placeCommand(const Args& args) {
    // Operand 0 is the word "place", so the sub-command is operand 1 and the counts given to
    // aliasAfter include both words: 3 for `place add NAME`, 2 for `place list`.
    const QString sub = args.operand(1);
    if (sub == QLatin1String("add")) {
        onlyOptions(args, {"--kind", "--fund", "--opening", "--on"});
        const QString alias = aliasAfter(args, 3);
        if (!args.has("--kind") || !args.has("--fund"))
            args.refuse(QStringLiteral("place add: --kind and --fund are needed"));
        auto db = openAlias(alias);
        const books::Place p = books::addPlace(*db, args.operand(2), args.value("--kind"), args.value("--fund"),
                                               args.value("--opening"), args.value("--on"));
        say(QStringLiteral("帳戶 %1（%2，%3）已新增").arg(p.name, p.kind, p.fund));
        return 0;
    }
    if (sub == QLatin1String("list")) {
        onlyOptions(args, {});
        auto db = openAlias(aliasAfter(args, 2));
        for (const books::Place& p : books::places(*db))
            say(QStringLiteral("%1\t%2\t%3\t%4\t%5").arg(p.name, p.kind, p.fund, billing::dollars(p.opening), p.openingOn));
        return 0;
    }
    // refuse throws, so no path runs off the end without a return value. The other functions here
    // that end in a refusal rely on the same.
    args.refuse(QStringLiteral("place: add or list"));
}

int categoryCommand(const Args& args) {
    const QString sub = args.operand(1);
    if (sub == QLatin1String("add")) {
        onlyOptions(args, {"--kind", "--code"});
        const QString alias = aliasAfter(args, 3);
        if (!args.has("--kind") || !args.has("--code"))
            args.refuse(QStringLiteral("category add: --kind and --code are needed"));
        auto db = openAlias(alias);
        books::addCategory(*db, args.operand(2), args.value("--kind"), args.value("--code"));
        say(QStringLiteral("%1類別 %2（%3）已新增").arg(args.value("--kind"), args.operand(2), args.value("--code")));
        return 0;
    }
    if (sub == QLatin1String("list")) {
        onlyOptions(args, {});
        auto db = openAlias(aliasAfter(args, 2));
        // One pass per kind, because categories takes a single kind; the expense categories are
        // listed before the income ones.
        for (const QString& kind : {books::kExpense, books::kIncome})
            for (const books::Category& c : books::categories(*db, kind))
                say(QStringLiteral("%1\t%2\t%3").arg(kind).arg(c.code).arg(c.name));
        return 0;
    }
    args.refuse(QStringLiteral("category: add or list"));
}

}  // namespace

int booksCommand(const Args& args) {
    const QString what = args.operand(0);
    if (what == QLatin1String("place"))
        return placeCommand(args);
    if (what == QLatin1String("category"))
        return categoryCommand(args);
    // Must come after the place and category branches, which have options of their own. The method
    // and code branches take none, so a stray --kind is refused here.
    onlyOptions(args, {});
    if (what == QLatin1String("method")) {
        // Three or more operands set a place, as in `method 現金 NAME`, with an alias as the fourth.
        // With only two, the second is read as the alias: `method X` lists the methods of database
        // X.
        if (args.operands().size() >= 3) {
            auto db = openAlias(aliasAfter(args, 3));
            books::setMethodPlace(*db, args.operand(1), args.operand(2));
            say(QStringLiteral("%1 存入 %2").arg(args.operand(1), args.operand(2)));
            return 0;
        }
        auto db = openAlias(aliasAfter(args, 1));
        const books::MethodPlaces methods(*db);
        for (const QString& m : methods.methods())
            say(QStringLiteral("%1\t%2").arg(m, methods.placeOf(m).isEmpty() ? QStringLiteral("（沒有帳戶）") : methods.placeOf(m)));
        return 0;
    }
    if (what == QLatin1String("code")) {
        auto db = openAlias(aliasAfter(args, 3));
        books::setFundOfCode(*db, args.operand(1), args.operand(2));
        say(QStringLiteral("科目 %1 的收入歸入%2").arg(args.operand(1), args.operand(2)));
        return 0;
    }
    args.refuse(QStringLiteral("place, category, method or code"));
}

int expenseCommand(const Args& args) {
    const QString sub = args.operand(0);
    if (sub == QLatin1String("add"))
        return addEntry(args, true);
    if (sub == QLatin1String("list")) {
        onlyOptions(args, {"--month"});
        const QString alias = aliasAfter(args, 1);
        // Read before the database opens, so a wrong month is a usage error. Without --month the
        // optional stays empty and the month test in the loop is skipped.
        const std::optional<calendar::Month> month = args.month("--month");
        auto db = openAlias(alias);
        for (const books::Entry& e : books::entries(*db)) {
            // Incomes and transfers share the voucher sequence with expenses and are passed over
            // here. Voided expenses are not; entryLine marks them.
            if (e.kind != books::kExpense)
                continue;
            const auto day = books::dayOfKey(e.day);
            // With --month 115/01 an entry of 115/01/20 stays and one of 115/02/01 is passed over.
            // An entry whose stored day does not read as a date fits no month and is left out,
            // though a list without --month shows it.
            if (month && (!day || calendar::monthOf(*day) != *month))
                continue;
            say(entryLine(e));
        }
        return 0;
    }
    if (sub == QLatin1String("void")) {
        onlyOptions(args, {"--reason"});
        const QString alias = aliasAfter(args, 2);
        bool ok = false;
        // Only the form is judged here: "12a" is refused, while 0 or -5, which parse accepts as an
        // operand, goes on to voidEntry.
        const int voucher = args.operand(1).toInt(&ok);
        if (!ok)
            args.refuse(QStringLiteral("'%1' is not a voucher number").arg(args.operand(1)));
        if (!args.has("--reason"))
            args.refuse(QStringLiteral("--reason is needed"));
        auto db = openAlias(alias);
        say(entryLine(books::voidEntry(*db, voucher, args.value("--reason"))));
        return 0;
    }
    args.refuse(QStringLiteral("add, list or void"));
}

int incomeCommand(const Args& args) {
    if (args.operand(0) != QLatin1String("add"))
        args.refuse(QStringLiteral("add"));
    return addEntry(args, false);
}

int transferCommand(const Args& args) {
    // With no sub-command, DAY and AMOUNT are operands 0 and 1 and the alias is operand 2. This
    // function does not count operands itself; that rests on the limits parse applies.
    if (!args.has("--from") || !args.has("--to"))
        args.refuse(QStringLiteral("--from and --to are needed"));
    auto db = openAlias(args.alias(2));
    books::EntryInput in;
    in.day = args.operand(0);
    in.amount = args.operand(1);
    // place is the side the money leaves. toPlace is set for transfers alone, while category,
    // payee, fund and file keep their defaults.
    in.place = args.value("--from");
    in.toPlace = args.value("--to");
    in.note = args.value("--note");
    in.force = args.flag("--force");
    const books::Entry e = entered([&] { return books::addTransfer(*db, in); });
    say(QStringLiteral("轉帳：%1 %2 → %3 %4").arg(e.day, e.place, e.toPlace, billing::dollars(e.amount)));
    say(QString::number(e.voucher));
    return 0;
}

}  // namespace admin
