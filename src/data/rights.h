#pragma once
// Who may do what on a server shared by several desks: the program's server roles, what each
// may write in each table (one table of grants, from which dalou-admin roles setup makes the
// server's rights), and the pieces of work the windows enable by the login's roles.
//
// Every role reads every table; the grants below say only what a role may write. A table of
// ours that has no line is read by all and written by dalou_admin only; dalou_admin writes
// every table but the schema version (only the owner writes it).

#include "engine/rights.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace data::rights {

inline const QString kOwner = QStringLiteral("dalou_owner");  // owns everything; no desk logs in as it
inline const QString kRegister = QStringLiteral("dalou_register");
inline const QString kCounter = QStringLiteral("dalou_counter");
inline const QString kFinance = QStringLiteral("dalou_finance");
inline const QString kAudit = QStringLiteral("dalou_audit");
inline const QString kAdmin = engine::kAllRightsRole;
inline const QString kPruner = QStringLiteral("dalou_log_pruner");  // may delete old change-log entries

struct Role {
    QString name;
    QString job;  // as the office calls it: 總幹事, 出納, ...
};
// The roles a desk's login is granted, in the order they are listed.
const std::vector<Role>& deskRoles();
// "dalou_finance（財務）"; a name that is no desk role as it is.
QString titled(const QString& role);

enum Write : unsigned { Insert = 1, Update = 2, Delete = 4 };

struct Grant {
    QString role;
    QString table;        // a table's name, or the start of names followed by '*'
    unsigned writes;      // Write flags
    QStringList columns;  // Update only of these fields (empty: whole rows)
};
// What each role may write, one line a table (or a family of tables).
const std::vector<Grant>& grants();
// Whether a grant's table names this table.
bool names(const Grant& grant, const QString& table);

// The pieces of work a window offers, beyond storing the rows of a list.
enum class Work {
    Register,         // units, owners, residents, fees, parking, pools, community name and buildings
    TakePayment,      // and print papers (finance too: a month's bills settle credit as payments)
    UndoPayment,      // one's own; another desk's needs dalou_finance (checked by the server)
    BillingSettings,
    IssueBills,
    VoidBills,
    Receipts,         // bills and their items by hand
    Credit,
    Books,            // expenses and statements
    PruneLog,
    ManageRoles,
};
// The roles that may do it.
QStringList rolesFor(Work work);
// Whether the login may do it (everything where the storage has no roles).
bool may(const engine::Rights& rights, Work work);
// "需要資料庫角色 dalou_finance（財務）", for a tooltip or a refusal.
QString needed(Work work);

}  // namespace data::rights
