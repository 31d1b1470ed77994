// The PostgreSQL spelling of the dialect: one database on a server that several workstations
// use at once. Qt's driver opens and closes the connection; the statements run on libpq
// directly, prepared once on the server, with every value a text parameter.

#include "engine/changelog.h"
#include "engine/dialect.h"
#include "engine/tablecount.h"
#include "engine/error.h"
#include "engine/postgres_order.h"
#include "engine/serverlocation.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <vector>
#include <libpq-fe.h>

namespace engine {
namespace {

// The SQL state of a lost connection, given to errors libpq reports without one.
const QString kConnectionLost = QStringLiteral("08006");

PGconn* handleOf(QSqlDatabase& db) {
    QVariant v = db.driver()->handle();
    if (!v.isValid() || (qstrcmp(v.typeName(), "PGconn*") != 0 && qstrcmp(v.typeName(), "pg_conn*") != 0))
        throw Error(QStringLiteral("資料庫驅動程式不是 PostgreSQL"));
    return *static_cast<PGconn* const*>(v.constData());
}

// The server's own sentence out of a whole error report ("ERROR:  text" followed by lines of
// DETAIL, HINT and CONTEXT, the function and line it came from): the text only, one line.
QString primaryMessage(const QString& report) {
    QString text = report.trimmed();
    for (const char* level : {"ERROR:", "FATAL:", "PANIC:"})
        if (text.startsWith(QLatin1String(level)))
            text = text.mid(qstrlen(level)).trimmed();
    if (const qsizetype end = text.indexOf(u'\n'); end >= 0)
        text = text.left(end).trimmed();
    return text;
}

// "[SQLSTATE] message" of a failed result; a connection that is gone reads as lost.
QString reasonOf(PGconn* conn, const PGresult* res) {
    QString state = res ? QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE)) : QString();
    if (PQstatus(conn) == CONNECTION_BAD)
        state = kConnectionLost;
    const char* primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    QString text = primary ? QString::fromUtf8(primary).trimmed()
                           : res ? QString::fromUtf8(PQresultErrorMessage(res)).trimmed() : QString();
    if (text.isEmpty())
        text = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    return state.isEmpty() ? text : u'[' + state + QStringLiteral("] ") + text;
}

// The statement's "?" markers as PostgreSQL's numbered parameters, outside quoted texts and
// names. "?N" names parameter N itself, so that a condition can use one parameter twice; a
// plain "?" after it is the next one (as in the embedded storage).
QByteArray numbered(const QString& sql, int* count) {
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    int n = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            qsizetype end = i + 1;
            while (end < sql.size() && sql.at(end).isDigit())
                ++end;
            const int named = end > i + 1 ? sql.mid(i + 1, end - i - 1).toInt() : 0;
            const int number = named > 0 ? named : n + 1;
            n = std::max(n, number);
            out += u'$' + QString::number(number);
            i = end - 1;
            continue;
        }
        out += c;
    }
    *count = n;
    return out.toUtf8();
}

class PostgresStatement final : public Statement {
public:
    PostgresStatement(PGconn* conn, const QString& sql, const Dialect& dialect)
        : conn_(conn), dialect_(dialect), returnsId_(sql.startsWith(QLatin1String("INSERT"))) {
        static std::atomic<quint64> next{0};
        name_ = "dalou_" + QByteArray::number(++next);
        const QByteArray text = numbered(sql, &count_);
        PGresult* res = PQprepare(conn, name_.constData(), text.constData(), 0, nullptr);
        if (PQresultStatus(res) != PGRES_COMMAND_OK) {
            const QString reason = reasonOf(conn, res);
            PQclear(res);
            throw Error(dialect.describe(reason, nullptr));
        }
        PQclear(res);
        values_.resize(count_);
        null_.resize(count_);
    }
    ~PostgresStatement() override { PQclear(result_); }

    void bind(int index, const QVariant& value) override {
        if (pending_)
            finish();
        if (index < 0 || index >= count_)
            return;
        null_[index] = value.isNull();
        values_[index] = value.isNull() ? QByteArray() : value.toString().toUtf8();
    }

