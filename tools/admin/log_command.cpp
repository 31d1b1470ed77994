// dalou-admin log: lists the change log (who changed what, when, at which desk) and prunes
// entries older than a day.

#include "log_command.h"

#include "command_line.h"
#include "outfile.h"
#include "output.h"

#include "data/tables.h"
#include "engine/aliases.h"
#include "engine/changelog_reader.h"
#include "engine/csv.h"
#include "engine/database.h"
#include "engine/error.h"

#include <QFileInfo>
#include <QSet>
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace admin {

const char kLogHelp[] =
    "Lists the change log of the database that ALIAS (default 大樓) names, newest\n"
    "first: when (local time, ROC date), the desk (computer, user, program and\n"
    "version; on a server also its address), the table, the row's keys, the action\n"
    "and every changed field with its old and new value.\n"
    "\n"
    "With --prune-before DAY, deletes the entries written before that day (ROC date)\n"
    "and writes one entry saying how many went. It asks first when standard input is\n"
    "a terminal; --yes answers for it (and is needed when it is not a terminal). On a\n"
    "PostgreSQL server only a member of the role dalou_log_pruner may prune.\n";

namespace {

// The unit keys a unit number or key names: the units holding the number now, units the log
// saw holding it (a deleted unit), and the text itself as a key.
QStringList unitKeysOf(engine::Database& db, const QString& unit) {
    // Starting with the text itself lets the caller pass a key directly, and keeps the result from
    // being empty for a non-empty unit.
    QSet<QString> keys{unit};
    const engine::TableDef& house1 = db.table(u"house1");
    engine::Statement& q = db.statement(db.dialect().selectRows(house1, house1.require(u"A005"), false, {}));
    q.bind(0, unit);
    db.exec(q, &house1);
    while (q.next())
        keys.insert(q.text(1));
    // The log search covers units that have since been deleted or renumbered. If a unit went from
    // 101 to 102, asking for 101 still finds its key, because the old value of the change matches.
    engine::changelog::Filter seen;
    seen.tables = {QStringLiteral("house1")};
    seen.text = unit;
    // The text filter alone is not enough, since the text may occur in some other field. Only a
    // change of A005 whose old or new value is exactly the number counts.
    for (const auto& e : engine::changelog::read(db, seen))
        for (const auto& c : e.changes)
            if (c.field.compare(QLatin1String("A005"), Qt::CaseInsensitive) == 0 && (c.before == unit || c.after == unit))
                keys.insert(e.unitKey);
    // Log entries without a unit key may have added an empty one, which names no unit.
    keys.remove(QString());
    return QStringList(keys.begin(), keys.end());
}

// Gives host/user, then the client and login only where they are filled, as in desk1/clerk@client
// login name.
QString deskOf(const engine::changelog::Entry& e) {
    QString d = e.host + u'/' + e.user;
    if (!e.client.isEmpty())
        d += u'@' + e.client;
    if (!e.login.isEmpty())
        d += QStringLiteral(" login ") + e.login;
    return d;
}

// Needs a day that parses, because the result is dereferenced directly; logCommand has already
// parsed the same option. Returns the exit code.
int prune(engine::Database& db, const QString& alias, const QString& day, bool yes) {
    const QString before = engine::changelog::utcOfLocalDay(*calendar::parseDay(day));
    // Counted beforehand only for the question. The closing message uses the number that the
    // deletion itself returns, which may differ if the log changed while waiting for the answer.
    const int count = engine::changelog::countBefore(db, before);
    if (!yes) {
        // Without a terminal there is nobody to ask, so a script must pass --yes; otherwise it
        // gets exit code 1 and nothing is deleted.
        if (!::isatty(STDIN_FILENO)) {
            warn(QStringLiteral("log --prune-before asks first; not on a terminal, give --yes"));
            return 1;
        }
        // Answering no is a normal end, so the exit code is 0.
        if (!askYes(QStringLiteral("Delete %1 of %2 written before %3?").arg(counted(count, "change-log entry", "change-log entries"), alias, day))) {
            say(QStringLiteral("Nothing deleted."));
            return 0;
        }
    }
    const int gone = engine::changelog::prune(db, before);
    say(QStringLiteral("Deleted %1 written before %2.").arg(counted(gone, "change-log entry", "change-log entries"), day));
    return 0;
}

}  // namespace

int logCommand(const Args& args) {
    const QString alias = args.alias(0), since = args.value("--since"), unit = args.value("--unit"),
                  table = args.value("--table"), csv = args.value("--csv"), pruneBefore = args.value("--prune-before");
    const bool yes = args.flag("--yes");
    // Only the past has entries: a day after today would prune today's entries too.
    const std::optional<QDate> sinceDay = args.day("--since", calendar::Range::Past);
    const std::optional<QDate> pruneDay = args.day("--prune-before", calendar::Range::Past);
    if (!table.isEmpty() && !data::schema().find(table))
        args.refuse(QStringLiteral("unknown table '%1' (house1 to house11)").arg(table));
    // Pruning goes by date alone. Refusing the filters keeps anyone from believing that only one
    // unit's or one table's entries would be deleted.
    if (pruneDay && (sinceDay || args.has("--unit") || args.has("--table") || args.has("--csv")))
        args.refuse(QStringLiteral("--prune-before takes no other option but --yes"));
    if (args.has("--force") && csv.isEmpty())
        args.refuse(QStringLiteral("--force goes with --csv"));
    checkOutput(args, csv);

    const engine::Location where = engine::AliasTable::load().resolve(alias);
    std::unique_ptr<engine::Database> db = engine::Database::open(where, data::schema());
    // Leaves before the filter is built, so a prune run lists nothing.
    if (pruneDay)
        return prune(*db, alias, pruneBefore, yes);

    engine::changelog::Filter filter;
    // Without --since the bound stays an empty string, as it is by default in the filter used by
    // unitKeysOf.
    filter.fromUtc = sinceDay ? engine::changelog::utcOfLocalDay(*sinceDay) : QString();
    if (!table.isEmpty())
        filter.tables = {engine::Schema::tableNameOf(table)};
    // A unit's entries: everything logged under its key (its rows, bills, items and payments).
    if (!unit.isEmpty())
        filter.unitKeys = unitKeysOf(*db, unit);
    const std::vector<engine::changelog::Entry> entries = engine::changelog::read(*db, filter);
    // The order of these nine values must match the CSV heading below. A row id of zero or less is
    // left blank.
    auto fields = [&](const engine::changelog::Entry& e) {
        return QStringList{engine::changelog::localRocTime(e.at), deskOf(e), e.program, e.table, e.unitKey, e.rowKey,
                           e.rowId > 0 ? QString::number(e.rowId) : QString(), e.action,
                           engine::changelog::describe(db->schema().find(e.table), e.action, e.changes)};
    };
    if (!csv.isEmpty()) {
        writeCsv(args, csv, [&](engine::CsvWriter& out) {
            out.writeRow({QStringLiteral("時間"), QStringLiteral("工作站"), QStringLiteral("程式"), QStringLiteral("資料表"),
                          QStringLiteral("索引"), QStringLiteral("索引二"), QStringLiteral("列號"), QStringLiteral("動作"),
                          QStringLiteral("異動內容")});
            for (const auto& e : entries)
                out.writeRow(fields(e));
        });
        if (csv != QLatin1String("-"))
            say(QStringLiteral("Wrote %1 to %2").arg(counted(qint64(entries.size()), "entry", "entries"), csv));
        return 0;
    }
    for (const auto& e : entries) {
        QStringList f = fields(e);
        // On screen the empty values are dropped to keep lines short, so positions vary from entry
        // to entry. The CSV keeps all nine columns.
        f.removeAll(QString());
        say(f.join(QStringLiteral("  ")));
    }
    return 0;
}

}  // namespace admin
