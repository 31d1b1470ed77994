#pragma once
// dalou-admin credit: a unit's credit (預收款) from a script.
//   credit UNIT [ALIAS]                                   the balance and every movement
//   credit refund UNIT AMOUNT --reason TEXT [--date D] [ALIAS]
//   credit move UNIT OWNER [--date D] [ALIAS]            to the unit's new owner
// And the unit's part of pay and unpay: pay --unit UNIT AMOUNT [--credit], pay SERIAL AMOUNT
// --credit, unpay --unit UNIT.

#include "billing/payments.h"

#include <QString>

namespace admin {

class Args;

extern const char kCreditHelp[];

int creditCommand(const Args& args);
// pay --unit UNIT AMOUNT [ALIAS] [--credit].
int payUnitCommand(const Args& args, const billing::Payment& payment);
// pay SERIAL AMOUNT --credit [ALIAS].
int payKeepingCreditCommand(qint64 serial, const QString& alias, const billing::Payment& payment);
// unpay --unit UNIT [ALIAS].
int unpayUnitCommand(const Args& args);

}  // namespace admin