    bool exec() override {
        finish();
        std::vector<const char*> params(static_cast<size_t>(count_));
        for (int i = 0; i < count_; ++i)
            params[size_t(i)] = null_[i] ? nullptr : values_[i].constData();
        result_ = PQexecPrepared(conn_, name_.constData(), count_, params.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result_);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            error_ = reasonOf(conn_, result_);
            finish();
            return false;
        }
        changes_ = QByteArray(PQcmdTuples(result_)).toInt();
        if (returnsId_) {
            lastId_ = PQntuples(result_) > 0 ? QByteArray(PQgetvalue(result_, 0, 0)).toLongLong() : 0;
            finish();
            return true;
        }
        rows_ = status == PGRES_TUPLES_OK ? PQntuples(result_) : 0;
        row_ = -1;
        pending_ = rows_ > 0;
        if (!pending_)
            finish();
        return true;
    }
    QString error() const override { return error_; }

    bool next() override {
        if (!pending_)
            return false;
        if (++row_ < rows_)
            return true;
        finish();
        return false;
    }

    QString text(int column) const override {
        if (!result_ || PQgetisnull(result_, row_, column))
            return QString();
        return QString::fromUtf8(PQgetvalue(result_, row_, column), PQgetlength(result_, row_, column));
    }
    qint64 integer(int column) const override {
        // Read in place: a view reads a hundred thousand row ids this way.
        if (!result_ || PQgetisnull(result_, row_, column))
            return 0;
        const char* v = PQgetvalue(result_, row_, column);
        qint64 out = 0;
        std::from_chars(v, v + PQgetlength(result_, row_, column), out);
        return out;
    }

    void finish() override {
        pending_ = false;
        rows_ = 0;
        row_ = -1;
        PQclear(result_);
        result_ = nullptr;
    }
    bool busy() const override { return pending_; }
    int rowsAffected() const override { return changes_; }
    qint64 insertedRowId() const override { return lastId_; }

private:
    PGconn* conn_;
    const Dialect& dialect_;
    QByteArray name_;
    int count_ = 0;
    std::vector<QByteArray> values_;
    std::vector<bool> null_;
    PGresult* result_ = nullptr;
    int rows_ = 0;
    int row_ = -1;
    bool pending_ = false;
    bool returnsId_;
    int changes_ = 0;
    qint64 lastId_ = 0;
    QString error_;
};

QString quoted(const QString& value) {
    QString v = value;
    v.replace(u'\\', QLatin1String("\\\\"));
    v.replace(u'\'', QLatin1String("\\'"));
    return u'\'' + v + u'\'';
}

// The role whose members may delete old change-log entries (nobody may change them).
const QString kPruneRole = QStringLiteral("dalou_log_pruner");
// The role the program's tables and functions belong to, which no desk logs in as; init and
// the schema steps act as it when the login may (dalou-admin roles setup makes it).
const QString kOwnerRole = QStringLiteral("dalou_owner");
// The statement that makes the rest of the transaction (`local`) or the session act as the
// owning role, when it exists, the login is a member and it may create in this schema.
QString actAsOwner(bool local) {
    return QStringLiteral("DO $body$ BEGIN IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = '%1') THEN "
                          "IF pg_catalog.pg_has_role(session_user, '%1', 'MEMBER') "
                          "AND pg_catalog.has_schema_privilege('%1', pg_catalog.current_schema(), 'CREATE') THEN "
                          "SET %2 ROLE %1; END IF; END IF; END $body$")
        .arg(kOwnerRole, local ? QStringLiteral("LOCAL") : QString());
}
// The one-row table that holds the schema version.
const QString kVersionTable = QStringLiteral("dalou_schema_version");

// The order function's name; it lives beside the tables.
const QString kOrderFunction = QStringLiteral("dalou_big5");

class PostgresDialect final : public Dialect {
public:
    QString driverName() const override { return QStringLiteral("QPSQL"); }

