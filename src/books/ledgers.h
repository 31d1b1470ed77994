#pragma once
// The ledgers of the hand-over pack, as CSV lines (a title line first): every payment and every
// movement of the units' credit of a period, those taken back too, each with its state and when
// and at which desk it was taken back, the unit named by its 戶號; and every expense, other
// income and transfer with its void. A row belongs to the period when its own day, the day it
// counts in the books or the day its taking back counts falls in it (billing::bookDays), so
// that the ledgers hold every amount the period's statements count.

#include "engine/database.h"

#include <QDate>
#include <QList>
#include <QStringList>

namespace books {

QList<QStringList> paymentLedger(engine::Database& db, const QDate& from, const QDate& to);
QList<QStringList> creditLedger(engine::Database& db, const QDate& from, const QDate& to);

}  // namespace books
