#include "roles_command.h"

#include "data/rights.h"
#include "data/server_roles.h"
#include "data/tables.h"
#include "engine/aliases.h"
#include "engine/database.h"
#include "engine/error.h"

#include <cstdio>

namespace admin {

const char kRolesHelp[] =
    "Usage: dalou-admin roles setup [--print] | grant LOGIN ROLE | revoke LOGIN ROLE | list [ALIAS]\n"
    "\n"
    "       dalou-admin roles setup [--print] [ALIAS]\n"
    "       dalou-admin roles grant LOGIN ROLE [ALIAS]\n"
    "       dalou-admin roles revoke LOGIN ROLE [ALIAS]\n"
    "       dalou-admin roles list [ALIAS]\n"
    "\n"
    "The desks' roles on the PostgreSQL database that ALIAS (default 大樓) names\n"
    "(an SQLite file belongs to one desk and has no roles):\n"
    "  dalou_register  總幹事: units, owners, residents, fees, parking, number pools,\n"
    "                  community name and buildings\n"
    "  dalou_counter   出納: takes payments and prints papers; takes back only its own\n"
    "  dalou_finance   財務: billing settings, bills, voids, taking payments back,\n"
    "                  credit, expenses, statements\n"
    "  dalou_audit     監察: reads every table and the change log, writes nothing\n"
    "  dalou_admin     everything, and granting the other roles\n"
    "Every role reads every table. The tables, triggers and functions belong to the\n"
    "role dalou_owner, which no desk logs in as.\n"
    "\n"
    "  setup    brings the database up to this version, makes the roles when missing\n"
    "           and gives them their rights (run it as the server's superuser, again\n"
    "           after each new version); --print shows the statements instead\n"
    "  grant    gives a login one of the roles above (or dalou_log_pruner, which may\n"
    "           delete old change-log entries), creating the login without a password\n"
    "           when it is missing (give it one with psql's \\password)\n"
    "  revoke   takes a role back from a login\n"
    "  list     every login holding one of the roles\n";

namespace {

void out(const QString& text) {
    std::fputs((text + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

int usage(const QString& reason) {
    std::fputs(QStringLiteral("dalou-admin roles: %1\n\n").arg(reason).toUtf8().constData(), stderr);
    std::fputs(kRolesHelp, stderr);
    return 2;
}

std::unique_ptr<engine::Database> openAlias(const QString& alias) {
    return engine::Database::open(engine::AliasTable::load().resolve(alias), data::schema());
}

}  // namespace

int rolesCommand(const QStringList& args) {
    if (args.isEmpty())
        return usage(QStringLiteral("give setup, grant, revoke or list"));
    const QString what = args.first();
    QStringList rest = args.mid(1);
    for (const QString& a : rest)
        if (a.startsWith(u'-') && !(what == QLatin1String("setup") && a == QLatin1String("--print")))
            return usage(QStringLiteral("unknown option '%1'").arg(a));
    if (what == QLatin1String("setup")) {
        const bool print = rest.removeAll(QStringLiteral("--print")) > 0;
        if (rest.size() > 1)
            return usage(QStringLiteral("too many arguments"));
        const auto db = openAlias(rest.value(0, engine::kMainAlias));
        if (print) {
            for (const QString& sql : data::server_roles::setupStatements(*db))
                out(sql + u';');
            return 0;
        }
        data::server_roles::setup(*db);
        out(QStringLiteral("The roles and their rights are set up on %1.").arg(db->path()));
        return 0;
    }
    if (what == QLatin1String("grant") || what == QLatin1String("revoke")) {
        if (rest.size() < 2)
            return usage(QStringLiteral("%1 needs a login and a role").arg(what));
        if (rest.size() > 3)
            return usage(QStringLiteral("too many arguments"));
        const auto db = openAlias(rest.value(2, engine::kMainAlias));
        if (what == QLatin1String("grant")) {
            for (const QString& line : data::server_roles::grant(*db, rest[0], rest[1]))
                out(line);
        } else {
            data::server_roles::revoke(*db, rest[0], rest[1]);
            out(QStringLiteral("Took %1 back from %2.").arg(data::rights::titled(rest[1]), rest[0]));
        }
        return 0;
    }
    if (what == QLatin1String("list")) {
        if (rest.size() > 1)
            return usage(QStringLiteral("too many arguments"));
        const auto db = openAlias(rest.value(0, engine::kMainAlias));
        for (const auto& login : data::server_roles::logins(*db)) {
            QStringList titled;
            for (const QString& r : login.roles)
                titled << data::rights::titled(r);
            out(login.name + QStringLiteral("\t") + titled.join(QStringLiteral(", ")));
        }
        return 0;
    }
    return usage(QStringLiteral("unknown roles command '%1'").arg(what));
}

}  // namespace admin
