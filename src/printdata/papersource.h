#pragma once
// The papers to print, mapped from the bill model (billing/billstate.h, billing/arrears.h) to
// the papers' plain structs: a month's bills (one at a time, so a month of any size is drawn
// page by page), a receipt, and the arrears notices. Nothing here reads a table itself.

#include "billing/arrears.h"
#include "billing/billstate.h"
#include "printing/documents.h"

#include <functional>

namespace engine { class Database; }
namespace billing { struct PaperSettings; }

namespace printdata {

// How to pay as the papers print it, from the office's settings.
printing::HowToPay howToPayOf(const billing::PaperSettings& settings);

using billing::unitKeyOfNumber;

// A heading of the model (billing::HeadingReader) as the papers print it.
printing::UnitHeading paperHeading(const billing::Heading& heading);

// A bill of the model as its paper: each item's 未收金額 is what it still owes (0 once settled
// or voided, whatever K013 holds), so the paper's 尚欠 is what the counter and arrears count.
printing::Bill billPaper(const billing::BillState& bill, billing::Month month);

// Calls `each` with every bill that has items of the month, by serial number, with those items
// in item order. With a unit key, only that unit's bills. Returns how many bills were read.
int forEachBill(engine::Database& db, billing::Month month, const std::function<void(const printing::Bill&)>& each,
                const QString& unitKey = QString());

// Whether the month has a bill (of that unit, with a unit key): a quick look that stops at the
// first, for saying "nothing to print" before any drawing.
bool anyBill(engine::Database& db, billing::Month month, const QString& unitKey = QString());

// The receipt for what has been received on a bill: its items with something received (K012 > 0),
// the method, collector and cheque of the bill (J010 to J013) and the latest settling date. An
// engine::Error when there is no such bill or nothing has been received on it.
printing::Receipt readReceipt(engine::Database& db, qint64 serial);
// The receipt for one payment taken on a bill (its 1st, 2nd... as kept in billing_payments):
// the items it settled with what it put on each, its date, amount, method, collector and
// cheque. An engine::Error when the bill has no such payment or it was taken back.
printing::Receipt readPaymentReceipt(engine::Database& db, qint64 serial, int payment);

// The arrears notices as of a day (billing::arrears), one per unit in arrears, in the list's
// order (unit number); returns how many.
int forEachArrearsNotice(engine::Database& db, const QDate& asOf,
                         const std::function<void(const printing::ArrearsNotice&)>& each);

}  // namespace printdata
