#pragma once
// dalou-admin roles setup [--print] | grant LOGIN ROLE | revoke LOGIN ROLE | list [ALIAS]:
// the desks' roles on a shared PostgreSQL database.

#include "command_line.h"

namespace admin {

extern const char kRolesHelp[];

int rolesCommand(const Args& args);

}  // namespace admin
