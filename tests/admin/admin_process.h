#pragma once
// Runs the built dalou-admin in a temporary home (its own XDG config and data folders) and
// reads what it stored directly, bypassing the engine: the SQLite file, or, when the tests run
// on a server (DALOU_TEST_DATABASE), a schema of the home's own there that its alias 大樓 names.

#include "engine/aliases.h"
#include "support/temp_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <memory>
#include <vector>

namespace admin_test {

struct Run {
    int exitCode = -1;
    QString out, err;
};

// Whether the tests run on a PostgreSQL server rather than on SQLite files.
inline bool onServer() { return !testing_support::TempDatabase::testServer().isEmpty(); }

// Skips a test about SQLite files (their permissions, copies, locks, damage) on a server.
#define SKIP_FILE_ONLY()       \
    if (admin_test::onServer()) \
    GTEST_SKIP() << "about the SQLite file"

// The rows of a query on an SQLite file, every value as text (NULL reads as empty).
inline std::vector<QStringList> rows(const QString& file, const QString& sql) {
    std::vector<QStringList> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << file.toStdString();
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "bad query " << sql.toStdString() << ": " << sqlite3_errmsg(db);
    } else {
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            out.push_back(row);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// The same on a server database: every value as the server writes it as text.
inline std::vector<QStringList> serverRows(const QString& location, const QString& sql) {
    std::vector<QStringList> out;
    PGconn* conn = PQconnectdb(location.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        ADD_FAILURE() << "cannot connect: " << PQerrorMessage(conn);
        PQfinish(conn);
        return out;
    }
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);  // "does not exist, skipping"
    PGresult* res = PQexec(conn, sql.toUtf8().constData());
    if (PQresultStatus(res) == PGRES_TUPLES_OK) {
        for (int r = 0; r < PQntuples(res); ++r) {
            QStringList row;
            for (int c = 0; c < PQnfields(res); ++c)
                row << QString::fromUtf8(PQgetvalue(res, r, c));
            out.push_back(row);
        }
    } else if (PQresultStatus(res) != PGRES_COMMAND_OK) {
        ADD_FAILURE() << "bad query " << sql.toStdString() << ": " << PQerrorMessage(conn);
    }
    PQclear(res);
    PQfinish(conn);
    return out;
}

inline QString scalar(const QString& file, const QString& sql) {
    const auto r = rows(file, sql);
    return r.empty() || r.front().isEmpty() ? QString() : r.front().front();
}

class AdminHome {
public:
    AdminHome() {
        if (!admin_test::onServer())
            return;
        // 大樓 names a schema of this home's own on the server, empty: init, demo and import
        // make the tables there as they make a file.
        server_ = std::make_unique<testing_support::ServerSchema>();
        QDir().mkpath(configDir() + QStringLiteral("/dalou"));
        QFile conf(configDir() + QStringLiteral("/dalou/aliases.conf"));
        if (!conf.open(QIODevice::WriteOnly))
            ADD_FAILURE() << "cannot write the alias file";
        conf.write((engine::kMainAlias + QStringLiteral(" = ") + server_->location() + u'\n').toUtf8());
    }

    QString configDir() const { return dir_.path() + QStringLiteral("/config"); }
    QString dataDir() const { return dir_.path() + QStringLiteral("/data"); }
    QString path(const QString& name) const { return dir_.path() + u'/' + name; }
    bool onServer() const { return server_ != nullptr; }
    // The home's schema on the server (empty for a file).
    QString schema() const { return server_ ? server_->name() : QString(); }
    // Where the alias 大樓 points when there is no alias file.
    QString defaultDatabase() const { return dataDir() + QStringLiteral("/dalou/大樓.sqlite"); }
    // Where 大樓 points: the file, or the server location (as messages name it).
    QString database() const { return server_ ? server_->location() : defaultDatabase(); }
    engine::Location location() const {
        return {server_ ? engine::Location::Backend::Postgres : engine::Location::Backend::Sqlite, database()};
    }

    // The rows of a query on 大樓, every value as text (NULL reads as empty).
    std::vector<QStringList> rows(const QString& sql) const {
        return server_ ? serverRows(database(), sql) : admin_test::rows(database(), sql);
    }
    // Runs statements on 大樓 as another program would (for instance a person at a desk).
    void exec(const QString& sql) const {
        if (server_) {
            serverRows(database(), sql);
            return;
        }
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(database()).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sql.toStdString() << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    QString scalar(const QString& sql) const {
        const auto r = rows(sql);
        return r.empty() || r.front().isEmpty() ? QString() : r.front().front();
    }
    // How many of the tables house1 to house11 there are in 大樓 (0 when there is no 大樓).
    int tables() const {
        if (!server_ && !QFile::exists(database()))
            return 0;
        return scalar(server_ ? QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = '%1' "
                                               "AND table_name LIKE 'house%'").arg(server_->name())
                              : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name LIKE 'house%'"))
            .toInt();
    }
    // Whether 大樓 is there: its file, or on the server any of its tables.
    bool exists() const { return server_ ? tables() > 0 : QFile::exists(database()) || QFileInfo(database()).isSymLink(); }
    // The column names of a table, in lower case.
    QStringList columns(const QString& table) const {
        QStringList names;
        const auto found = rows(server_ ? QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                                                         "table_schema = '%1' AND table_name = '%2'").arg(server_->name(), table)
                                        : QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table));
        for (const auto& r : found)
            names << r.at(0).toLower();
        return names;
    }

    // Starts dalou-admin in this home without waiting for it.
    void start(QProcess& p, const QStringList& args) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir());
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataDir());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(DALOU_ADMIN_PATH), args);
    }

    Run run(const QStringList& args) const {
        QProcess p;
        start(p, args);
        Run r;
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << "dalou-admin did not finish: " << args.join(u' ').toStdString();
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.exitCode = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<testing_support::ServerSchema> server_;
};

}  // namespace admin_test
