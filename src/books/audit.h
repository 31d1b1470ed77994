#pragma once
// The audit of the committee's books, for `dalou-admin check`: every entry is whole (a known
// kind, place and fund, an amount above 0, a day that reads, a void with who, when and why, a
// voucher number the sequence has given, its voucher file there with the digest it was kept
// with); every money place's balance in the statement equals its movements counted one by one
// (its opening, the payments that landed in it, its entries and transfers); no statement line
// differs from its sources (the bills paid equal the payments, the reconciliation line is 0, no
// payment landed in no place).

#include "engine/database.h"

#include <QStringList>

namespace books {

// One line per finding, in words; empty when the books are in order.
QStringList auditBooks(engine::Database& db);

}  // namespace books
