#pragma once
// Reading and pruning the change log (changelog.h): the entries a filter selects, newest
// first, a page at a time. Every value from outside is a bound parameter.

#include "engine/changelog.h"

#include <QStringList>
#include <vector>

namespace engine {

class Database;

namespace changelog {

struct Entry {
    qint64 id = 0;  // the entry's own row id: later entries have larger ones
    QString at, host, user, program, client, table, unitKey, rowKey;
    qint64 rowId = 0;
    QString action;
    std::vector<Change> changes;
    QString login;  // on a server: "login (role,role)"
};

struct Filter {
    QStringList unitKeys;  // entries of rows of these units (none: every entry)
    QStringList tables;    // of these tables
    QString desk;          // written at the desk with this host name, user or address
    QString text;          // holding this text in an old or new value (a summary's text too)
    QString fromUtc;       // at or after (yyyy-MM-dd HH:mm:ss, UTC)
    QString untilUtc;      // before
    qint64 before = 0;     // entries older than this entry (the next page)
    int limit = 0;         // at most this many (0: all)
};

// Whether one of the entry's old or new values (or a summary's text) holds the text.
bool holdsInAValue(const Entry& e, const QString& text);

// The entries the filter selects, newest first.
std::vector<Entry> read(Database& db, const Filter& filter);

// The rows of `table` the log keeps as deleted, newest first, each as the values it held in
// `fields` (field names in any case; empty where the entry names no such field). `text`, when
// given, keeps only the entries holding it in a value (Filter::text). Nothing when the
// database keeps no change log.
std::vector<QStringList> deletedValues(Database& db, const QString& table, const QStringList& fields,
                                       const QString& text = QString());

// Deletes the entries written before the time (UTC) and writes one entry saying so, in one
// transaction. Returns how many went. On a server only a member of the pruning role may.
int prune(Database& db, const QString& beforeUtc);

// How many entries were written before the time.
int countBefore(Database& db, const QString& beforeUtc);

// Entries that name a table the program does not have, and entries of rows that storage no
// longer holds although the log has no delete of them: one line per kind, with how many.
QStringList strayEntries(Database& db);

}  // namespace changelog
}  // namespace engine
