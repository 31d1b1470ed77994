#pragma once
// dalou-admin credit: a unit's credit (預收款) from a script.
//   credit UNIT [ALIAS]                                   the balance and every movement
//   credit refund UNIT AMOUNT --reason TEXT [--date D] [ALIAS]
//   credit move UNIT OWNER [--date D] [ALIAS]            to the unit's new owner
// And the unit's part of pay and unpay: pay --unit UNIT AMOUNT [--credit], unpay --unit UNIT.

#include "billing/payments.h"

#include <QStringList>

namespace admin {

extern const char kCreditHelp[];

int creditCommand(const QStringList& args);
// pay --unit: `operands` are the unit number, the amount and perhaps the alias.
int payUnitCommand(const QStringList& operands, const billing::Payment& payment, bool toCredit, const char* help);
// pay SERIAL AMOUNT --credit.
int payKeepingCreditCommand(qint64 serial, const QString& alias, const billing::Payment& payment);
// unpay --unit UNIT [--operation N] [ALIAS].
int unpayUnitCommand(const QStringList& args, const char* help);

}  // namespace admin
