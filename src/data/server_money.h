#pragma once
// On a server shared by several desks, the bills' items, the receipts' payment fields, the
// payments and the credit rows change only as taking a payment, taking it back, issuing and
// voiding bills change them, whatever tool a desk's login connects with; and every such change
// is in the change log under the server's login.
//
// The payment rule itself stays the program's (billing/payments.h); the server checks, when a
// transaction commits, that what it wrote keeps what that rule always keeps:
// - an item's received amount (K012) moves exactly as its standing payments do; K012 + K013
//   stays as it was; the mark 沖 exactly when nothing is owed any more; 廢 only with a void of
//   the bill, and a voided item stays as it is; its other fields do not change;
// - a receipt's method, collector and cheque fields are those of its newest payment written
//   in the transaction, or what the payment taken back found there;
// - a new payment is the sum of its item lines, all on its own bill, with a sequence number of
//   its own, and one made from credit draws as much credit; lines only with a new payment, each
//   starting from what the item held; a payment,
//   a unit payment and a credit row are only ever marked taken back, never changed back;
// - credit comes in with a payment, is drawn at most what its lot holds, and is taken back
//   only with its payment; refunds and moves of credit are finance's;
// - rows of bills, items, payments and credit are never deleted.
// Each row a desk's transaction wrote there that the program did not log is logged by the
// server itself. The server's own owning role (init, upgrades, import, a superuser) is not
// checked.

#include "engine/database.h"

#include <QString>
#include <QStringList>

namespace data::server_money {

// The statements that make the check in `schema` (a quoted name), for roles setup: its tables
// and functions, owned by the owning role, and the triggers on the program's tables.
QStringList setupStatements(engine::Database& db, const QString& schema);

}  // namespace data::server_money
