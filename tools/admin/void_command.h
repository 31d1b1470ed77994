#pragma once
// dalou-admin void SERIAL --reason TEXT, void --month MONTH --reason TEXT: voiding bills.

namespace admin { class Args; }

namespace admin {

extern const char kVoidHelp[];
int voidCommand(const Args& args);

}  // namespace admin
