#pragma once
// dalou-admin roles setup [--print] | grant LOGIN ROLE | revoke LOGIN ROLE | list [ALIAS]:
// the desks' roles on a shared PostgreSQL database.

#include <QStringList>

namespace admin {

extern const char kRolesHelp[];

int rolesCommand(const QStringList& args);

}  // namespace admin
