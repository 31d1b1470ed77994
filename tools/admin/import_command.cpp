/*
 * Imports a folder of old table files into a database, or with the check option tries the import
 * out on a scratch one. The files are first read whole into memory, together with the problems
 * found in them, and the report is printed from that. Unless the lenient or check option is set,
 * problems end the run there. Otherwise one write step stores the rows, adds a single log entry
 * and prints the consistency findings, whether the target is new or already exists. The exit code
 * tells a clean import from one with changed values.
 */
#include "import_command.h"

#include "progress.h"

#include "command_line.h"
#include "commands.h"
#include "output.h"

#include "data/consistency.h"
#include "data/tables.h"
#include "engine/aliases.h"
#include "engine/database.h"
#include "engine/error.h"
#include "import/import_report.h"
#include "import/legacy_source.h"
#include "import/legacy_writer.h"
#include "legacy/format_error.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace admin {
namespace {

// Exit codes beyond 0 (done, every row as it stood), 1 (failed or refused, nothing written)
// and 2 (wrong command line).
constexpr int kWrittenWithRepairs = 3;

// Tables shorter than this are read and written without a progress bar.
constexpr qint64 kLongTable = 2000;

}  // namespace

const char kImportHelp[] =
    "Reads the eleven table files of the older program (house1.DB to house11.DB,\n"
    "names in any case) from the folder DIR into the database ALIAS (default 大樓),\n"
    "which is created when absent. Other files in DIR are ignored. Everything is\n"
    "written in one transaction: on any error nothing is written. With --lenient, a unit that\n"
    "shares its key with an earlier unit gets the next free key.\n"
    "\n"
    "The report lists, per file, the rows read and written, and every value that could\n"
    "not be taken as it stood (file, row, field, its bytes in hex, what was done),\n"
    "units that share one key with the rows a person must re-link, and what the rows\n"
    "disagree on (number pools, rows of no unit), which is imported as it is.\n"
    "\n"
    "Exit status: 0 every row taken as it stood; 1 nothing written (an error, a refusal,\n"
    "or --check found values that cannot be taken as they stood); 2 wrong command line;\n"
    "3 written with --lenient, with values changed as reported.\n";

namespace {

// Adds the statement that nothing was written, so use it only on paths where no change has been
// committed.
void fail(const QString& message) { warn(message + QStringLiteral("\nNothing was written.")); }

// A progress bar for each long table, on standard error.
class TableProgress {
public:
    explicit TableProgress(QString verb) : verb_(std::move(verb)) {}
    import::Progress callback() {
        // The callback captures this object, so the TableProgress must outlive the read or write
        // it is passed to. A table of 1999 rows shows no bar, one of 2000 does.
        return [this](const QString& table, qint64 done, qint64 total) {
            if (total < kLongTable)
                return;
            // A change of table name starts a new bar, as does a missing one, since the bar is
            // dropped when its table is done.
            if (table != table_ || !bar_) {
                bar_ = std::make_unique<ProgressBar>(verb_ + u' ' + table);
                table_ = table;
            }
            bar_->update(done, total);
            if (done == total)
                bar_.reset();
        };
    }

private:
    QString verb_, table_;
    std::unique_ptr<ProgressBar> bar_;
};

// Expects a source with at least one issue or shared key, otherwise the message would have no
// reason in it. One issue and two shared keys read "1 value could not be taken as it stood and 2
// units share a key with an earlier unit".
int refuse(const import::Source& source) {
    QStringList what;
    if (!source.issues.empty())
        what << (source.issues.size() == 1 ? QStringLiteral("1 value could not be taken as it stood")
                                           : QStringLiteral("%1 could not be taken as they stood")
                                                 .arg(counted(qint64(source.issues.size()), "value", "values")));
    if (!source.sharedKeys.empty())
        what << (source.sharedKeys.size() == 1 ? QStringLiteral("1 unit shares a key with an earlier unit")
                                               : QStringLiteral("%1 share a key with an earlier unit")
                                                     .arg(counted(qint64(source.sharedKeys.size()), "unit", "units")));
    say(import::summaryLines(source, false));
    say(QStringLiteral("Import refused: %1. Nothing was written. Correct them in the older program and "
                           "import again, or give --lenient to store them as the report says.")
                .arg(what.join(QStringLiteral(" and "))));
    return 1;
}

}  // namespace

int importCommand(const Args& args) {
    ImportOptions o;
    o.dir = args.operand(0);
    o.alias = args.alias(1);
    o.check = args.flag("--check");
    o.replace = args.flag("--replace");
    o.lenient = args.flag("--lenient");
    return runImport(o);
}

