#pragma once
// The audit of the units' credit, for `dalou-admin check`: every movement whole (a known kind,
// an amount above 0, a draw from a lot of the same unit that stands); no lot drawn beyond its
// amount; a movement of a payment or unit payment taken back is taken back too; what a unit
// payment kept as credit equals its lots; and, per unit and in all, credit in = used +
// refunded + moved + balance.

#include "engine/database.h"

#include <QStringList>

namespace billing {

// One line per finding, in words; empty when the credit is in order.
QStringList auditCredit(engine::Database& db);

}  // namespace billing
