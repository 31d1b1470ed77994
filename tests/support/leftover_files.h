#pragma once
// Side files (-wal, -shm, -journal) of an earlier SQLite database, left at a path after the
// database itself went away (moved, lost, damaged and deleted), with real contents: a log of
// stores never copied into the file, its index, a journal of a transaction that never ended.
// SQLite applies such files to whatever database next takes that name.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testing_support {

inline void sqliteExec(sqlite3* db, const char* sql) {
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
}

inline QByteArray fileContents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Leaves `path + suffix` from an earlier database at `path` (which is removed with its other
// side files). Returns the side file's bytes.
inline QByteArray leaveSideFile(const QString& path, const QString& suffix) {
    const QByteArray file = QFile::encodeName(path);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.constData(), &db), SQLITE_OK);
    QByteArray journal;
    if (suffix == QLatin1String("-journal")) {
        sqliteExec(db, "PRAGMA journal_mode=DELETE; PRAGMA cache_size=2;"
                       "CREATE TABLE house1(A001 TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<300)"
                       " INSERT INTO house1 SELECT hex(randomblob(400)) FROM n;"
                       "BEGIN; UPDATE house1 SET A001 = hex(randomblob(400));");  // spills: pages changed, journal on disk
        journal = fileContents(path + suffix);
        sqliteExec(db, "ROLLBACK");
    } else {
        sqliteExec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE house1(A001 TEXT, A002 TEXT);"
                       "INSERT INTO house1 VALUES ('old', 'stores of the earlier database');");
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    sqlite3_close(db);
    const QByteArray bytes = suffix == QLatin1String("-journal") ? journal : fileContents(path + suffix);
    for (const char* s : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(s));
    QFile f(path + suffix);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    EXPECT_FALSE(bytes.isEmpty()) << "no " << suffix.toStdString() << " was left";
    return bytes;
}

}  // namespace testing_support
