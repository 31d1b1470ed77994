#pragma once
// dalou-admin help [--roff] [COMMAND]: the list of commands, one command's help, or the manual
// page's sections.

#include <QString>

namespace admin {

class Args;

extern const char kHelpHelp[];
int helpCommand(const Args& args);
// The list of every command with its usage line, as --help prints it.
QString overview();

}  // namespace admin