int runImport(const ImportOptions& o) {
    QElapsedTimer clock;
    clock.start();
    const engine::Schema& schema = data::schema();

    // The target first: a database holding rows is refused before anything is read.
    engine::Location target;
    // A check never looks at the named database; its target is set further down.
    if (!o.check) {
        target = engine::AliasTable::load().resolve(o.alias);
        if (engine::Database::exists(target, schema) && !o.replace) {
            // The database opened here is a temporary that closes at the end of the statement, so
            // it is not held open while the files are read.
            const QString filled = import::firstFilledTable(*engine::Database::open(target, schema));
            if (!filled.isEmpty()) {
                fail(QStringLiteral("database %1 (%2) already holds rows (table %3); give --replace to replace them")
                         .arg(o.alias, target.path, filled));
                return 1;
            }
        }
    }

    import::Source source;
    // The inner scope also ends the progress display before the report is printed.
    try {
        TableProgress progress(QStringLiteral("reading"));
        source = import::readFolder(o.dir, schema, progress.callback());
    } catch (const legacy::FormatError& e) {
        fail(e.message());
        return 1;
    }
    say(import::readLines(source, o.dir));
    say(import::issueLines(source));
    say(import::sharedKeyLines(source));
    // Comes after the report lines, so a refused import still shows each problem. A check goes on,
    // to get the consistency findings as well.
    if (!o.check && !o.lenient && !source.exact())
        return refuse(source);

    // --check writes into a scratch database, so the consistency checks see the rows as an
    // import would store them.
    QTemporaryDir scratch;
    // The folder is removed when scratch goes out of scope, so it is declared at function level to
    // outlast the writing. The file in it does not exist yet, which sends a check through the
    // create branch below.
    if (o.check) {
        if (!scratch.isValid())
            throw engine::Error(QStringLiteral("cannot make a temporary folder for the check"));
        target = engine::Location{engine::Location::Backend::Sqlite, scratch.filePath(QStringLiteral("check.sqlite"))};
    }
    // Shared by both branches below. It does not commit: for an existing database the caller does
    // so afterwards, and the ids returned by writeRows let the findings be traced back to rows of
    // the files.
    const auto write = [&](engine::Database& db) {
        TableProgress progress(QStringLiteral("writing"));
        const auto ids = import::writeRows(db, source, progress.callback());
        // One entry in the change log for the whole import, not one per row.
        db.changeLog().summary(QStringLiteral("匯入"), QStringLiteral("%1匯入舊系統資料 %2 筆（%3）")
                                                           .arg(o.replace ? QStringLiteral("取代原有資料，") : QString())
                                                           .arg(source.rowCount()).arg(o.dir));
        say(import::consistencyLines(data::checkConsistency(db), source, ids));
    };
    try {
        // Looked up again rather than remembered, because the database may have appeared while the
        // files were being read.
        if (!engine::Database::exists(target, schema)) {
            // A new database is made with its rows in one go: a file appears, or a server
            // database gets its tables, only when every row is written.
            sayMoved(engine::Database::create(target, schema, write));
        } else {
            std::unique_ptr<engine::Database> db = engine::Database::open(target, schema);
            // Deleting the old rows and writing the new ones share this transaction, so the old
            // rows are given up only when the commit succeeds. The second look for rows is inside
            // it too.
            engine::Transaction tx(*db);
            if (o.replace) {
                import::deleteAllRows(*db);
            } else if (const QString filled = import::firstFilledTable(*db); !filled.isEmpty()) {
                // Filled by someone else since it was first looked at.
                fail(QStringLiteral("database %1 (%2) now holds rows (table %3); give --replace to replace them")
                         .arg(o.alias, target.path, filled));
                return 1;
            }
            write(*db);
            // Every earlier way out, by return or exception, skips this commit.
            tx.commit();
        }
    } catch (const engine::Error& e) {
        fail(e.message());
        return 1;
    }
    // The flag says whether rows were really stored; a check passes false, as a refusal does.
    say(import::summaryLines(source, !o.check));
    // Milliseconds to seconds with one decimal: 1234 becomes 1.2.
    const QString seconds = QString::number(clock.elapsed() / 1000.0, 'f', 1);
    if (o.check) {
        say(QStringLiteral("Checked %1 in %2 s; nothing was written. %3")
                    .arg(counted(source.rowCount(), "row", "rows"), seconds)
                    .arg(source.exact() ? QStringLiteral("An import would take every row as it stands.")
                                        : QStringLiteral("An import would be refused without --lenient.")));
        // A check gives 1 for values that an import without --lenient would refuse, even though
        // the trial itself ran through.
        return source.exact() ? 0 : 1;
    }
    say(QStringLiteral("Imported %1 into %2 (%3) in %4 s. %5")
                .arg(counted(source.rowCount(), "row", "rows"), o.alias, target.path, seconds)
                .arg(source.exact() ? QStringLiteral("Every row was taken as it stood.")
                                    : QStringLiteral("Values were changed as reported above.")));
    // An inexact source gets this far only with --lenient, so code 3 always means that changed
    // values were stored.
    return source.exact() ? 0 : kWrittenWithRepairs;
}

}  // namespace admin
