#pragma once
// The receipts' own numbers (收據號碼), a sequence apart from the bills' serials: a receipt is
// the bill and the payments it covers (one payment's, or all of the bill's from the first to the
// last standing one), and it is numbered the first time it is printed. Printed again it keeps
// its number; a number is never given twice, also not after a payment is taken back.

#include "engine/database.h"

namespace billing {

// The number of the receipt of bill `serial` covering its payments `firstPayment` to
// `lastPayment`: the one it was given, else the next number, written in a transaction of its own
// (two desks never get the same one).
qint64 receiptNumber(engine::Database& db, qint64 serial, int firstPayment, int lastPayment,
                     const QString& unitKey = QString());

}  // namespace billing
