#pragma once
// Reads the papers to print from the receipts tables through the engine: a month's bills (one
// at a time, so a month of any size is drawn page by page), a receipt, and the units in arrears.
//
// A bill is a receipt of house10 (J001) with its items in house11 (K001 = J001). Its heading is
// what the receipt carries (J006 community, J007 building, J008 or J003 unit number, J009
// address, J004 owner); a field the receipt leaves empty is taken from the unit (J015).

#include "billing/month.h"
#include "printing/documents.h"

#include <functional>

namespace engine { class Database; }
namespace billing { struct PaperSettings; }

namespace printdata {

// How to pay as the papers print it, from the office's settings.
printing::HowToPay howToPayOf(const billing::PaperSettings& settings);

// The key (A001) of the unit with this unit number (A005); an engine::Error when there is none.
QString unitKeyOfNumber(engine::Database& db, const QString& unitNumber);

// Calls `each` with every bill that has items of the month, by serial number, with those items
// in item order. With a unit key, only that unit's bills. Returns how many bills were read.
int forEachBill(engine::Database& db, billing::Month month, const std::function<void(const printing::Bill&)>& each,
                const QString& unitKey = QString());

// Whether the month has a bill (of that unit, with a unit key): a quick look that stops at the
// first item of the month, for saying "nothing to print" before any drawing.
bool anyBill(engine::Database& db, billing::Month month, const QString& unitKey = QString());

// The receipt for what has been received on a bill: its items with something received (K012 > 0),
// the method, collector and cheque of the bill (J010 to J013) and the latest settling date. An
// engine::Error when there is no such bill or nothing has been received on it.
printing::Receipt readReceipt(engine::Database& db, qint64 serial);
// The receipt for one payment taken on a bill (its 1st, 2nd... as kept in billing_payments):
// the items it settled with what it put on each, its date, amount, method, collector and
// cheque. An engine::Error when the bill has no such payment or it was taken back.
printing::Receipt readPaymentReceipt(engine::Database& db, qint64 serial, int payment);

// What a unit owes: its unit key and the months with something outstanding, oldest first.
struct UnitArrears {
    QString unitKey;
    std::vector<printing::MonthOwed> months;
};
// The units in arrears up to and including a month: items with K013 > 0 and no K014 mark,
// summed per unit (K015) and month (K003, K004), ordered by unit key.
std::vector<UnitArrears> readArrears(engine::Database& db, billing::Month asOf);

// The arrears notices up to a month, one per unit in arrears, by unit number (units no longer
// there last); returns how many.
int forEachArrearsNotice(engine::Database& db, billing::Month asOf,
                         const std::function<void(const printing::ArrearsNotice&)>& each);

}  // namespace printdata
