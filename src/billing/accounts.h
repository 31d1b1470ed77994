#pragma once
// Each unit's own number and its virtual account. The number is given once, the first time the
// unit is seen, in the order of the units table, one above the highest ever given; it stays
// with the unit's key for good, and a deleted unit's number is never given again, so that a
// resident's standing transfer keeps reaching the same unit. The account is the bank's
// corporate code, the number zero-padded and, where the bank uses one, the check digit.

#include "billing/channels.h"

#include "engine/database.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace billing {

// Gives a number to every unit that has none yet, in one transaction; returns how many it gave.
int assignUnitNumbers(engine::Database& db);
// Every number given: unit key -> number (deleted units' too).
QHash<QString, qint64> unitNumbers(engine::Database& db);

// The virtual account of a unit's number; empty when the virtual accounts are off or the number
// does not fit the digits the account leaves it.
QString virtualAccount(const ChannelSettings& settings, qint64 number);
// The unit number a virtual account of these settings names; nothing when it is not one
// (length, corporate code, check digit).
std::optional<qint64> numberOfAccount(const ChannelSettings& settings, const QString& account);

// What a number from the bank's sheet says about the settings: whether its length and the
// corporate code agree, and whether its check digit passes the set method.
struct AccountCheck {
    bool passes = false;
    QString message;  // a sentence for the office
};
AccountCheck checkAccount(const ChannelSettings& settings, const QString& number);

struct UnitAccount {
    QString unitKey;     // A001
    QString unitNumber;  // A005
    qint64 number = 0;
    QString account;     // empty while the virtual accounts are off
};
// Every unit of the units table, in its order, with its number (given first where missing) and
// virtual account.
std::vector<UnitAccount> unitAccounts(engine::Database& db);

}  // namespace billing
