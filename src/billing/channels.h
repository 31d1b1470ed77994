#pragma once
// How the office collects through the bank (the one row of billing_channels): a virtual account
// per unit, and the convenience stores' barcodes on the bill. Each channel is off until set:
// the virtual account once the bank's corporate code is given, the stores once the item code
// and the customer code are.

#include "billing/checkdigit.h"
#include "billing/onerow.h"

#include "engine/database.h"

#include <QList>
#include <QString>

namespace billing {

struct ChannelSettings {
    QString vaCode;              // 企業代號, digits
    int vaLength = 16;           // 14 or 16
    CheckMethod vaCheck;         // the check digit, last
    QString storeItem;           // 代收項目: 3 characters
    QString storeCustomer;       // the bank's 5-digit customer code, first in a 銷帳編號
    qint64 storeLimit = 20000;   // a bill above it prints no store barcodes
    bool storeCheckXY = false;   // X/Y for both check characters instead of A/B and X/Y

    bool virtualAccountOn() const { return !vaCode.isEmpty(); }
    bool storeOn() const { return !storeItem.isEmpty() && !storeCustomer.isEmpty(); }
    // How many digits of a virtual account are the unit's own number.
    int unitDigits() const { return vaLength - int(vaCode.size()) - (vaCheck.none ? 0 : 1); }
};

struct ChannelKey {
    QString key;    // va-code
    QString field;  // va_code
    QString help;   // a line for dalou-admin's usage
};
const QList<ChannelKey>& channelKeys();
bool isChannelKey(const QString& keyOrField);

// Why a whole row (field -> text) cannot be kept, naming the setting; empty when it can.
// `badField` gets the field at fault.
QString checkChannels(const engine::TableDef& table, const SettingsRow& row, QString* badField = nullptr);

// The stored row as field -> text, in field order (the tables added first when missing).
SettingsRow channelsRow(engine::Database& db);
// The settings as the rules use them; a stored value that does not pass is an engine::Error.
ChannelSettings readChannels(engine::Database& db);
// Sets one, named by its key or field, in one transaction; a value that does not pass is an
// engine::Error and nothing is written. An empty value turns its channel off again.
void setChannelSetting(engine::Database& db, const QString& key, const QString& value);

}  // namespace billing
