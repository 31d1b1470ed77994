#pragma once
// dalou-admin log: the change log listed, written as CSV, or pruned.

namespace admin { class Args; }

namespace admin {

extern const char kLogHelp[];
int logCommand(const Args& args);

}  // namespace admin
