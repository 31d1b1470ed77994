#pragma once
// The program's roles on a PostgreSQL server, made from the table of grants (data/rights.h):
// the statements dalou-admin roles setup runs (or prints), and granting, taking back and
// listing a login's roles. Names of logins and roles are always quoted as names, never
// spliced into the statements as they were typed.

#include "engine/database.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace data::server_roles {

// A name as the server reads a quoted name: "dalou_counter", "陳""小明".
QString identifier(const QString& name);

// The statements that make the roles (when missing) and give them their rights on the
// program's tables in the schema the database is in, as those tables are now; for the
// server's superuser, in one transaction. The tables, functions and the schema become the
// owning role's; rights a line of the grants no longer gives are taken back.
QStringList setupStatements(engine::Database& db);
// Brings the database up to the program's version and runs setupStatements() in one
// transaction. An engine::Error on a file (SQLite has no roles) or when the server refuses.
void setup(engine::Database& db);

// Grants one of the desk roles (or dalou_log_pruner) to a login, creating the login when it
// is missing, with no password. Returns what was done, for the operator. An engine::Error for
// a role that is none of the program's desk roles, or a name that is a role, not a login.
QStringList grant(engine::Database& db, const QString& login, const QString& role);
// Takes a role back from a login; an engine::Error when the login does not hold it.
void revoke(engine::Database& db, const QString& login, const QString& role);

struct Login {
    QString name;
    QStringList roles;  // the program's roles granted to it directly
};
// Every login holding one of the program's roles, by name.
std::vector<Login> logins(engine::Database& db);

}  // namespace data::server_roles