    void configure(QSqlDatabase& db, const Location& where) const override {
        QStringList rest;
        bool named = false;
        for (const auto& [key, value] : serverlocation::options(where.path)) {
            if (key == QLatin1String("host"))
                db.setHostName(value);
            else if (key == QLatin1String("port"))
                db.setPort(value.toInt());
            else if (key == QLatin1String("dbname"))
                db.setDatabaseName(value);
            else if (key == QLatin1String("user"))
                db.setUserName(value);
            else if (key != QLatin1String("password"))
                rest << key + u'=' + quoted(value);
            named = named || key == QLatin1String("application_name");
        }
        if (!named)
            rest << QStringLiteral("application_name=dalou");
        db.setConnectOptions(rest.join(u';'));
        // Fixed-point values stay exact when read through Qt.
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    }

    QString prepareConnection(QSqlDatabase& db) const override {
        QSqlQuery q(db);
        // A store waits for another workstation's store of the same row for a while, not for ever.
        if (!q.exec(QStringLiteral("SET lock_timeout = '10s'")))
            return errorText(q.lastError());
        return QString();
    }

    QString prepareStorage(QSqlDatabase db, bool created) const override {
        if (!created)
            return QString();
        QSqlQuery q(db);
        if (!q.exec(actAsOwner(false)) || !q.exec(createOrderFunction())) {
            const QString why = errorText(q.lastError());
            q.exec(QStringLiteral("RESET ROLE"));
            return why;
        }
        if (!q.exec(QStringLiteral("RESET ROLE")))
            return errorText(q.lastError());
        orderFunction_ = true;
        trimmedIndexes_ = true;  // made with the tables
        return QString();
    }

    // A database made before the order indexes existed gets them now, and the order function
    // they need. Without the rights to create them (or while another workstation creates them)
    // nothing is lost: lists are then sorted on each reading, as before.
    void upgradeStorage(QSqlDatabase db, const Schema& schema) const override {
        QSqlQuery q(db);
        auto exists = [&q](const QString& probe) {
            return q.exec(QStringLiteral("SELECT %1 IS NOT NULL").arg(probe)) && q.next() && q.value(0).toBool();
        };
        trimmedIndexes_ = true;
        for (const auto& table : schema.tables())
            for (const auto& f : table.fields())
                if (f.trimmedLookups) {
                    const QString probe = QStringLiteral("to_regclass('%1')").arg(trimmedIndexName(table, f));
                    trimmedIndexes_ = trimmedIndexes_ && (exists(probe) || (q.exec(createTrimmedIndex(table, f)) && exists(probe)));
                }
        orderFunction_ = exists(QStringLiteral("to_regprocedure('%1(text)')").arg(kOrderFunction))
                         || (q.exec(createOrderFunction()) && exists(QStringLiteral("to_regprocedure('%1(text)')").arg(kOrderFunction)));
        if (!orderFunction_)
            return;
        for (const auto& table : schema.tables())
            for (const auto& f : table.fields())
                if (f.sorted)
                    for (bool descending : {false, true})
                        if (!exists(QStringLiteral("to_regclass('%1')").arg(orderIndexName(table, f, descending))))
                            q.exec(createOrderIndexes(table, f).at(descending ? 1 : 0));
        q.finish();
    }

    // Every writer works at once; a changed row is refused by the compare in its update.
    QString beginTransaction() const override { return QStringLiteral("BEGIN"); }
    bool writeLockedElsewhere(QSqlDatabase&) const override { return false; }

    bool connectionLost(QSqlDatabase& db) const override {
        if (!db.isOpen())
            return true;
        return PQstatus(handleOf(db)) == CONNECTION_BAD;
    }

    bool transactionAbandoned(QSqlDatabase& db) const override {
        return connectionLost(db) || PQtransactionStatus(handleOf(db)) != PQTRANS_INTRANS;
    }

