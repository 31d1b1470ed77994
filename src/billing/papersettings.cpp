/*
 * Reads, checks and changes the one stored row of settings behind the printed papers. Turning the
 * row into typed values and changing a setting share one check of the whole row, so a value that
 * fails stops both. The row travels as field -> text and becomes numbers and flags only after that
 * check. A change is made on a copy of the row, checked there, and then written against the row as
 * it was read, in one transaction.
 */
#include "billing/papersettings.h"

#include "engine/cp950.h"
#include "engine/error.h"

namespace billing {
namespace {

const QString kTable = QStringLiteral("billing_papers");
constexpr int kMostNoticeDays = 90;

// Gives the fault as a message, or an empty string when the text can be kept. Any field but the
// two named here counts as printed text and may be empty; an empty notice_days fails, since toInt
// does not read it as a number.
QString checkOne(const engine::FieldDef& f, const QString& t) {
    if (f.name == QLatin1String("notice_days")) {
        bool ok = false;
        const int days = t.toInt(&ok);
        if (!ok || days < 1 || days > kMostNoticeDays)
            return QStringLiteral("%1必須是 1 到 %2 的整數：「%3」").arg(f.label).arg(kMostNoticeDays).arg(t);
        return QString();
    }
    if (f.name == QLatin1String("receipt_printing")) {
        if (t != kReceiptPreview && t != kReceiptStraight)
            return QStringLiteral("%1必須是「%2」或「%3」：「%4」").arg(f.label, kReceiptPreview, kReceiptStraight, t);
        return QString();
    }
    // The texts the papers print: Big5, within the field, one line.
    for (const QChar c : t)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("%1不可含有控制字元").arg(f.label);
    if (const auto bad = engine::cp950::firstUnfit(t))
        return QStringLiteral("%1的「%2」無法存入（Big5 沒有這個字）").arg(f.label, *bad);
    // Measured in Big5 bytes, not characters: a field of size 20 holds ten Chinese characters or
    // twenty Latin letters.
    if (engine::cp950::byteLength(t) > f.size)
        return QStringLiteral("%1最多 %2 個位元組（中文字每字 2 個）：「%3」").arg(f.label).arg(f.size).arg(t);
    return QString();
}

}  // namespace

// setPaperSetting finds its field through this list, so a column that is not listed here cannot be
// set by name.
const QList<PaperKey>& paperKeys() {
    static const QList<PaperKey> keys{
        {QStringLiteral("bank"), QStringLiteral("bank"), QStringLiteral("the bank (and branch) residents pay into, printed on bills and notices")},
        {QStringLiteral("account-name"), QStringLiteral("account_name"), QStringLiteral("the name of that account")},
        {QStringLiteral("account-number"), QStringLiteral("account_number"), QStringLiteral("its number")},
        {QStringLiteral("office-hours"), QStringLiteral("office_hours"), QStringLiteral("the office's hours, such as 週一至週五 9:00-18:00")},
        {QStringLiteral("telephone"), QStringLiteral("telephone"), QStringLiteral("the office's telephone")},
        {QStringLiteral("notice-days"), QStringLiteral("notice_days"), QStringLiteral("an arrears notice's deadline: days after its date (1 to 90)")},
        {QStringLiteral("receipt-printing"), QStringLiteral("receipt_printing"), QStringLiteral("列印收據 at the counter: 預覽 (a preview) or 直接列印 (the printer)")},
    };
    return keys;
}

bool isPaperKey(const QString& keyOrField) {
    for (const PaperKey& k : paperKeys())
        if (k.key.compare(keyOrField, Qt::CaseInsensitive) == 0 || k.field.compare(keyOrField, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Stops at the first field that fails, in the table's order; `bad` is left untouched when all
// pass. A field absent from the row reads as empty, so a row without notice_days or
// receipt_printing does not pass.
QString checkPaperSettings(const engine::TableDef& table, const SettingsRow& row, QString* bad) {
    for (int i = 0; i < table.fieldCount(); ++i)
        if (const QString why = checkOne(table.field(i), valueOf(row, table.field(i).name).trimmed()); !why.isEmpty()) {
            if (bad)
                *bad = table.field(i).name;
            return why;
        }
    return QString();
}

SettingsRow paperSettingsRow(engine::Database& db) {
    db.upgradeSchema();
    SettingsRow row = readOneRow(db, db.table(kTable));
    if (row.isEmpty())
        throw engine::Error(QStringLiteral("收據與通知設定沒有資料"));
    return row;
}

PaperSettings readPaperSettings(engine::Database& db) {
    const SettingsRow row = paperSettingsRow(db);
    if (const QString why = checkPaperSettings(db.table(kTable), row); !why.isEmpty())
        throw engine::Error(QStringLiteral("收據與通知設定有誤，請先更正：%1").arg(why));
    auto value = [&](const char* field) { return valueOf(row, QString::fromLatin1(field)).trimmed(); };
    PaperSettings s;
    s.howToPay = {value("bank"), value("account_name"), value("account_number"), value("office_hours"), value("telephone")};
    // The check above has already proved this a whole number from 1 to 90, so toInt needs no ok
    // flag.
    s.noticeDays = value("notice_days").toInt();
    s.receiptPreview = value("receipt_printing") == kReceiptPreview;
    return s;
}

void setPaperSetting(engine::Database& db, const QString& key, const QString& value) {
    QString field;
    for (const PaperKey& k : paperKeys())
        if (k.key.compare(key, Qt::CaseInsensitive) == 0 || k.field.compare(key, Qt::CaseInsensitive) == 0)
            field = k.field;
    if (field.isEmpty())
        throw engine::Error(QStringLiteral("沒有這個收據與通知設定：%1").arg(key));
    engine::Transaction tx(db);
    // Read inside the transaction and kept unchanged: writeOneRow compares the stored row with it,
    // so only the copy is edited.
    const SettingsRow before = paperSettingsRow(db);
    SettingsRow row = before;
    for (auto& [f, old] : row)
        if (f.compare(field, Qt::CaseInsensitive) == 0)
            old = value.trimmed();
    const engine::TableDef& def = db.table(kTable);
    // The whole row is checked, not just the new value, so a bad value stored in another setting
    // also stops this change.
    if (const QString why = checkPaperSettings(def, row); !why.isEmpty())
        throw engine::Error(why);
    writeOneRow(db, def, before, row, field);
    tx.commit();
}

}  // namespace billing
