/*
 * Sets up, grants, revokes and lists the desks' roles, leaving the work on the server to
 * data::server_roles. The first operand picks the form, and the form fixes how many operands it
 * takes; that number is also the position of the optional alias. The operand count and the use of
 * --print are checked before the database is opened, so a mistyped form is refused without
 * reaching the server.
 */
#include "roles_command.h"

#include "open_database.h"
#include "output.h"

#include "data/rights.h"
#include "data/server_roles.h"
#include "engine/database.h"

namespace admin {

const char kRolesHelp[] =
    "The desks' roles on the PostgreSQL database that ALIAS (default 大樓) names\n"
    "(an SQLite file belongs to one desk and has no roles):\n"
    "  dalou_register  總幹事: units, owners, residents, fees, parking, number pools,\n"
    "                  community name and buildings\n"
    "  dalou_counter   出納: takes payments and prints papers; takes back only its own\n"
    "  dalou_finance   財務: billing settings, bills, voids, taking payments back,\n"
    "                  credit, expenses, statements (and takes payments)\n"
    "  dalou_audit     監察: reads every table and the change log, writes nothing\n"
    "  dalou_admin     everything, and granting the other roles\n"
    "Every role reads every table. The tables, triggers and functions belong to the\n"
    "role dalou_owner, which no desk logs in as.\n"
    "\n"
    "  setup         brings the database up to this version, makes the roles when\n"
    "                missing and gives them their rights; run it as the server's\n"
    "                superuser, and again after each new version\n"
    "  grant LOGIN ROLE\n"
    "                gives a login one of the roles above (or dalou_log_pruner, which\n"
    "                may delete old change-log entries), creating the login without a\n"
    "                password when it is missing (give it one with psql's \\password)\n"
    "  revoke LOGIN ROLE\n"
    "                takes a role back from a login\n"
    "  list          every login holding one of the roles\n";

int rolesCommand(const Args& args) {
    // The count includes the form's own word. For grant LOGIN ROLE it is 3, so operand 3 is the
    // alias and a fifth operand is refused; for list it is 1, so operand 1 is the alias and a
    // third is refused. An unknown word gives -1.
    const QString what = args.operand(0);
    // The operands each form takes, then the alias.
    const int operands = what == QLatin1String("grant") || what == QLatin1String("revoke") ? 3
                         : what == QLatin1String("setup") || what == QLatin1String("list") ? 1
                                                                                         : -1;
    if (operands < 0)
        args.refuse(QStringLiteral("unknown roles command '%1' (setup, grant, revoke or list)").arg(what));
    // Only grant and revoke can be short here: setup and list take just the word already read. So
    // the message can speak of a login and a role.
    if (args.operands().size() < operands)
        args.refuse(QStringLiteral("%1 needs a login and a role").arg(what));
    if (args.operands().size() > operands + 1)
        args.refuse(QStringLiteral("too many arguments"));
    // Refused rather than ignored: someone expecting a preview of grant or revoke would otherwise
    // change the server's rights.
    if (args.flag("--print") && what != QLatin1String("setup"))
        args.refuse(QStringLiteral("--print goes with setup"));
    const auto db = openAlias(args.alias(operands));
    if (what == QLatin1String("setup")) {
        // The statements are built from the open database, so --print needs a connection too;
        // returning here keeps setup from running.
        if (args.flag("--print")) {
            for (const QString& sql : data::server_roles::setupStatements(*db))
                say(sql + u';');
            return 0;
        }
        data::server_roles::setup(*db);
        say(QStringLiteral("The roles and their rights are set up on %1.").arg(db->path()));
    } else if (what == QLatin1String("grant")) {
        // grant returns the text to print. For revoke the message is built here, after the call,
        // so a revoke that throws reports nothing as taken back.
        say(data::server_roles::grant(*db, args.operand(1), args.operand(2)));
    } else if (what == QLatin1String("revoke")) {
        data::server_roles::revoke(*db, args.operand(1), args.operand(2));
        say(QStringLiteral("Took %1 back from %2.").arg(data::rights::titled(args.operand(2)), args.operand(1)));
    } else {
        for (const auto& login : data::server_roles::logins(*db)) {
            QStringList titled;
            for (const QString& r : login.roles)
                titled << data::rights::titled(r);
            say(login.name + u'\t' + titled.join(QStringLiteral(", ")));
        }
    }
    return 0;
}

}  // namespace admin
