#pragma once
// dalou-admin billing check-account NUMBER and billing accounts [--csv FILE]: the virtual
// accounts without a screen. Each takes the words after the subcommand and returns the exit
// code (0 done, 1 failure or a number that does not pass, 2 a wrong command line).

#include <QStringList>

namespace admin {

int checkAccountCommand(const QStringList& args);
int accountsCommand(const QStringList& args);

}  // namespace admin
