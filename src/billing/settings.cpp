/*
 * Checks, reads and changes the single row of billing settings, which is handled as pairs of field
 * name and text. checkSetting judges one value and checkSettings the whole row; readSettings and
 * setSetting both go through the latter, so a row that fails is neither turned into Settings nor
 * written back. setSetting passes channel and paper keys to their own setters, and does the rest
 * as one read, check and write inside a transaction.
 */
#include "billing/settings.h"

#include "billing/channels.h"
#include "billing/papersettings.h"
#include "billing/onerow.h"
#include "billing/interest.h"

#include "engine/cp950.h"
#include "engine/decimal.h"
#include "engine/error.h"

#include <QRegularExpression>
#include <limits>

namespace billing {
namespace {

const QString kTable = QStringLiteral("billing_settings");
// The words bill_rent is stored as. readSettings takes kYes as true, and setSetting turns a typed
// yes or no into them.
const QString kYes = QStringLiteral("是"), kNo = QStringLiteral("否");

// The K007 field the account names go into holds 40 bytes.
constexpr int kNameBytes = 40;

// Takes 1 to 18 plain digits with a value up to and including `max`. The digit limit keeps
// toLongLong from overflowing; a sign, a blank or an empty text fails, while leading zeros pass.
bool isWholeNumber(const QString& t, qint64 max) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    return digits.match(t).hasMatch() && t.toLongLong() <= max;
}

// Builds the field name from the kind's number, so kind 0 gives fee_code or fee_name. The stems
// must stay in the order of Kind, and a new kind needs an entry here and in kindName, or its
// pointer would be null.
QString accountField(Kind kind, bool name) {
    static const char* const stems[kKinds] = {"fee", "internet", "cable", "other", "space_fee", "space_rent"};
    return QString::fromLatin1(stems[int(kind)]) + (name ? QStringLiteral("_name") : QStringLiteral("_code"));
}

}  // namespace

QString kindName(Kind kind) {
    static const char* const names[kKinds] = {"管理費", "網路費", "有線電視費", "其它費用", "車位管理費", "車位租金"};
    return QString::fromUtf8(names[int(kind)]);
}

// The list is built on the first call and kept, so the returned reference stays valid.
const QList<SettingKey>& settingKeys() {
    static const QList<SettingKey> keys = [] {
        QList<SettingKey> k{{QStringLiteral("rate-per-ping"), QStringLiteral("rate_per_ping")},
                            {QStringLiteral("per-unit"), QStringLiteral("per_unit")},
                            {QStringLiteral("due-day"), QStringLiteral("due_day")},
                            {QStringLiteral("bill-rent"), QStringLiteral("bill_rent")}};
        for (int i = 0; i < kKinds; ++i)
            for (bool name : {false, true}) {
                const QString field = accountField(Kind(i), name);
                // The typed key is the field name with dashes: space_rent_code becomes
                // space-rent-code. The copy is needed because replace changes the string it is
                // called on.
                k.append({QString(field).replace(u'_', u'-'), field});
            }
        // Following up arrears.
        k.append({QStringLiteral("interest-rate"), QStringLiteral("interest_rate")});
        k.append({QStringLiteral("demand-days"), QStringLiteral("demand_days")});
        return k;
    }();
    return keys;
}

