/*
 * Creates a database with empty tables, or fills one with made-up rows. Each command has two
 * layers: an entry function takes the alias and options out of the parsed Args, and a run function
 * with plain parameters does the work. Both run functions resolve the alias to a location first
 * and then decide what to do by whether a database exists there. Side files moved aside during a
 * creation are reported through one shared function. Results are printed with say(), while
 * failures leave as exceptions, so the only status returned from here is 0.
 */
#include "commands.h"

#include "command_line.h"

#include "calendar/money.h"
#include "output.h"
#include "progress.h"

#include "data/row_writer.h"
#include "data/tables.h"
#include "engine/aliases.h"
#include "engine/database.h"
#include "engine/error.h"
#include "engine/storagefile.h"
#include "import/legacy_writer.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

namespace admin {
namespace {

// The upper bound for --units. The figure is also written out in kDemoHelp and in the option's
// text in the command table, so a change here has to be made there too.
constexpr int kMaxUnits = 1000000;

}  // namespace

const char kInitHelp[] =
    "Creates the database that ALIAS (default 大樓) names in the alias table\n"
    "($XDG_CONFIG_HOME/dalou/aliases.conf; without it, 大樓 is the file\n"
    "$XDG_DATA_HOME/dalou/大樓.sqlite), holding the eleven tables house1 to house11,\n"
    "all empty. The file is readable and writable by its owner only, since it will\n"
    "hold national ID numbers. An existing file is never touched: init refuses and\n"
    "exits with status 1, or, with --if-absent, leaves it as it is and exits with 0.\n"
    "Side files (-wal, -shm, -journal) of an earlier database left at that name are\n"
    "moved aside as NAME.leftover-YYYYMMDD-HHMMSS-wal (and so on), never mixed into\n"
    "the new database, and init says so; so do demo, import and restore.\n";

const char kDemoHelp[] =
    "Fills the database that ALIAS (default 大樓) names with a demo community of N\n"
    "units (default 100, at most 1000000). The database is created when its file is\n"
    "absent; a database that already holds rows is refused, so demo data never mixes\n"
    "with real data. The same N always gives the same rows, all made up; the\n"
    "community's name says so from its first characters on (【示範】).\n"
    "\n"
    "Written: the community name, its buildings (15 floors, 4 units a floor), the\n"
    "unit-number and parking-space-number pools with idle (閒置) and in-use (使用中)\n"
    "numbers, the units, one owner each (valid national ID numbers), their residents,\n"
    "fee settings, parking rows (plus some let to outsiders, of no unit), and one\n"
    "payment receipt per unit with its items. A number is in use exactly when a unit\n"
    "or a parking row holds it. Everything is written in one transaction: on failure\n"
    "nothing is stored. When standard error is a terminal, a progress bar is drawn\n"
    "on it.\n";

int initCommand(const Args& args) { return runInit(args.alias(0), args.flag("--if-absent")); }

// The range is checked while the arguments for runDemo() are being read, so --units 0 or --units
// 1000001 ends as a usage error before any database is looked up or created.
int demoCommand(const Args& args) { return runDemo(args.alias(0), args.number("--units", 100, 1, kMaxUnits)); }

// Prints nothing for an empty list, so callers can pass on the result of a creation without
// testing it first.
void sayMoved(const QStringList& moved) {
    if (moved.isEmpty())
        return;
    say(QStringLiteral("Files of an earlier database were left at that name; they were moved aside, so that they"
                       " are not mixed into the new database (they may hold its last stores):"));
    for (const QString& line : moved)
        say(QStringLiteral("  ") + line);
}

int runInit(const QString& alias, bool ifAbsent) {
    const engine::Location where = engine::AliasTable::load().resolve(alias);
    // Existence is asked about only with --if-absent. Without the flag control goes straight to
    // create(), which has to refuse a database that is already there.
    if (ifAbsent && engine::Database::exists(where, data::schema())) {
        // Only a database of ours counts as present: an empty or half-made file, another
        // program's file or a folder at the path is reported, not taken for the database.
        if (where.isFile()) {
            // Neither call's result is used: only an exception from one of them keeps the code
            // from reporting the database as present.
            engine::storagefile::requireRegularFile(where.path);
            engine::storagefile::requireOurs(where.path, data::schema());
        } else {
            // On a server: every table with every field, or an error naming what is missing.
            const std::unique_ptr<engine::Database> db = engine::Database::open(where, data::schema());
            // The table handed back is dropped; the call is made for the error it raises.
            for (const engine::TableDef& table : data::schema().tables())
                db->table(table.name());
        }
        say(QStringLiteral("Database %1 already exists, left as it is: %2").arg(alias, where.path));
        return 0;
    }
    sayMoved(engine::Database::create(where, data::schema()));
    say(QStringLiteral("Created database %1 with %2 empty tables: %3")
            .arg(alias).arg(data::schema().tables().size()).arg(where.path));
    return 0;
}

int runDemo(const QString& alias, int units) {
    const engine::Location where = engine::AliasTable::load().resolve(alias);
    // Started before the database is created or opened, so the time reported at the end covers
    // that step as well as the writing of the rows.
    QElapsedTimer timer;
    timer.start();
    // Filled in by reference from inside the lambda, because on the creation path create() runs
    // the lambda and returns only the list of moved files.
    data::DemoCounts counts;
    const auto fill = [&](engine::Database& db) {
        // Local to the lambda, so the bar is gone before the summary lines are printed.
        ProgressBar bar(QStringLiteral("demo units"));
        counts = data::writeDemoCommunity(db, units, [&bar](int done, int total) { bar.update(done, total); });
    };
    if (!engine::Database::exists(where, data::schema())) {
        // Created with its rows in one transaction: a failure leaves no file, or on a server
        // no tables.
        sayMoved(engine::Database::create(where, data::schema(), fill));
        say(QStringLiteral("Created database %1: %2").arg(alias, where.path));
    } else {
        std::unique_ptr<engine::Database> db = engine::Database::open(where, data::schema());
        // An empty name means that no table holds rows. The test has to come before fill(), which
        // does not look for existing rows itself.
        const QString filled = import::firstFilledTable(*db);
        if (!filled.isEmpty())
            throw engine::Error(QStringLiteral("資料庫 %1 的資料表 %2 已經有資料；示範資料只寫入空的資料庫（%3）")
                                    .arg(alias, filled, where.path));
        fill(*db);
    }
    // elapsed() counts milliseconds: 2345 becomes 2.345 and is printed as 2.3.
    say(QStringLiteral("Filled database %1 (%2) in %3 s:").arg(alias, where.path).arg(timer.elapsed() / 1000.0, 0, 'f', 1));
    // Counts a person reads: with thousands separators.
    const auto n = [](qint64 count) { return calendar::moneyText(count); };
    say(QStringLiteral("  units %1, buildings %2, owners %3, residents %4, fee settings %5, parking rows %6")
            .arg(n(counts.units), n(counts.buildings), n(counts.owners), n(counts.residents), n(counts.feeRows),
                 n(counts.parkingRows)));
    say(QStringLiteral("  unit numbers: %1 (%2 idle); parking-space numbers: %3 (%4 idle)")
            .arg(n(counts.unitNumbers), n(counts.idleUnitNumbers), n(counts.spaceNumbers), n(counts.idleSpaceNumbers)));
    say(QStringLiteral("  receipts %1 with %2").arg(n(counts.receipts), counted(counts.items, "item", "items")));
    return 0;
}

}  // namespace admin
