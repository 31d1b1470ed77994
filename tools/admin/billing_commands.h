#pragma once
// dalou-admin billing show|set, bill and arrears: the billing rules without a screen. Each reads
// its own arguments and returns the exit code (0 done, 1 failure, 2 a wrong command line).

namespace admin { class Args; }

namespace admin {

extern const char kBillingHelp[];
extern const char kBillHelp[];
extern const char kArrearsHelp[];

int billingCommand(const Args& args);
int billCommand(const Args& args);
int arrearsCommand(const Args& args);

}  // namespace admin
