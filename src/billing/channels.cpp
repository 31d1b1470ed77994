/*
 * Reads, checks and changes the one row of billing_channels. channelKeys lists the settings, and
 * the checks and the name lookups run over that list. checkChannels tests each value by itself and
 * then the ones that depend on each other; readChannels and setChannelSetting both go through it,
 * so a row that fails is neither used nor written. Values travel as text and become numbers and a
 * CheckMethod only in readChannels, after the check.
 */
#include "billing/channels.h"

#include "engine/error.h"

#include <QRegularExpression>

namespace billing {
namespace {

const QString kTable = QStringLiteral("billing_channels");

// Finds the pattern anywhere in the text, so the patterns passed in need ^ and $ to cover the
// whole value.
bool matches(const QString& text, const char* pattern) {
    return QRegularExpression(QString::fromLatin1(pattern)).match(text).hasMatch();
}

const engine::FieldDef* fieldOf(const engine::TableDef& def, const QString& name) {
    const int i = def.indexOf(name);
    return i < 0 ? nullptr : &def.field(i);
}

// Expects a trimmed value and returns the reason it fails, or an empty string. The codes may be
// empty, which leaves their channel off; the length, the check methods and the limit must be
// filled. A field not named here passes.
QString checkOne(const QString& field, const QString& label, const QString& t) {
    if (field == QLatin1String("va_code")) {
        if (!t.isEmpty() && !matches(t, "^[0-9]{1,12}$"))
            return QStringLiteral("%1必須是數字（最多 12 位）：「%2」").arg(label, t);
    } else if (field == QLatin1String("va_length")) {
        if (t != QLatin1String("14") && t != QLatin1String("16"))
            return QStringLiteral("%1必須是 14 或 16：「%2」").arg(label, t);
    } else if (field == QLatin1String("va_check")) {
        QString why;
        if (!parseCheckMethod(t, &why))
            return QStringLiteral("%1：%2").arg(label, why);
    } else if (field == QLatin1String("store_item")) {
        if (!t.isEmpty() && !matches(t, "^[0-9A-Z]{3}$"))
            return QStringLiteral("%1必須是 3 個數字或大寫英文字母：「%2」").arg(label, t);
    } else if (field == QLatin1String("store_customer")) {
        if (!t.isEmpty() && !matches(t, "^[0-9]{5}$"))
            return QStringLiteral("%1必須是 5 位數字：「%2」").arg(label, t);
    } else if (field == QLatin1String("store_limit")) {
        // The pattern keeps the number to nine digits, so the conversion cannot overflow. It lets
        // 0 through, which the second test refuses; 20,000 fails for its comma.
        if (!matches(t, "^[0-9]{1,9}$") || t.toLongLong() < 1)
            return QStringLiteral("%1必須是 1 到 999999999 的整數（元）：「%2」").arg(label, t);
    } else if (field == QLatin1String("store_check")) {
        if (t != QLatin1String("AB-XY") && t != QLatin1String("XY"))
            return QStringLiteral("%1必須是 AB-XY 或 XY：「%2」").arg(label, t);
    }
    return QString();
}

}  // namespace

const QList<ChannelKey>& channelKeys() {
    // The order here is the order in which checkChannels looks for faults. A new setting also
    // needs its rule in checkOne and its line in readChannels.
    static const QList<ChannelKey> keys{
        {QStringLiteral("va-code"), QStringLiteral("va_code"), QStringLiteral("the bank's corporate code (digits); empty: no virtual accounts")},
        {QStringLiteral("va-length"), QStringLiteral("va_length"), QStringLiteral("the length of a virtual account: 14 or 16")},
        {QStringLiteral("va-check"), QStringLiteral("va_check"), QStringLiteral("its check digit: none, mod11, or weights=..;mod=..;digits=..[;from=right]")},
        {QStringLiteral("store-item"), QStringLiteral("store_item"), QStringLiteral("the stores' item code from the bank (3 characters); empty: no store barcodes")},
        {QStringLiteral("store-customer"), QStringLiteral("store_customer"), QStringLiteral("the bank's customer code (5 digits), first in a bill's number")},
        {QStringLiteral("store-limit"), QStringLiteral("store_limit"), QStringLiteral("the most a store takes (dollars); a bill above it gets no barcodes")},
        {QStringLiteral("store-check"), QStringLiteral("store_check"), QStringLiteral("the check letters: AB-XY (A/B and X/Y) or XY (X/Y for both)")},
    };
    return keys;
}

bool isChannelKey(const QString& keyOrField) {
    for (const ChannelKey& k : channelKeys())
        if (k.key.compare(keyOrField, Qt::CaseInsensitive) == 0 || k.field.compare(keyOrField, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Stops at the first fault. badField is written only when there is one, so the caller should not
// read it after an empty answer.
QString checkChannels(const engine::TableDef& table, const SettingsRow& row, QString* badField) {
    for (const ChannelKey& k : channelKeys()) {
        const engine::FieldDef* f = fieldOf(table, k.field);
        // The message uses the table's label for the field, or the key when the table has no such
        // field.
        if (const QString why = checkOne(k.field, f ? f->label : k.key, valueOf(row, k.field).trimmed()); !why.isEmpty()) {
            if (badField)
                *badField = k.field;
            return why;
        }
    }
    // The corporate code and the check digit leave the unit's own number at least 4 digits.
    const QString code = valueOf(row, QStringLiteral("va_code")).trimmed();
    if (!code.isEmpty()) {
        // The loop above has passed the length and the check method, so the length is 14 or 16
        // here and parseCheckMethod has a result to dereference.
        const int length = valueOf(row, QStringLiteral("va_length")).trimmed().toInt();
        const bool check = !parseCheckMethod(valueOf(row, QStringLiteral("va_check")))->none;
        // The same sum as ChannelSettings::unitDigits. Length 14 with a 10-digit code and mod11
        // leaves 14 - 10 - 1 = 3 and is refused; without a check digit it leaves 4 and passes.
        const int left = length - int(code.size()) - (check ? 1 : 0);
        if (left < 4 && badField)
            *badField = QStringLiteral("va_code");
        if (left < 4)
            return QStringLiteral("虛擬帳號 %1 位減去企業代號 %2 位%3只剩 %4 位，不夠編每戶的號碼（至少 4 位）")
                .arg(length).arg(code.size()).arg(check ? QStringLiteral("和檢查碼") : QString()).arg(left);
    }
    return QString();
}

SettingsRow channelsRow(engine::Database& db) {
    db.upgradeSchema();
    SettingsRow row = readOneRow(db, db.table(kTable));
    // The settings are expected to be there once the schema is up to date; an empty row is an
    // error and not a set of defaults.
    if (row.isEmpty())
        throw engine::Error(QStringLiteral("代收設定沒有資料"));
    return row;
}

ChannelSettings readChannels(engine::Database& db) {
    const SettingsRow row = channelsRow(db);
    // Has to come before the conversions below, which do not test their results.
    if (const QString why = checkChannels(db.table(kTable), row); !why.isEmpty())
        throw engine::Error(QStringLiteral("代收設定有誤，請先更正：%1").arg(why));
    ChannelSettings s;
    s.vaCode = valueOf(row, QStringLiteral("va_code")).trimmed();
    s.vaLength = valueOf(row, QStringLiteral("va_length")).trimmed().toInt();
    s.vaCheck = *parseCheckMethod(valueOf(row, QStringLiteral("va_check")));
    s.storeItem = valueOf(row, QStringLiteral("store_item")).trimmed();
    s.storeCustomer = valueOf(row, QStringLiteral("store_customer")).trimmed();
    s.storeLimit = valueOf(row, QStringLiteral("store_limit")).trimmed().toLongLong();
    // The check allows only AB-XY and XY, so false means AB-XY.
    s.storeCheckXY = valueOf(row, QStringLiteral("store_check")).trimmed() == QLatin1String("XY");
    return s;
}

void setChannelSetting(engine::Database& db, const QString& key, const QString& value) {
    QString field;
    for (const ChannelKey& k : channelKeys())
        if (k.key.compare(key, Qt::CaseInsensitive) == 0 || k.field.compare(key, Qt::CaseInsensitive) == 0)
            field = k.field;
    if (field.isEmpty())
        throw engine::Error(QStringLiteral("沒有這個代收設定：%1").arg(key));
    QString v = value.trimmed();
    // Kept in the parser's own spelling, so MOD11 is stored as mod11. A text that does not parse
    // is left as typed, for checkChannels to refuse with the reason.
    if (field == QLatin1String("va_check")) {
        if (const auto m = parseCheckMethod(v))
            v = m->text;
    } else if (field == QLatin1String("store_item") || field == QLatin1String("store_check")) {
        // Capitals first, because the check accepts no small letters: ab-xy becomes AB-XY.
        v = v.toUpper();
    }
    // Begun before the row is read, so that reading, checking and writing belong together. An
    // error on the way leaves before the commit.
    engine::Transaction tx(db);
    const SettingsRow before = channelsRow(db);
    SettingsRow row = before;
    for (auto& [f, old] : row)
        if (f.compare(field, Qt::CaseInsensitive) == 0)
            old = v;
    const engine::TableDef& def = db.table(kTable);
    // The whole row is checked, so the order of changes can matter. With mod11, an 11-digit code
    // is refused at length 14 (2 digits left) and accepted at 16 (4 left), so the length has to be
    // set first. A fault already stored in another setting also stops the change.
    if (const QString why = checkChannels(def, row); !why.isEmpty())
        throw engine::Error(why);
    writeOneRow(db, def, before, row, field);
    tx.commit();
}

}  // namespace billing
