#include "data/server_roles.h"

#include "data/rights.h"
#include "data/server_money.h"

#include "engine/changelog.h"
#include "engine/dialect.h"
#include "engine/error.h"

#include <QSet>

namespace data::server_roles {
namespace {

using namespace data::rights;

const QString kVersionTable = QStringLiteral("dalou_schema_version");
// Which login took each payment, and each payment on a unit, written by the server itself (a
// desk cannot write it): the counter may take back only its own.
struct DeskChecked {
    const char* table;   // the payments
    const char* logins;  // their logins
    const char* check;   // the trigger function (and the start of its triggers' names)
};
constexpr DeskChecked kDeskChecked[] = {
    {"billing_payments", "billing_payment_logins", "billing_payments_desk"},
    {"billing_unit_payments", "billing_unit_payment_logins", "billing_unit_payments_desk"},
};

bool isLoginsTable(const QString& name) {
    for (const DeskChecked& d : kDeskChecked)
        if (name == QLatin1String(d.logins))
            return true;
    return false;
}

void requireServer(engine::Database& db) {
    if (db.location().isFile())
        throw engine::Error(QStringLiteral("SQLite 資料庫只供一個工作站使用，沒有資料庫角色（檔案的權限就是它的鎖）；"
                                           "需要角色的辦公室請把資料庫放在 PostgreSQL 伺服器上"));
}

QString roleList(const std::vector<QString>& roles) {
    QStringList out;
    for (const QString& r : roles)
        out << identifier(r);
    return out.join(QStringLiteral(", "));
}

std::vector<QString> deskRoleNames() {
    std::vector<QString> out;
    for (const Role& r : deskRoles())
        out.push_back(r.name);
    return out;
}

QString scalar(engine::Database& db, const QString& sql, const QVariantList& values = {}) {
    engine::Statement& q = db.statement(sql);
    for (int i = 0; i < values.size(); ++i)
        q.bind(i, values[i]);
    db.exec(q);
    const QString out = q.next() ? q.text(0) : QString();
    q.finish();
    return out;
}

// The program's tables that exist in the schema now: the schema's own and its steps', the
// version table, and any table a line of the grants names by the start of its name.
QStringList existingTables(engine::Database& db) {
    QSet<QString> known{kVersionTable};
    for (const engine::TableDef* t : db.schema().allTables())
        known.insert(t->name().toLower());
    engine::Statement& q = db.statement(QStringLiteral(
        "SELECT c.relname FROM pg_catalog.pg_class c WHERE c.relkind IN ('r', 'p') AND c.relnamespace = "
        "(SELECT oid FROM pg_catalog.pg_namespace WHERE nspname = pg_catalog.current_schema()) ORDER BY c.relname"));
    db.exec(q);
    QStringList out;
    while (q.next()) {
        const QString name = q.text(0);
        bool ours = known.contains(name);
        for (const Grant& g : grants())
            ours = ours || names(g, name);
        if (ours && !isLoginsTable(name))
            out << name;
    }
    q.finish();
    return out;
}

QString createRole(const QString& role) {
    return QStringLiteral("DO $body$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = '%1') "
                          "THEN CREATE ROLE %2 NOLOGIN; END IF; END $body$")
        .arg(role, identifier(role));
}

// The rights of the roles on one table, after taking back every right they had on it.
QStringList tableRights(const QString& schema, const QString& table) {
    const QString t = schema + u'.' + identifier(table);
    std::vector<QString> everyone = deskRoleNames();
    everyone.push_back(kPruner);
    QStringList out{QStringLiteral("ALTER TABLE %1 OWNER TO %2").arg(t, identifier(kOwner)),
                    QStringLiteral("REVOKE ALL ON %1 FROM PUBLIC, %2").arg(t, roleList(everyone)),
                    QStringLiteral("GRANT SELECT ON %1 TO %2").arg(t, roleList(deskRoleNames()))};
    auto give = [&](const QString& role, unsigned writes, const QStringList& columns) {
        QStringList kinds;
        if (writes & Insert)
            kinds << QStringLiteral("INSERT");
        if (writes & Update) {
            QStringList cols;
            for (const QString& c : columns)
                cols << identifier(c.toLower());
            kinds << (cols.isEmpty() ? QStringLiteral("UPDATE") : QStringLiteral("UPDATE (%1)").arg(cols.join(u',')));
        }
        if (writes & Delete)
            kinds << QStringLiteral("DELETE");
        if (!kinds.isEmpty())
            out << QStringLiteral("GRANT %1 ON %2 TO %3").arg(kinds.join(QStringLiteral(", ")), t, identifier(role));
    };
    for (const Grant& g : grants())
        if (names(g, table))
            give(g.role, g.writes, g.columns);
    if (table != kVersionTable && table != engine::changelog::kTable)
        give(kAdmin, Insert | Update | Delete, {});
    return out;
}

// The server's check that a payment is taken back only by the login that took it or by
// finance: the login is written beside each new payment by the server, in a table no desk
// may write.
QStringList deskCheck(const QString& schema, const DeskChecked& d) {
    const QString logins = schema + u'.' + identifier(QString::fromLatin1(d.logins));
    const QString function = schema + u'.' + identifier(QString::fromLatin1(d.check));
    const QString payments = schema + u'.' + identifier(QString::fromLatin1(d.table));
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (payment bigint PRIMARY KEY, login text NOT NULL)").arg(logins),
        QStringLiteral("ALTER TABLE %1 OWNER TO %2").arg(logins, identifier(kOwner)),
        QStringLiteral("REVOKE ALL ON %1 FROM PUBLIC").arg(logins),
        QStringLiteral("GRANT SELECT ON %1 TO %2").arg(logins, roleList(deskRoleNames())),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER "
            "SET search_path = pg_catalog, pg_temp AS $body$ DECLARE taker text; BEGIN "
            "IF TG_OP = 'INSERT' THEN INSERT INTO %2 (payment, login) VALUES (NEW.rid, session_user) "
            "ON CONFLICT (payment) DO UPDATE SET login = EXCLUDED.login; RETURN NEW; END IF; "
            "SELECT login INTO taker FROM %2 WHERE payment = OLD.rid; "
            "IF taker IS NOT DISTINCT FROM session_user::text OR pg_catalog.pg_has_role(session_user, '%3', 'MEMBER') "
            "THEN RETURN NEW; END IF; "
            "RAISE EXCEPTION '這筆收款是登入 % 收的，只有它或財務（%3）能取消', coalesce(taker, '（不明）') "
            "USING ERRCODE = '42501'; END $body$")
            .arg(function, logins, kFinance),
        QStringLiteral("ALTER FUNCTION %1() OWNER TO %2").arg(function, identifier(kOwner)),
        QStringLiteral("CREATE OR REPLACE TRIGGER %1_insert AFTER INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION %3()")
            .arg(QString::fromLatin1(d.check), payments, function),
        QStringLiteral("CREATE OR REPLACE TRIGGER %1_update BEFORE UPDATE ON %2 FOR EACH ROW EXECUTE FUNCTION %3()")
            .arg(QString::fromLatin1(d.check), payments, function),
    };
}

}  // namespace

