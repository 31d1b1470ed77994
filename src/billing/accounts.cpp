/*
 * Gives units their lasting numbers and converts between such a number and a virtual account.
 * unitAccounts ties the steps together: it has missing numbers assigned, reads the channel
 * settings and the numbers, then builds an account per unit. virtualAccount and numberOfAccount
 * are two directions of one layout (corporate code, padded number, optional check digit), so a
 * change to one needs the same change in the other. checkAccount tests a number against the same
 * settings but explains the result in words.
 */
#include "billing/accounts.h"

#include "engine/error.h"
#include "engine/rowwriter.h"
#include "engine/tableread.h"

#include <QDateTime>
#include <algorithm>

namespace billing {
namespace {

// Accepts only ASCII 0 to 9; QChar::isDigit would also let through digits of other scripts. Empty
// text is refused explicitly, because all_of is true for an empty range.
bool allDigits(const QString& t) {
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Stops at 10^18, the largest power of ten a qint64 can hold. Zero or a negative n gives 1.
qint64 power10(int n) {
    qint64 p = 1;
    for (int i = 0; i < n && i < 18; ++i)
        p *= 10;
    return p;
}

}  // namespace

QHash<QString, qint64> unitNumbers(engine::Database& db) {
    db.upgradeSchema();
    QHash<QString, qint64> out;
    engine::TableRead r(db, "billing_unit_numbers");
    const int key = r.column("unit_key"), number = r.column("number");
    while (r.next())
        out.insert(r.text(key), r.integer(number));
    return out;
}

namespace {

// Whether some unit has no number yet (read without taking the write lock).
bool anyUnitWithoutNumber(engine::Database& db) {
    const QHash<QString, qint64> given = unitNumbers(db);
    engine::TableRead units(db, "house1");
    const int key = units.column("A001");
    while (units.next())
        if (const QString k = units.text(key).trimmed(); !k.isEmpty() && !given.contains(k))
            return true;
    return false;
}

}  // namespace

// Looks for missing numbers without the lock first, so the usual call, with nothing to give, does
// not block other writers.
int assignUnitNumbers(engine::Database& db) {
    db.upgradeSchema();
    if (!anyUnitWithoutNumber(db))
        return 0;
    engine::Transaction tx(db);
    db.lockForNewKeys(u"billing_unit_numbers");
    // Read again under the lock: another program may have given numbers since the first look, and
    // working from the older list could give one number twice.
    const QHash<QString, qint64> given = unitNumbers(db);
    qint64 highest = 0;
    // Deleted units' numbers count too, and gaps are not refilled: with 1, 2 and 5 given, the next
    // is 6. An empty table starts at 1.
    for (qint64 n : given)
        highest = std::max(highest, n);
    std::vector<std::pair<QString, QString>> missing;
    {
        engine::TableRead units(db, "house1");
        const int key = units.column("A001"), number = units.column("A005");
        while (units.next()) {
            const QString k = units.text(key).trimmed();
            if (!k.isEmpty() && !given.contains(k))
                missing.emplace_back(k, units.text(number));
        }
    }
    const engine::TableDef& def = db.table(u"billing_unit_numbers");
    const QString at = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QSet<QString> seen;
    int count = 0;
    for (const auto& [key, unitNumber] : missing) {
        // Two rows whose keys are equal after trimming share one number; the first row's A005 is
        // stored.
        if (seen.contains(key))
            continue;
        seen.insert(key);
        engine::rows::insert(db, def, QVector<QString>{key, QString::number(++highest), unitNumber, at});
        ++count;
    }
    tx.commit();
    return count;
}

// With code 12345 and four unit digits, number 27 gives the body 123450027, followed by the check
// digit unless the method is none. Numbers 0 to 9999 fit there; 10000 gives an empty account.
QString virtualAccount(const ChannelSettings& s, qint64 number) {
    if (!s.virtualAccountOn() || number < 0 || number >= power10(s.unitDigits()))
        return QString();
    const QString body = s.vaCode + QStringLiteral("%1").arg(number, s.unitDigits(), 10, QChar(u'0'));
    if (s.vaCheck.none)
        return body;
    return body + QChar(u'0' + s.vaCheck.checkDigit(body));
}

std::optional<qint64> numberOfAccount(const ChannelSettings& s, const QString& account) {
    if (!s.virtualAccountOn() || account.size() != s.vaLength || !allDigits(account) || !account.startsWith(s.vaCode))
        return std::nullopt;
    if (!s.vaCheck.passes(account))
        return std::nullopt;
    // Cuts out the digits between the code and any check digit; the padding falls away, so 0027
    // becomes 27. Whether a unit holds that number is not looked up.
    return account.mid(s.vaCode.size(), s.unitDigits()).toLongLong();
}

// Text that is not all digits ends the check at once; after that, mismatches are gathered so that
// one message names them all. With virtual accounts off, length and code are skipped and only the
// check digit is judged.
AccountCheck checkAccount(const ChannelSettings& s, const QString& given) {
    const QString number = given.trimmed();
    if (!allDigits(number))
        return {false, QStringLiteral("「%1」不是全部數字").arg(number)};
    QStringList notes;
    bool passes = true;
    if (s.virtualAccountOn()) {
        if (number.size() != s.vaLength) {
            passes = false;
            notes << QStringLiteral("長度 %1 位，設定是 %2 位").arg(number.size()).arg(s.vaLength);
        }
        if (!number.startsWith(s.vaCode)) {
            passes = false;
            notes << QStringLiteral("開頭不是企業代號 %1").arg(s.vaCode);
        }
    }
    if (s.vaCheck.none) {
        notes << QStringLiteral("檢查碼方式是 none，不驗檢查碼");
    } else if (number.size() < 2) {
        passes = false;
        notes << QStringLiteral("太短，沒有檢查碼");
    } else {
        // The digit is computed over everything but the last character, then compared with that
        // character.
        const int expected = s.vaCheck.checkDigit(number.left(number.size() - 1));
        if (expected == number.back().digitValue()) {
            notes << QStringLiteral("檢查碼 %1 正確（%2）").arg(expected).arg(s.vaCheck.text);
        } else {
            passes = false;
            notes << QStringLiteral("檢查碼應為 %1，號碼最後一位是 %2（%3）")
                         .arg(expected).arg(number.back()).arg(s.vaCheck.text);
        }
    }
    return {passes, (passes ? QStringLiteral("通過：") : QStringLiteral("不通過：")) + notes.join(QStringLiteral("；"))};
}

std::vector<UnitAccount> unitAccounts(engine::Database& db) {
    // Must come before unitNumbers below, so that units new to the table are already in the map.
    assignUnitNumbers(db);
    const ChannelSettings s = readChannels(db);
    const QHash<QString, qint64> numbers = unitNumbers(db);
    std::vector<UnitAccount> out;
    engine::TableRead units(db, "house1");
    const int key = units.column("A001"), number = units.column("A005");
    while (units.next()) {
        UnitAccount a;
        a.unitKey = units.text(key).trimmed();
        a.unitNumber = units.text(number);
        a.number = numbers.value(a.unitKey);
        a.account = virtualAccount(s, a.number);
        out.push_back(std::move(a));
    }
    return out;
}

}  // namespace billing