    QStringList createTable(const TableDef& table) const override {
        QStringList cols{kRowId + QStringLiteral(" bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")};
        for (const auto& f : table.fields()) {
            QString type = QStringLiteral(" text");
            if (f.kind == FieldKind::Integer)
                type = QStringLiteral(" integer");
            else if (f.kind == FieldKind::Decimal)
                type = QStringLiteral(" numeric");
            cols << quote(f.name) + type;
        }
        QStringList out{QStringLiteral("CREATE TABLE %1 (%2)").arg(quote(table.name()), cols.join(QStringLiteral(", ")))};
        out += createIndexes(table);
        for (const auto& f : table.fields()) {
            if (f.sorted)
                out += createOrderIndexes(table, f);
            if (f.trimmedLookups)
                out += createTrimmedIndex(table, f);
        }
        return out;
    }

    QStringList columns(QSqlDatabase db, const QString& table) const override {
        QSqlQuery info(db);
        info.prepare(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                    "WHERE table_schema = current_schema() AND table_name = ? ORDER BY ordinal_position"));
        info.addBindValue(table.toLower());
        if (!info.exec())
            throw Error(describe(errorText(info.lastError()), nullptr));
        QStringList out;
        while (info.next())
            out << info.value(0).toString().toLower();
        return out;
    }

    // Tables, views, sequences and indexes of a schema share one set of names.
    NamedRelation relationNamed(QSqlDatabase db, const QString& name) const override {
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "SELECT c.relkind, t.relname, (SELECT string_agg(a.attname, ',' ORDER BY k.n) "
            "FROM unnest(i.indkey::int2[]) WITH ORDINALITY AS k(att, n) "
            "JOIN pg_catalog.pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.att) "
            "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace s ON s.oid = c.relnamespace "
            "LEFT JOIN pg_catalog.pg_index i ON i.indexrelid = c.oid "
            "LEFT JOIN pg_catalog.pg_class t ON t.oid = i.indrelid "
            "WHERE s.nspname = current_schema() AND c.relname = ?"));
        q.addBindValue(name.toLower());
        if (!q.exec())
            throw Error(describe(errorText(q.lastError()), nullptr));
        NamedRelation out;
        if (!q.next())
            return out;
        const QString kind = q.value(0).toString();
        out.index = kind == QLatin1String("i");
        out.kind = out.index                        ? QStringLiteral("索引")
                   : kind == QLatin1String("v") || kind == QLatin1String("m") ? QStringLiteral("檢視表")
                   : kind == QLatin1String("S")     ? QStringLiteral("序列")
                   : kind == QLatin1String("r") || kind == QLatin1String("p") || kind == QLatin1String("f")
                       ? QStringLiteral("資料表")
                       : QStringLiteral("物件");
        if (out.index) {
            out.table = q.value(1).toString().toLower();
            out.columns = q.value(2).toString().toLower().split(u',', Qt::SkipEmptyParts);
        }
        return out;
    }

    QString clientAddress() const override { return QStringLiteral("host(inet_client_addr())"); }

    // Rows of the table can be neither changed nor emptied; deleted only by a member of the
    // pruning role (dalou-admin log --prune-before). The function runs as its owner with a
    // fixed search path and names the catalogue by its schema, so a login cannot lead it to
    // objects of its own; it asks about the login itself (session_user), not about the owner.
    QStringList appendOnly(const TableDef& table) const override {
        const QString function = quote(table.name() + QStringLiteral("_append_only"));
        const QString stamp = quote(table.name() + QStringLiteral("_stamp"));
        return {
            QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER "
                           "SET search_path = pg_catalog, pg_temp AS $body$ BEGIN "
                           "IF TG_OP = 'DELETE' AND EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = '%2') THEN "
                           "IF pg_catalog.pg_has_role(session_user, '%2', 'MEMBER') THEN RETURN OLD; END IF; END IF; "
                           "RAISE EXCEPTION '異動紀錄只能新增，不能修改或刪除（清除舊紀錄需要資料庫角色 %2）' "
                           "USING ERRCODE = '42501'; END $body$")
                .arg(function, kPruneRole),
            QStringLiteral("CREATE OR REPLACE TRIGGER %1 BEFORE UPDATE OR DELETE ON %2 FOR EACH ROW EXECUTE FUNCTION %3()")
                .arg(quote(table.name() + QStringLiteral("_append_only_rows")), quote(table.name()), function),
            QStringLiteral("CREATE OR REPLACE TRIGGER %1 BEFORE TRUNCATE ON %2 FOR EACH STATEMENT EXECUTE FUNCTION %3()")
                .arg(quote(table.name() + QStringLiteral("_append_only_truncate")), quote(table.name()), function),
            // Every new entry names the login and the program's roles it holds, as the server
            // knows them: "kuo (dalou_counter)".
            QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER "
                           "SET search_path = pg_catalog, pg_temp AS $body$ BEGIN "
                           "NEW.%2 := session_user::text || coalesce(' (' || (SELECT string_agg(r.rolname::text, ',' ORDER BY r.rolname) "
                           "FROM pg_catalog.pg_roles r WHERE r.rolname LIKE 'dalou\\_%' AND NOT r.rolcanlogin "
                           "AND pg_catalog.pg_has_role(session_user, r.oid, 'USAGE')) || ')', ''); RETURN NEW; END $body$")
                .arg(stamp, changelog::kLogin),
            QStringLiteral("CREATE OR REPLACE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION %3()")
                .arg(stamp, quote(table.name()), stamp),
        };
    }

    // The login's roles and what they may change in the tables of this schema. Without the
    // program's roles on the server (they are made by dalou-admin roles setup), for a superuser
    // and for a member of the owning role everything is allowed, as the server allows it.
    Rights readRights(QSqlDatabase& db) const override {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = '%1'), "
                                   "(SELECT rolsuper FROM pg_catalog.pg_roles WHERE rolname = current_user), "
                                   "EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = '%2' "
                                   "AND pg_catalog.pg_has_role(current_user, oid, 'USAGE'))")
                        .arg(kAllRightsRole, kOwnerRole))
            || !q.next())
            throw Error(describe(errorText(q.lastError()), nullptr));
        if (!q.value(0).toBool() || q.value(1).toBool() || q.value(2).toBool())
            return Rights();
        const QString programRoles = QStringLiteral(
            "SELECT oid, rolname FROM pg_catalog.pg_roles WHERE rolname LIKE 'dalou\\_%' AND NOT rolcanlogin "
            "AND rolname <> '%1'").arg(kOwnerRole);
        if (!q.exec(QStringLiteral("SELECT rolname FROM (%1) r WHERE pg_catalog.pg_has_role(current_user, r.oid, 'USAGE') "
                                   "ORDER BY rolname").arg(programRoles)))
            throw Error(describe(errorText(q.lastError()), nullptr));
        QStringList roles;
        while (q.next())
            roles << q.value(0).toString();
        Rights rights = Rights::limited(roles);
        // '' stands for the login itself.
        if (!q.exec(QStringLiteral(
                "SELECT r.rolname, c.relname, pg_catalog.has_table_privilege(r.oid, c.oid, 'INSERT'), "
                "pg_catalog.has_table_privilege(r.oid, c.oid, 'UPDATE'), pg_catalog.has_table_privilege(r.oid, c.oid, 'DELETE') "
                "FROM pg_catalog.pg_class c, (%1 UNION ALL SELECT oid, '' FROM pg_catalog.pg_roles WHERE rolname = current_user) r "
                "WHERE c.relkind IN ('r', 'p') AND c.relnamespace = "
                "(SELECT oid FROM pg_catalog.pg_namespace WHERE nspname = pg_catalog.current_schema())").arg(programRoles)))
            throw Error(describe(errorText(q.lastError()), nullptr));
        while (q.next()) {
            const QString role = q.value(0).toString(), table = q.value(1).toString();
            const Privilege kinds[] = {Privilege::Insert, Privilege::Update, Privilege::Delete};
            for (int i = 0; i < 3; ++i) {
                if (!q.value(2 + i).toBool())
                    continue;
                if (role.isEmpty())
                    rights.allow(table, kinds[i]);
                else
                    rights.allowRole(role, table, kinds[i]);
            }
        }
        return rights;
    }

    QStringList keepCounts(const TableDef& table, const FieldDef* counted) const override {
        const QString name = table.name(), function = quote(name + QStringLiteral("_counted"));
        auto valueOf = [&](const char* row) {
            return QStringLiteral("coalesce(%1, '')")
                .arg(trimmedText(*counted).replace(quote(counted->name), QLatin1String(row) + u'.' + quote(counted->name)));
        };
        auto more = [&](int kind, const QString& value) {
            return QStringLiteral("INSERT INTO %1 AS c (table_name, counted, value, n) VALUES ('%2', %3, %4, 1) "
                                  "ON CONFLICT (table_name, counted, value) DO UPDATE SET n = c.n + 1;")
                .arg(counts::kTable, name).arg(kind).arg(value);
        };
        auto fewer = [&](int kind, const QString& value) {
            return QStringLiteral("UPDATE %1 SET n = n - 1 WHERE table_name = '%2' AND counted = %3 AND value = %4;")
                .arg(counts::kTable, name).arg(kind).arg(value);
        };
        QString body = QStringLiteral("IF TG_OP = 'INSERT' THEN %1 %2 ELSIF TG_OP = 'DELETE' THEN %3 %4 ")
                           .arg(more(0, QStringLiteral("''")), counted ? more(1, valueOf("NEW")) : QString(),
                                fewer(0, QStringLiteral("''")), counted ? fewer(1, valueOf("OLD")) : QString());
        if (counted)
            body += QStringLiteral("ELSIF %1 IS DISTINCT FROM %2 THEN %3 %4 ")
                        .arg(valueOf("OLD"), valueOf("NEW"), fewer(1, valueOf("OLD")), more(1, valueOf("NEW")));
        body += QStringLiteral("END IF; RETURN NULL;");
        return {
            QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN %2 END $body$")
                .arg(function, body),
            // The trigger made before (counts made again) goes first; asked for by a look in
            // the catalogue rather than IF EXISTS, whose notice would reach the operator's screen.
            QStringLiteral("DO $body$ BEGIN IF EXISTS (SELECT 1 FROM pg_catalog.pg_trigger WHERE tgname = '%1' "
                           "AND tgrelid = '%2'::regclass) THEN DROP TRIGGER %3 ON %2; END IF; END $body$")
                .arg((name + QStringLiteral("_counted")).toLower(), quote(name), quote(name + QStringLiteral("_counted"))),
            QStringLiteral("CREATE TRIGGER %1 AFTER INSERT OR DELETE%2 ON %3 FOR EACH ROW EXECUTE FUNCTION %4()")
                .arg(quote(name + QStringLiteral("_counted")),
                     counted ? QStringLiteral(" OR UPDATE OF %1").arg(quote(counted->name)) : QString(), quote(name), function),
        };
    }

    QString contains(const QString& column) const override { return QStringLiteral("strpos(%1, ?) > 0").arg(column); }

    // The version lives in a one-row table of its own beside the tables.
    int schemaVersion(QSqlDatabase db) const override {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT to_regclass('%1') IS NOT NULL").arg(kVersionTable)) || !q.next())
            throw Error(describe(errorText(q.lastError()), nullptr));
        if (!q.value(0).toBool())
            return 0;
        if (!q.exec(QStringLiteral("SELECT coalesce(max(version), 0) FROM %1").arg(kVersionTable)) || !q.next())
            throw Error(describe(errorText(q.lastError()), nullptr));
        return q.value(0).toInt();
    }
    QStringList beginSchemaSteps() const override {
        return {actAsOwner(true),
                QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(current_schema() || '.%1'))").arg(kVersionTable),
                QStringLiteral("DO $body$ BEGIN IF to_regclass('%1') IS NULL THEN "
                               "CREATE TABLE %1 (version integer NOT NULL); END IF; END $body$").arg(kVersionTable)};
    }
    QStringList writeSchemaVersion(int version) const override {
        return {QStringLiteral("DELETE FROM %1").arg(kVersionTable),
                QStringLiteral("INSERT INTO %1 (version) VALUES (%2)").arg(kVersionTable).arg(version)};
    }

    // A lock of this transaction on a number made of the schema and the table's name.
    QString lockForNewKeys(const TableDef& table) const override {
        return QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(current_schema() || '.%1'))").arg(table.name().toLower());
    }

    QString insertRow(const TableDef& table) const override {
        return Dialect::insertRow(table) + QStringLiteral(" RETURNING ") + kRowId;
    }

    std::unique_ptr<Statement> prepare(QSqlDatabase& db, const QString& sql) const override {
        return std::make_unique<PostgresStatement>(handleOf(db), sql, *this);
    }

    QString errorText(const QSqlError& error) const override {
        QString text = primaryMessage(Dialect::errorText(error));
        if (error.databaseText().isEmpty() && !error.driverText().isEmpty())
            text = error.driverText().trimmed();
        const QString code = error.nativeErrorCode();
        return code.isEmpty() ? text : u'[' + code + QStringLiteral("] ") + text;
    }

    QString describe(const QString& driverText, const TableDef* table) const override {
        const QString t = driverText.trimmed();
        const QString state = t.startsWith(u'[') ? t.mid(1, t.indexOf(u']') - 1) : QString();
        const QString text = state.isEmpty() ? t : t.mid(state.size() + 2).trimmed();
        if (state == QLatin1String("23505")) {
            const QString what = text.section(u'"', 1, 1);
            // The server's own catalogue: two programs made the same tables at the same moment.
            if (what.startsWith(QLatin1String("pg_")))
                return QStringLiteral("另一個程式正在同時建立同樣的資料表，這次沒有建立（%1）；請等它完成後再看一次資料庫").arg(what);
            return duplicateKey(table, what);
        }
        if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"))
            || text.contains(QLatin1String("server closed the connection"))
            || text.contains(QLatin1String("no connection to the server"))
            || text.contains(QLatin1String("terminating connection")))
            return QStringLiteral("與資料庫伺服器的連線中斷，這次的操作沒有完成，也沒有寫入任何資料；"
                                  "下一個動作會重新連線（%1）").arg(text);
        if (state == QLatin1String("42501"))
            return QStringLiteral("資料庫伺服器拒絕了這次的寫入：這個登入沒有這項權限，沒有寫入任何資料（%1）").arg(text);
        if (state == QLatin1String("40001") || state == QLatin1String("40P01") || state == QLatin1String("55P03"))
            return QStringLiteral("資料正被其他工作站寫入，這次的操作沒有完成，請稍後再試一次");
        if (state.startsWith(QLatin1String("28")) || state == QLatin1String("3D000")
            || text.contains(QLatin1String("connection to server")))
            return QStringLiteral("無法連線到資料庫伺服器：%1").arg(text);
        return Dialect::describe(text, table);
    }