QString identifier(const QString& name) {
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

QStringList setupStatements(engine::Database& db) {
    requireServer(db);
    const QString schema = identifier(scalar(db, QStringLiteral("SELECT pg_catalog.current_schema()")));
    const QString owner = identifier(kOwner);
    // One setup at a time on the server (the roles are the server's, not the database's);
    // granting what a role holds already is no news.
    QStringList out{QStringLiteral("SELECT pg_catalog.pg_advisory_xact_lock(pg_catalog.hashtext('dalou roles'))"),
                    QStringLiteral("SET LOCAL client_min_messages = warning")};
    out << createRole(kOwner);
    for (const Role& r : deskRoles())
        out << createRole(r.name);
    out << createRole(kPruner);
    // The all-rights role holds every other role, and may grant and take them back.
    std::vector<QString> held;
    for (const Role& r : deskRoles())
        if (r.name != kAdmin)
            held.push_back(r.name);
    held.push_back(kPruner);
    out << QStringLiteral("GRANT %1 TO %2 WITH ADMIN OPTION").arg(roleList(held), identifier(kAdmin));
    // The schema and the database belong to the owning role: their owner could drop or rename
    // anything in them. A database a superuser owns stays so.
    std::vector<QString> users = deskRoleNames();
    users.push_back(kPruner);
    out << QStringLiteral("ALTER SCHEMA %1 OWNER TO %2").arg(schema, owner)
        << QStringLiteral("REVOKE ALL ON SCHEMA %1 FROM PUBLIC").arg(schema)
        << QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(schema, roleList(users))
        << QStringLiteral("DO $body$ BEGIN IF NOT (SELECT r.rolsuper FROM pg_catalog.pg_database d JOIN pg_catalog.pg_roles r "
                          "ON r.oid = d.datdba WHERE d.datname = pg_catalog.current_database()) THEN "
                          "EXECUTE pg_catalog.format('ALTER DATABASE %I OWNER TO %s', pg_catalog.current_database(), '%1'); "
                          "END IF; END $body$").arg(owner);
    const QStringList tables = existingTables(db);
    for (const QString& table : tables)
        out += tableRights(schema, table);
    // The log's trigger functions as this version writes them (running as their owner, with a
    // fixed search path).
    if (tables.contains(engine::changelog::kTable))
        for (const QString& sql : db.dialect().appendOnly(*db.schema().changeLog()))
            out << sql;
    for (const DeskChecked& d : kDeskChecked)
        if (tables.contains(QString::fromLatin1(d.table)))
            out += deskCheck(schema, d);
    // Items, receipts, payments and credit change only as the payment rules change them.
    bool money = tables.contains(engine::changelog::kTable);
    for (const char* t : {"house10", "house11", "billing_payments", "billing_payment_items", "billing_credit",
                          "billing_unit_payments", "billing_unit_payment_bills", "billing_voids"})
        money = money && tables.contains(QString::fromLatin1(t));
    if (money)
        out += server_money::setupStatements(db, schema);
    // Every function of the schema belongs to the owning role (the order function, the
    // triggers' functions).
    out << QStringLiteral("DO $body$ DECLARE f record; BEGIN FOR f IN SELECT p.oid::regprocedure AS sig, p.prokind "
                          "FROM pg_catalog.pg_proc p WHERE p.pronamespace = '%1'::regnamespace LOOP "
                          "EXECUTE pg_catalog.format('ALTER %s %s OWNER TO %s', CASE f.prokind WHEN 'a' THEN 'AGGREGATE' "
                          "WHEN 'p' THEN 'PROCEDURE' ELSE 'FUNCTION' END, f.sig, '%2'); END LOOP; END $body$")
               .arg(QString(schema).replace(u'\'', QStringLiteral("''")), owner);
    // Tables a later version adds (made by the owning role): read by all, written by
    // dalou_admin, until roles setup runs again.
    out << QStringLiteral("ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA %2 GRANT SELECT ON TABLES TO %3")
               .arg(owner, schema, roleList(deskRoleNames()))
        << QStringLiteral("ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA %2 GRANT INSERT, UPDATE, DELETE ON TABLES TO %3")
               .arg(owner, schema, identifier(kAdmin));
    return out;
}

void setup(engine::Database& db) {
    requireServer(db);
    db.upgradeSchema();
    engine::Transaction tx(db);
    for (const QString& sql : setupStatements(db))
        db.exec(sql);
    tx.commit();
}

namespace {

void requireRole(const QString& role) {
    std::vector<QString> allowed = deskRoleNames();
    allowed.push_back(kPruner);
    if (std::find(allowed.begin(), allowed.end(), role) == allowed.end()) {
        QStringList names;
        for (const QString& r : allowed)
            names << r;
        throw engine::Error(QStringLiteral("%1 不是本系統的工作站角色（可用：%2）").arg(role, names.join(QStringLiteral("、"))));
    }
}

// "t": a login, "f": a role that is no login, empty: no such name.
QString loginKind(engine::Database& db, const QString& login) {
    return scalar(db, QStringLiteral("SELECT CASE WHEN rolcanlogin THEN 't' ELSE 'f' END FROM pg_catalog.pg_roles "
                                     "WHERE rolname = ?"), {login});
}

void requireName(const QString& login) {
    if (login.trimmed().isEmpty() || login.contains(QChar(0)))
        throw engine::Error(QStringLiteral("登入名稱不能是空的"));
}

}  // namespace

QStringList grant(engine::Database& db, const QString& login, const QString& role) {
    requireServer(db);
    requireName(login);
    requireRole(role);
    QStringList done;
    engine::Transaction tx(db);
    const QString kind = loginKind(db, login);
    if (kind == QLatin1String("f"))
        throw engine::Error(QStringLiteral("%1 是資料庫角色，不是登入；角色只授予登入").arg(login));
    if (loginKind(db, role).isEmpty())
        throw engine::Error(QStringLiteral("伺服器上還沒有角色 %1；請先執行 dalou-admin roles setup").arg(role));
    if (kind.isEmpty()) {
        db.exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(identifier(login)));
        done << QStringLiteral("Created login %1 (no password yet).").arg(login);
    }
    // An administrator may hand its role on and take it back.
    db.exec(QStringLiteral("GRANT %1 TO %2%3").arg(identifier(role), identifier(login),
                                                   role == kAdmin ? QStringLiteral(" WITH ADMIN OPTION") : QString()));
    tx.commit();
    done << QStringLiteral("Granted %1 to %2.").arg(titled(role), login);
    return done;
}

