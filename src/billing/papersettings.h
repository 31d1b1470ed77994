#pragma once
// What the papers say about paying, and how a receipt is printed (the one row of
// billing_papers): the office's bank, account name and number, office hours and telephone,
// printed on the bills and arrears notices (nothing when all are empty); the days an arrears
// notice gives to pay; and whether 列印收據 at the counter shows a preview or prints at once.

#include "billing/onerow.h"

#include "engine/database.h"

#include <QList>
#include <QString>

namespace billing {

struct HowToPay {
    QString bank, accountName, accountNumber, officeHours, telephone;
    bool empty() const {
        return bank.isEmpty() && accountName.isEmpty() && accountNumber.isEmpty() && officeHours.isEmpty()
               && telephone.isEmpty();
    }
};

inline const QString kReceiptPreview = QStringLiteral("預覽");
inline const QString kReceiptStraight = QStringLiteral("直接列印");

struct PaperSettings {
    HowToPay howToPay;
    int noticeDays = 14;          // an arrears notice's deadline: so many days after its date
    bool receiptPreview = true;   // 列印收據: a preview first, or straight to the printer
};

struct PaperKey {
    QString key;    // notice-days
    QString field;  // notice_days
    QString help;   // a line for dalou-admin's usage
};
const QList<PaperKey>& paperKeys();
bool isPaperKey(const QString& keyOrField);

// Why a whole row (field -> text) cannot be kept, naming the setting (its field in `bad`);
// empty when it can.
QString checkPaperSettings(const engine::TableDef& table, const SettingsRow& row, QString* bad = nullptr);
// The stored row as field -> text, in field order (the tables added first when missing).
SettingsRow paperSettingsRow(engine::Database& db);
// The settings as the papers use them; a stored value that does not pass is an engine::Error.
PaperSettings readPaperSettings(engine::Database& db);
// Sets one, named by its key or field, in one transaction; a value that does not pass is an
// engine::Error and nothing is written.
void setPaperSetting(engine::Database& db, const QString& key, const QString& value);

}  // namespace billing
