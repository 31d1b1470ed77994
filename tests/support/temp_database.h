#pragma once
// A fresh, empty database of the program's eleven tables in a temporary folder, reached by the
// alias 大樓 through a temporary configuration (the user's own files are never touched).
//
// With DALOU_TEST_DATABASE set to a PostgreSQL location (postgresql:///db?host=...), the tables
// are made instead in a schema of their own on that server, dropped again at the end: the same
// tests then prove the server backend. Tests about the SQLite file itself skip there.

#include "engine/database.h"
#include "engine/error.h"
#include "engine/statement.h"

#include <QHash>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace testing_support {

// A schema of its own on the test server (DALOU_TEST_DATABASE), with the helpers the tests'
// own checks use (SQLite's group_concat and ifnull); dropped with all it holds at the end.
class ServerSchema {
public:
    ServerSchema();
    ~ServerSchema();
    ServerSchema(const ServerSchema&) = delete;
    ServerSchema& operator=(const ServerSchema&) = delete;
    const QString& name() const { return name_; }
    // The server's location with this schema first on the search path: the tables made there
    // are reached by their plain names.
    QString location() const;

private:
    QString name_;
};

class TempDatabase {
public:
    TempDatabase();
    ~TempDatabase();

    // Folder of the temporary XDG config and data homes.
    QString dir() const { return dir_.path(); }
    // Path of the SQLite file behind 大樓 (the connection text on a server).
    QString path() const;
    // Where 大樓 is stored.
    engine::Location location() const { return location_; }
    // Whether the tables are on a PostgreSQL server rather than in an SQLite file.
    bool onServer() const { return !location_.isFile(); }
    // The server to test on (DALOU_TEST_DATABASE), or an empty text for SQLite files.
    static QString testServer();
    // Runs SQL on the test server as its superuser, outside any test's schema (roles are the
    // server's, not a schema's).
    static void runOnServer(const QString& statement);
    // A session on the temporary configuration (created on first use).
    engine::Session& session();
    // The connection for 大樓.
    engine::Database& db() { return session().database(engine::kMainAlias); }
    // Runs SQL directly on the file, bypassing the engine (to check what is stored).
    void sql(const QString& statement);
    // The first column of the first row of a query, as text.
    QString scalar(const QString& query);

private:
    QTemporaryDir dir_;
    QByteArray oldConfig_, oldData_;
    engine::Location location_;
    std::unique_ptr<ServerSchema> server_;
    QHash<QString, QString> triggers_;  // trigger -> table, on a server
    std::unique_ptr<engine::Session> session_;
};

// A place for a database a test makes itself (with a schema of its own choosing): a file in a
// temporary folder, or a schema of its own on the test server (DALOU_TEST_DATABASE).
struct Place {
    QTemporaryDir dir;
    std::unique_ptr<ServerSchema> server;
    engine::Location where;
    Place() {
        if (TempDatabase::testServer().isEmpty()) {
            where = {engine::Location::Backend::Sqlite, dir.path() + QStringLiteral("/old.sqlite")};
        } else {
            server = std::make_unique<ServerSchema>();
            where = {engine::Location::Backend::Postgres, server->location()};
        }
    }
};

// The first column of the first row a query gives on a connection, as text ("(none)" for no row).
inline QString single(engine::Database& db, const QString& sql) {
    engine::Statement& q = db.statement(sql);
    db.exec(q);
    const QString v = q.next() ? q.text(0) : QStringLiteral("(none)");
    q.finish();
    return v;
}

// The message of the engine::Error that running f throws, or "(no error)".
inline QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const engine::Error& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

// Skips a test that is about the SQLite file itself when the tests run on a server.
#define SKIP_ON_SERVER(t)                                                             \
    if ((t).onServer())                                                               \
    GTEST_SKIP() << "about the SQLite file"

}  // namespace testing_support