// Returns an empty text when the value fits, otherwise the message to show. Most rules look at the
// trimmed value, but names are judged with their blanks because storedSetting keeps those.
QString checkSetting(const engine::FieldDef& field, const QString& value) {
    const QString t = value.trimmed();
    const QString& label = field.label;
    const QString f = field.name.toLower();
    if (f == QLatin1String("rate_per_ping")) {
        if (t.isEmpty())
            return QStringLiteral("%1不可空白").arg(label);
        const auto canon = engine::decimal::canonical(t);
        if (!canon)
            return QStringLiteral("%1必須是數字：「%2」").arg(label, t);
        if (canon->startsWith(u'-'))
            return QStringLiteral("%1不可為負數：「%2」").arg(label, t);
        // Counts the digits after the point in the canonical form: "12.345" has 6 characters with
        // the point at index 2, so 6 - 2 - 1 = 3 and it is refused.
        if (canon->contains(u'.') && canon->size() - canon->indexOf(u'.') - 1 > 2)
            return QStringLiteral("%1最多兩位小數：「%2」").arg(label, t);
        if (canon->section(u'.', 0, 0).size() > 9)
            return QStringLiteral("%1太大：「%2」").arg(label, t);
        return QString();
    }
    if (f == QLatin1String("per_unit") || f.endsWith(QLatin1String("_code"))) {
        if (t.isEmpty())
            return QStringLiteral("%1不可空白").arg(label);
        // Catches negative whole numbers first so that they get their own message: "-5" is told it
        // may not be negative, while "-x" falls through to the general one.
        if (t.startsWith(u'-') && isWholeNumber(t.mid(1), std::numeric_limits<qint64>::max()))
            return QStringLiteral("%1不可為負數：「%2」").arg(label, t);
        // The limit is that of a 32-bit int, which readSettings relies on when it reads the
        // account codes with toInt.
        if (!isWholeNumber(t, std::numeric_limits<qint32>::max()))
            return QStringLiteral("%1必須是整數（0 到 2147483647）：「%2」").arg(label, t);
        return QString();
    }
    if (f == QLatin1String("due_day")) {
        // 28 is the last day that every month has; later due dates are covered only by the word
        // for month end.
        if (t == QStringLiteral("月底") || (isWholeNumber(t, 28) && t.toInt() >= 1))
            return QString();
        return QStringLiteral("%1必須是 1 到 28 或「月底」：「%2」").arg(label, t);
    }
    if (f == QLatin1String("bill_rent")) {
        if (t == kYes || t == kNo)
            return QString();
        return QStringLiteral("%1必須是「是」或「否」：「%2」").arg(label, t);
    }
    if (f == QLatin1String("interest_rate")) {
        // readSettings parses with this same function, so a rate that passes here can be
        // dereferenced there.
        if (!parseInterestRate(t))
            return QStringLiteral("%1必須是 0 到 100 的數字（每年百分之幾，最多兩位小數）：「%2」").arg(label, t);
        return QString();
    }
    if (f == QLatin1String("demand_days")) {
        if (isWholeNumber(t, 365) && t.toInt() >= 1)
            return QString();
        return QStringLiteral("%1必須是 1 到 365 的整數：「%2」").arg(label, t);
    }
    if (f.endsWith(QLatin1String("_name"))) {
        if (const auto bad = engine::cp950::firstUnfit(value))
            return QStringLiteral("%1有 Big5 字集沒有的字「%2」").arg(label, *bad);
        // The limit is in bytes, and a Chinese character takes two in Big5, so 40 bytes hold 20 of
        // them.
        if (engine::cp950::byteLength(value) > kNameBytes)
            return QStringLiteral("%1太長：最多 %2 個位元組（中文字 %3 個）").arg(label).arg(kNameBytes).arg(kNameBytes / 2);
        return QString();
    }
    return QString();
}

// Checks every field by itself, then compares the account codes with each other. The first failure
// is returned, and `badField`, when given, names its field.
QString checkSettings(const engine::TableDef& table, const QList<QPair<QString, QString>>& row, QString* badField) {
    for (const engine::FieldDef& field : table.fields())
        if (const QString why = checkSetting(field, valueOf(row, field.name)); !why.isEmpty()) {
            if (badField)
                *badField = field.name;
            return why;
        }
    // With j below i each pair is compared once, and the later kind is the one reported. Codes are
    // compared as numbers, so "007" clashes with "7".
    for (int i = 0; i < kKinds; ++i)
        for (int j = 0; j < i; ++j) {
            const QString a = accountField(Kind(i), false), b = accountField(Kind(j), false);
            if (valueOf(row, a).trimmed().toLongLong() == valueOf(row, b).trimmed().toLongLong()) {
                if (badField)
                    *badField = a;
                return QStringLiteral("%1的科目代號與%2相同：每一種收費項目要有自己的科目代號")
                    .arg(kindName(Kind(i)), kindName(Kind(j)));
            }
        }
    return QString();
}

