#pragma once
// dalou-admin billing check-account NUMBER and billing accounts [--csv FILE]: the virtual
// accounts without a screen. Each takes billing's arguments (the subcommand is operand 0) and
// returns the exit code (0 done, 1 failure or a number that does not pass).

namespace admin {

class Args;

int checkAccountCommand(const Args& args);
int accountsCommand(const Args& args);

}  // namespace admin