void revoke(engine::Database& db, const QString& login, const QString& role) {
    requireServer(db);
    requireName(login);
    requireRole(role);
    const QString held = scalar(db, QStringLiteral(
        "SELECT 1 FROM pg_catalog.pg_auth_members a JOIN pg_catalog.pg_roles r ON r.oid = a.roleid "
        "JOIN pg_catalog.pg_roles m ON m.oid = a.member WHERE r.rolname = ? AND m.rolname = ?"), {role, login});
    if (held.isEmpty())
        throw engine::Error(QStringLiteral("登入 %1 沒有角色 %2").arg(login, role));
    db.exec(QStringLiteral("REVOKE %1 FROM %2").arg(identifier(role), identifier(login)));
}

std::vector<Login> logins(engine::Database& db) {
    requireServer(db);
    engine::Statement& q = db.statement(QStringLiteral(
        "SELECT m.rolname, r.rolname FROM pg_catalog.pg_auth_members a JOIN pg_catalog.pg_roles r ON r.oid = a.roleid "
        "JOIN pg_catalog.pg_roles m ON m.oid = a.member WHERE r.rolname LIKE 'dalou\\_%' AND m.rolcanlogin "
        "ORDER BY m.rolname, r.rolname"));
    db.exec(q);
    std::vector<Login> out;
    while (q.next()) {
        if (out.empty() || out.back().name != q.text(0))
            out.push_back({q.text(0), {}});
        out.back().roles << q.text(1);
    }
    q.finish();
    return out;
}

}  // namespace data::server_roles
