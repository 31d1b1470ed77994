#pragma once
// Voiding (作廢) bills. A bill with no payment that stands can be voided with a reason: it is
// kept, its items' outstanding amounts (K013) set to 0 and their mark (K014) to 廢, so every
// reader (and the older receipts window) sees nothing owed; who, when and why are kept in
// billing_voids; the records of what it billed are removed, so its items bill again. A whole
// month's bills are voided at once only when none of them has a payment. Each is one
// transaction, every row written only while it still holds what was read, and logged.

#include "billing/month.h"

#include "engine/database.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <optional>

namespace billing {

inline const QString kVoidMark = QStringLiteral("廢");

struct Voided {
    int bills = 0;
    int items = 0;
    qint64 amount = 0;  // what the bills owed
};

// Voids the bill `serial`. Refusals (engine::Refusal, caption 作廢): no reason, a reason with a
// control character, one Big5 lacks or longer than 60 bytes; a bill already voided; a bill with
// a payment that stands (take it back first).
Voided voidBill(engine::Database& db, qint64 serial, const QString& reason, const QString& desk = QString());

// Voids every bill of the month (those with an item of it), likewise; refused, with nothing
// written, when any of them has a payment that stands (the refusal names them) or there is none.
Voided voidMonth(engine::Database& db, Month month, const QString& reason, const QString& desk = QString());

// The serial numbers of the voided bills.
QSet<qint64> voidedSerials(engine::Database& db);

// The refusal text for a month too far from today to bill or void without being told
// (--force, or a Yes in the window): more than one month ahead of `today`'s or more than twelve
// behind it. Nothing for a month within that range.
std::optional<QString> monthOutOfRange(Month month, const QDate& today = QDate());

}  // namespace billing
