// dalou-admin check [--repair] [ALIAS]: reports what the stored rows and the file disagree on,
// and mends what has one safe answer.

#include "maintenance.h"

#include "command_line.h"
#include "output.h"

#include "billing/credit_audit.h"
#include "billing/money_audit.h"

#include "data/consistency.h"
#include "data/tables.h"
#include "books/audit.h"
#include "engine/aliases.h"
#include "engine/changelog_reader.h"
#include "engine/database.h"

namespace admin {

const char kCheckHelp[] =
    "Reads the database that ALIAS (default 大樓) names and reports, one line per\n"
    "finding with its table and row: pool numbers marked 使用中 that no record holds\n"
    "(a number whose holder was deleted stays 使用中 and is no finding),\n"
    "records holding a number their pool marks 閒置 or does not have, numbers planned\n"
    "twice, status words with blanks or other words, owner, resident, fee and parking\n"
    "rows of no unit, more than one owner or fee row for a unit, unit keys shared,\n"
    "text that does not fit its field in code page 950, numbers that are not numbers,\n"
    "SQLite's integrity check, a file or folder others can read or write, and\n"
    "change-log entries that name a table the program does not have or a row that\n"
    "is gone without a delete in the log (never repaired); the older tables' drift:\n"
    "a parking row whose 戶號 is not its unit's, an ID number failing its check, a\n"
    "resident without 性別. And the money (never repaired), each line naming the\n"
    "serial, the item and the fields: 應收金額 K010 other than 已收 K012 + 未收 K013,\n"
    "沖 without K013 0 or K013 0 without 沖 (廢 and 0 on a voided bill), K012 other\n"
    "than the item's payments say, items of no receipt, receipts without items, and\n"
    "on a bill the program wrote an item without its record of what it was billed\n"
    "from.\n"
    "\n"
    "With --repair, first mends what has one safe answer, in one transaction: each\n"
    "pool status set from the records that hold its number (blanks trimmed; one a\n"
    "deleted holder left stays 使用中), and the\n"
    "file made 600 and its folder 700. It lists every change. What needs a person\n"
    "(rows of no unit, duplicates, text that does not fit) is only listed.\n"
    "\n"
    "Exit status: 0 when nothing is left to report, 1 when findings remain.\n";

int checkCommand(const Args& args) {
    const QString alias = args.alias(0);
    const bool repair = args.flag("--repair");
    const engine::Location where = engine::AliasTable::load().resolve(alias);
    std::unique_ptr<engine::Database> db = engine::Database::open(where, data::schema());
    if (repair) {
        const std::vector<data::Finding> changed = data::repairConsistency(*db);
        say(QStringLiteral("Repaired %1 (%2): %3").arg(alias, where.path, counted(qint64(changed.size()), "change", "changes")));
        for (const data::Finding& f : changed)
            say(QStringLiteral("  ") + data::describe(f));
    }
    // Every audit runs before the summary, so that its count is every line listed below it.
    const std::vector<data::Finding> findings = data::checkConsistency(*db);
    QStringList lines;
    for (const data::Finding& f : findings)
        lines << (f.repairable ? QStringLiteral("  [repairable] ") : QStringLiteral("  ")) + data::describe(f);
    const QStringList stray = db->schema().changeLog() ? engine::changelog::strayEntries(*db) : QStringList();
    for (const QString& line : stray)
        lines << QStringLiteral("  ") + line;
    // The committee's books: balances against their movements, statement lines against sources.
    for (const QString& line : books::auditBooks(*db))
        lines << QStringLiteral("  帳務：") + line;
    // The units' credit: every movement whole, no lot drawn beyond it, in = out + balance.
    for (const QString& line : billing::auditCredit(*db))
        lines << QStringLiteral("  預收款：") + line;
    // The bills: every item's amounts and mark, its payments, its receipt and its source record.
    for (const QString& line : billing::auditMoney(*db))
        lines << QStringLiteral("  帳單：") + line;
    say(QStringLiteral("Checked %1 (%2): %3").arg(alias, where.path, counted(qint64(lines.size()), "finding", "findings")));
    for (const QString& line : lines)
        say(line);
    return lines.isEmpty() ? 0 : 1;
}

}  // namespace admin