// Gives the form in which a checked value is written: names untouched, the rate in canonical form,
// everything else trimmed.
QString storedSetting(const QString& field, const QString& text) {
    if (field.endsWith(QLatin1String("_name")))
        return text;
    if (field.compare(QLatin1String("rate_per_ping"), Qt::CaseInsensitive) == 0)
        if (const auto plain = engine::decimal::canonical(text); plain && !plain->isEmpty())
            return *plain;
    return text.trimmed();
}

// The schema is upgraded before the table is looked up and read. A missing row is an error here,
// so callers never go on with made-up defaults.
QList<QPair<QString, QString>> settingsRow(engine::Database& db) {
    db.upgradeSchema();
    const QList<QPair<QString, QString>> row = readOneRow(db, db.table(kTable));
    if (row.isEmpty())
        throw engine::Error(QStringLiteral("收費設定沒有資料：請在「收費設定」輸入後再開立帳單"));
    return row;
}

// The whole row is checked before anything is converted. The dereferences and number conversions
// below have no checks of their own and depend on that.
Settings readSettings(engine::Database& db) {
    const auto row = settingsRow(db);
    QString bad;
    if (const QString why = checkSettings(db.table(kTable), row, &bad); !why.isEmpty())
        throw engine::Error(QStringLiteral("收費設定有誤，請先在「收費設定」更正：%1").arg(why));
    Settings s;
    s.ratePerPing = *engine::decimal::canonical(valueOf(row, QStringLiteral("rate_per_ping")));
    s.perUnit = valueOf(row, QStringLiteral("per_unit")).trimmed().toLongLong();
    const QString due = valueOf(row, QStringLiteral("due_day")).trimmed();
    // 0 stands for the end of the month; it cannot be mistaken for a day, as checked days run from
    // 1 to 28.
    s.dueDay = due == QStringLiteral("月底") ? 0 : due.toInt();
    s.billRent = valueOf(row, QStringLiteral("bill_rent")).trimmed() == kYes;
    s.interestRate = *parseInterestRate(valueOf(row, QStringLiteral("interest_rate")));
    s.demandDays = valueOf(row, QStringLiteral("demand_days")).trimmed().toInt();
    for (int i = 0; i < kKinds; ++i) {
        s.accounts[size_t(i)].code = valueOf(row, accountField(Kind(i), false)).trimmed().toInt();
        s.accounts[size_t(i)].name = valueOf(row, accountField(Kind(i), true));
    }
    return s;
}

void setSetting(engine::Database& db, const QString& key, const QString& value) {
    // Channel and paper keys are handed over before the transaction below is opened, and nothing
    // further is done for them here.
    if (isChannelKey(key))
        return setChannelSetting(db, key, value);
    if (isPaperKey(key))
        return setPaperSetting(db, key, value);
    QString field;
    // Accepts the dashed key or the field name in any letter case. `field` takes the listed
    // spelling, which the exact comparisons below need.
    for (const SettingKey& k : settingKeys())
        if (k.key.compare(key, Qt::CaseInsensitive) == 0 || k.field.compare(key, Qt::CaseInsensitive) == 0)
            field = k.field;
    if (field.isEmpty())
        throw engine::Error(QStringLiteral("沒有這個收費設定：%1").arg(key));
    QString v = value;
    // Only yes and no are translated. Other text goes on unchanged, and checkSettings refuses it
    // unless it is one of the two stored words.
    if (field == QLatin1String("bill_rent")) {
        if (v.trimmed().compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
            v = kYes;
        else if (v.trimmed().compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
            v = kNo;
    }
    // Opened before the row is read, so that the values checked are the ones replaced. An error
    // thrown on the way leaves the function before the commit.
    engine::Transaction tx(db);
    auto row = settingsRow(db);
    // Copied before the change because writeOneRow is given both the old and the new row.
    const auto before = row;
    for (auto& [f, old] : row)
        if (f == field)
            old = v;
    const engine::TableDef& def = db.table(kTable);
    // The whole row has to pass, not just the new value, since a changed account code may clash
    // with that of another kind.
    if (const QString why = checkSettings(def, row); !why.isEmpty())
        throw engine::Error(why);
    // The one row is written whole, each value as checked and kept.
    for (auto& [f, text] : row)
        text = storedSetting(f, text);
    writeOneRow(db, def, before, row, field);
    tx.commit();
}

}  // namespace billing
