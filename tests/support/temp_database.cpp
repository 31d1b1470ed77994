/*
 * Gives a test its own database and a way to reach it beside the engine. The constructor points
 * the XDG variables at a temporary folder, picks an SQLite file or a PostgreSQL schema, and
 * creates the tables there; the destructor undoes this in an order that matters. Raw statements
 * run on short-lived connections apart from the session's, and a failure in them becomes a
 * std::runtime_error. On a server, helper functions and a trigger translation keep the tests'
 * SQLite spelling usable.
 */
#include "support/temp_database.h"

#include "data/tables.h"
#include "engine/dialect.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <stdexcept>

namespace testing_support {

namespace {
template <typename F>
void withRawConnection(const engine::Location& where, F&& f) {
    // Qt registers connections by name and replaces one added under a name in use, so a fresh UUID
    // keeps nested calls apart.
    const QString name = QUuid::createUuid().toString();
    {
        // The inner block destroys raw before removeDatabase runs; Qt warns if a handle still
        // refers to the connection being removed.
        const std::unique_ptr<engine::Dialect> dialect = engine::makeDialect(where);
        QSqlDatabase raw = QSqlDatabase::addDatabase(dialect->driverName(), name);
        dialect->configure(raw, where);
        if (!raw.open())
            throw std::runtime_error(("cannot open test database: " + raw.lastError().text()).toStdString());
        f(raw);
        raw.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void run(QSqlDatabase& db, const QString& statement) {
    QSqlQuery q(db);
    if (!q.exec(statement))
        throw std::runtime_error(("SQL failed: " + statement + " " + q.lastError().text()).toStdString());
}
}  // namespace

QString TempDatabase::testServer() { return qEnvironmentVariable("DALOU_TEST_DATABASE"); }

void TempDatabase::runOnServer(const QString& statement) {
    withRawConnection({engine::Location::Backend::Postgres, testServer()}, [&](QSqlDatabase& raw) { run(raw, statement); });
}

// Id128 gives 32 hex digits without braces or hyphens, so with t_ the name has 34 characters,
// needs no quotes in SQL and fits PostgreSQL's 63-byte limit.
ServerSchema::ServerSchema() : name_(QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128)) {
    withRawConnection({engine::Location::Backend::Postgres, TempDatabase::testServer()}, [&](QSqlDatabase& raw) {
        run(raw, QStringLiteral("CREATE SCHEMA ") + name_);
        // The tests' own checks read lists as SQLite's group_concat gives them.
        run(raw, QStringLiteral("CREATE FUNCTION %1.joined(a text, b text) RETURNS text IMMUTABLE "
                                "LANGUAGE sql AS $$ SELECT CASE WHEN b IS NULL THEN a WHEN a IS NULL "
                                "THEN b ELSE a || ',' || b END $$").arg(name_));
        // Without an INITCOND the state starts as NULL, and joined then takes the first text as it
        // is: 'a', NULL, 'b' goes 'a', 'a', 'a,b'. A group of NULLs gives NULL, as in SQLite.
        run(raw, QStringLiteral("CREATE AGGREGATE %1.group_concat(text) (SFUNC = %1.joined, STYPE = text)").arg(name_));
        run(raw, QStringLiteral("CREATE FUNCTION %1.joined(a text, b text, sep text) RETURNS text IMMUTABLE "
                                "LANGUAGE sql AS $$ SELECT CASE WHEN b IS NULL THEN a WHEN a IS NULL "
                                "THEN b ELSE a || sep || b END $$").arg(name_));
        run(raw, QStringLiteral("CREATE AGGREGATE %1.group_concat(text, text) (SFUNC = %1.joined, STYPE = text)").arg(name_));
        run(raw, QStringLiteral("CREATE FUNCTION %1.ifnull(anyelement, text) RETURNS text IMMUTABLE "
                                "LANGUAGE sql AS $$ SELECT coalesce($1::text, $2) $$").arg(name_));
    });
}

ServerSchema::~ServerSchema() {
    // An exception leaving a destructor would end the whole test run, so a failed drop is
    // swallowed and the schema stays on the server.
    try {
        withRawConnection({engine::Location::Backend::Postgres, TempDatabase::testServer()}, [&](QSqlDatabase& raw) {
            run(raw, QStringLiteral("SET client_min_messages = warning"));
            run(raw, QStringLiteral("DROP SCHEMA %1 CASCADE").arg(name_));
        });
    } catch (...) {
    }
}

QString ServerSchema::location() const {
    const QString server = TempDatabase::testServer();
    // %3D is an encoded equals sign inside the options value: db?host=h becomes
    // db?host=h&options=-csearch_path%3Dt_..., while a location without a query part gets the
    // question mark first.
    return server + (server.contains(u'?') ? u'&' : u'?') + QStringLiteral("options=-csearch_path%3D") + name_;
}

TempDatabase::TempDatabase() {
    oldConfig_ = qgetenv("XDG_CONFIG_HOME");
    oldData_ = qgetenv("XDG_DATA_HOME");
    QDir(dir_.path()).mkpath("config");
    QDir(dir_.path()).mkpath("data");
    qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (dir_.path() + "/data").toUtf8());
    if (testServer().isEmpty()) {
        location_ = {engine::Location::Backend::Sqlite, engine::AliasTable::defaultDatabasePath()};
    } else {
        server_ = std::make_unique<ServerSchema>();
        location_ = {engine::Location::Backend::Postgres, server_->location()};
        QDir(dir_.path()).mkpath("config/dalou");
        QFile conf(dir_.path() + "/config/dalou/aliases.conf");
        if (!conf.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the test alias file");
        conf.write((engine::kMainAlias + QStringLiteral(" = ") + location_.path + u'\n').toUtf8());
    }
    engine::Database::create(location_, data::schema());
}

TempDatabase::~TempDatabase() {
    // The session goes before the schema: its open connection could hold locks on the tables that
    // DROP SCHEMA would wait for.
    session_.reset();
    server_.reset();
    qputenv("XDG_CONFIG_HOME", oldConfig_);
    qputenv("XDG_DATA_HOME", oldData_);
}

QString TempDatabase::path() const { return location_.path; }

engine::Session& TempDatabase::session() {
    if (!session_)
        session_ = std::make_unique<engine::Session>(engine::AliasTable::load(), data::schema());
    return *session_;
}

void TempDatabase::sql(const QString& statement) {
    withRawConnection(location_, [&](QSqlDatabase& raw) {
        if (!onServer())
            return run(raw, statement);
        // The tests make a step fail with an SQLite trigger that refuses; the server's spelling
        // of the same trigger.
        static const QRegularExpression create(QStringLiteral(
            R"(^create trigger (\w+) (before|after) (insert|update|delete) on (\w+) begin select raise\(abort, '([^']*)'\); end$)"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression drop(QStringLiteral(R"(^drop trigger (\w+)$)"), QRegularExpression::CaseInsensitiveOption);
        if (const auto m = create.match(statement); m.hasMatch()) {
            // A PostgreSQL trigger calls a function, so one SQLite statement becomes two: trigger
            // t1 refusing with 'no' gives function t1_fails, which raises 'no', and then trigger
            // t1, which runs it for each row.
            run(raw, QStringLiteral("CREATE FUNCTION %1_fails() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION '%2'; END $$")
                         .arg(m.captured(1), m.captured(5)));
            run(raw, QStringLiteral("CREATE TRIGGER %1 %2 %3 ON %4 FOR EACH ROW EXECUTE FUNCTION %1_fails()")
                         .arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4)));
            // DROP TRIGGER needs the table in PostgreSQL but not in SQLite, so it is remembered
            // here for the drop.
            triggers_.insert(m.captured(1), m.captured(4));
        } else if (const auto d = drop.match(statement); d.hasMatch()) {
            run(raw, QStringLiteral("DROP TRIGGER %1 ON %2").arg(d.captured(1), triggers_.value(d.captured(1))));
            // The function goes after its trigger: PostgreSQL refuses to drop it while the trigger
            // depends on it.
            run(raw, QStringLiteral("DROP FUNCTION %1_fails()").arg(d.captured(1)));
        } else {
            run(raw, statement);
        }
    });
}

QString TempDatabase::scalar(const QString& query) {
    QString out;
    withRawConnection(location_, [&](QSqlDatabase& raw) {
        QSqlQuery q(raw);
        if (!q.exec(query))
            throw std::runtime_error(("SQL failed: " + query + " " + q.lastError().text()).toStdString());
        // No row and a NULL both leave the text empty, so a caller cannot tell them apart.
        if (q.next() && !q.isNull(0))
            out = q.value(0).toString();
    });
    return out;
}

}  // namespace testing_support
