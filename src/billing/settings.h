#pragma once
// The billing settings (the one row of billing_settings): how a month's bills are reckoned and
// which income account each kind of item goes to. Read, checked and written here, for the
// settings window, dalou-admin and the month's bills alike.

#include "engine/database.h"

#include <QList>
#include <QPair>
#include <QString>
#include <array>

namespace billing {

// The kinds of item a bill holds, in the order they appear on it.
enum class Kind { Fee, Internet, Cable, Other, SpaceFee, SpaceRent };
constexpr int kKinds = 6;
// 管理費, 網路費, 有線電視費, 其它費用, 車位管理費, 車位租金.
QString kindName(Kind kind);

struct Account {
    int code = 0;   // K006
    QString name;   // K007
};

struct Settings {
    QString ratePerPing = QStringLiteral("0");  // canonical decimal, at most 2 places
    qint64 perUnit = 0;                         // whole dollars
    int dueDay = 0;                             // 1 to 28; 0 is the month's last day
    bool billRent = true;                       // the rent of a rented space (E008 承租)
    std::array<Account, kKinds> accounts;
    int interestRate = 0;  // on arrears, hundredths of a percent a year (1000: 10 %)
    int demandDays = 14;   // a demand's deadline, in days after its date
    const Account& account(Kind kind) const { return accounts[size_t(kind)]; }
};

// One setting as dalou-admin names it and the field that keeps it.
struct SettingKey {
    QString key;    // rate-per-ping
    QString field;  // rate_per_ping
};
const QList<SettingKey>& settingKeys();

// Why a setting's text cannot be kept (a message naming the setting), or an empty text.
// `field` is the setting's field in billing_settings (its label names it).
QString checkSetting(const engine::FieldDef& field, const QString& text);
// Checks a whole row (field -> text): each value, then that no two kinds share an account
// code (a month's item is told apart from another by its code). The first fault, or empty;
// `badField` gets the field at fault.
QString checkSettings(const engine::TableDef& table, const QList<QPair<QString, QString>>& row,
                      QString* badField = nullptr);

// The text a setting that passed its check is kept as: numbers without the blanks around them,
// the rate per ping in its plain form ("+60" is 60, "060.50" is 60.5); names as typed.
QString storedSetting(const QString& field, const QString& text);

// Reads the settings, adding the billing tables first to a database made earlier. A stored
// value that does not pass its check is an engine::Error naming it.
Settings readSettings(engine::Database& db);
// The stored row as field -> text, in field order.
QList<QPair<QString, QString>> settingsRow(engine::Database& db);
// Sets one setting named by its key (or field name) in one transaction: an unknown key or a
// value that does not pass the checks is an engine::Error and nothing is written. "yes"/"no"
// are taken for 是/否.
void setSetting(engine::Database& db, const QString& key, const QString& value);

}  // namespace billing
