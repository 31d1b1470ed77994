#pragma once
// dalou-admin reconcile FILE: a bank's or the stores' payment file read back and posted.

namespace admin {

class Args;

extern const char kReconcileHelp[];
int reconcileCommand(const Args& args);

}  // namespace admin
