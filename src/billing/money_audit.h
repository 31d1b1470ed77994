#pragma once
// What `dalou-admin check` says about the money (it repairs none of it): per item, 應收金額
// (K010) = 已收金額 (K012) + 未收金額 (K013) (but on a voided bill), K011 as stored; the mark 沖 (or 已沖) exactly
// when K013 is 0 (廢, with K013 0, on a voided bill); K012 as the item's payments say (what it held before
// the first one kept, plus those that stand); items without a receipt and receipts without
// items; on a bill the program wrote, an item with no record of what it was billed from, and a
// record whose item is gone. Each line names the serial, the item and the fields.

#include "engine/database.h"

#include <QStringList>

namespace billing {

QStringList auditMoney(engine::Database& db);

}  // namespace billing
