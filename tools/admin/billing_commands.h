#pragma once
// dalou-admin billing show|set, bill and arrears: the billing rules without a screen. Each reads
// its own arguments and returns the exit code (0 done, 1 failure, 2 a wrong command line).

#include <QStringList>

namespace admin {

extern const char kBillingHelp[];
extern const char kBillHelp[];
extern const char kArrearsHelp[];

int billingCommand(const QStringList& args);
int billCommand(const QStringList& args);
int arrearsCommand(const QStringList& args);

}  // namespace admin