protected:
    // Names in lower case, as the server folds unquoted names: the office's own SQL (psql, a
    // report tool) can name the fields as the program does, A001 or a001.
    QString quote(const QString& identifier) const override { return Dialect::quote(identifier.toLower()); }

    QString orderExpression(const FieldDef& field) const override {
        if (field.kind != FieldKind::Text)
            return quote(field.name);
        // A field with an order index is sorted through the function the index is made of, so
        // that the server reads the index in order instead of sorting every row.
        if (field.sorted && orderFunction_)
            return kOrderFunction + u'(' + quote(field.name) + u')';
        return big5Bytes(quote(field.name));
    }

    // Never-set values come first going up and last going down, as in the embedded storage.
    QString orderTerm(const FieldDef& field, bool descending) const override {
        return orderExpression(field) + (descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" ASC NULLS FIRST"));
    }

    // Trimming every row is slow (each end is compared with every blank character). A field
    // with an index of its trimmed text is looked up in it; in any other a field that equals the
    // text, or does not contain it at all, is decided without trimming.
    QString trimmedEquals(const FieldDef& field) const override {
        if (field.trimmedLookups && trimmedIndexes_)
            return trimmedText(field) + QStringLiteral(" = ?");
        return QStringLiteral("(%1 = ?1 OR (strpos(%1, ?1) > 0 AND %2 = ?1))").arg(quote(field.name), trimmedText(field));
    }

    // Code page 950 byte order (postgres_order.cpp): the replacement runs only for texts that
    // hold one of the characters the server's conversion gets wrong.
    static QString big5Bytes(const QString& text) {
        static const QString from = QString::fromUtf16(postgres::kBig5From);
        static const QString to = QString::fromUtf16(postgres::kBig5To);
        return QStringLiteral("CASE WHEN %1 ~ '[%2]' THEN convert_to(translate(%1, '%2', '%3'), 'BIG5') "
                              "ELSE convert_to(%1, 'BIG5') END")
            .arg(text, from, to);
    }

    // The same order as a function an index can be made of. The server's conversion does not
    // change while it runs, so the function is declared immutable. It is left out of parallel
    // plans: gathering the workers' rows would work the function out once more for every row.
    static QString createOrderFunction() {
        return QStringLiteral("CREATE OR REPLACE FUNCTION %1(t text) RETURNS bytea LANGUAGE plpgsql IMMUTABLE STRICT "
                              "PARALLEL UNSAFE AS $body$ BEGIN RETURN %2; END $body$")
            .arg(kOrderFunction, big5Bytes(QStringLiteral("t")));
    }

    QString orderIndexName(const TableDef& table, const FieldDef& field, bool descending) const {
        return quote(table.name() + u'_' + field.name + (descending ? QStringLiteral("_order_desc") : QStringLiteral("_order")));
    }

    // Two indexes in a field's order, one for each direction of a list sorted by it (never-set
    // values first going up, last going down), ties by row id, as orderTerm() sorts. A text's
    // indexes hold the text too: the server then reads the sorted row ids from an index alone,
    // taking the order values from it instead of working them out for every row.
    QStringList createOrderIndexes(const TableDef& table, const FieldDef& field) const {
        const QString f = quote(field.name);
        const bool text = field.kind == FieldKind::Text;
        QStringList out;
        for (bool descending : {false, true})
            out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3 %4, %5)%6")
                       .arg(orderIndexName(table, field, descending), quote(table.name()),
                            text ? kOrderFunction + u'(' + f + u')' : f,
                            descending ? QStringLiteral("DESC NULLS LAST") : QStringLiteral("ASC NULLS FIRST"), kRowId,
                            text ? QStringLiteral(" INCLUDE (%1)").arg(f) : QString());
        return out;
    }

    QString trimmedIndexName(const TableDef& table, const FieldDef& field) const {
        return quote(table.name() + u'_' + field.name + QStringLiteral("_trimmed"));
    }

    // The index a trimmed lookup reads: the expression must be spelled as trimmedText() spells it.
    QString createTrimmedIndex(const TableDef& table, const FieldDef& field) const {
        return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 ((%3))")
            .arg(trimmedIndexName(table, field), quote(table.name()), trimmedText(field));
    }

    QString emptyCondition(const FieldDef& field) const override {
        if (field.kind == FieldKind::Text)
            return Dialect::emptyCondition(field);
        return QStringLiteral("%1 IS NULL").arg(quote(field.name));
    }

private:
    // Whether the order function exists in this database (made or found when it was opened).
    mutable bool orderFunction_ = false;
    // Whether every trimmed-lookup field has its index in this database.
    mutable bool trimmedIndexes_ = false;
};

}  // namespace

std::unique_ptr<Dialect> makePostgresDialect() { return std::make_unique<PostgresDialect>(); }

}  // namespace engine
