/*
 * Writes a bill's three barcode texts and reads a serial back out of the second. storeSlip refuses
 * unusable input first, then builds the first two barcodes, sums all three with the check places
 * held as 00, and only then writes the third with its two check characters. Nothing is kept
 * between calls.
 */
#include "billing/storeslip.h"

namespace billing {
namespace {

constexpr qint64 kElevenDigits = 99999999999LL;
constexpr qint64 kNineDigits = 999999999LL;

std::optional<StoreSlip> none(QString* why, const QString& text) {
    if (why)
        *why = text;
    return std::nullopt;
}

// The sums of the values in the odd and the even places (from 1) of one barcode.
void addPlaces(const QString& code, int& odd, int& even) {
    // Index 0 is place 1, so even indexes go to the odd sum. Each barcode is added by its own call
    // because places restart at 1; joined behind a first barcode of 9 characters, the second would
    // have its places swapped.
    for (qsizetype i = 0; i < code.size(); ++i)
        ((i % 2 == 0) ? odd : even) += checkValue(code[i]);
}

QChar checkChar(int sum, QChar zero, QChar ten) {
    const int r = sum % 11;
    if (r == 0)
        return zero;
    if (r == 10)
        return ten;
    return QChar(u'0' + r);
}

}  // namespace

int checkValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'I')
        return u - u'A' + 1;
    if (u >= u'J' && u <= u'R')
        return u - u'J' + 1;
    if (u >= u'S' && u <= u'Z')
        return u - u'S' + 2;
    // Any other character counts 0, small letters included.
    return 0;
}

QString storeNumber(const ChannelSettings& settings, qint64 serial) {
    if (serial < 0 || serial > kElevenDigits)
        return QString();
    return settings.storeCustomer + QStringLiteral("%1").arg(serial, 11, 10, QChar(u'0'));
}

std::optional<qint64> serialOfStoreNumber(const ChannelSettings& settings, const QString& number) {
    // The length of 16 and the cut at 5 go together: a customer code of 5 characters, then 11
    // digits.
    if (settings.storeCustomer.isEmpty() || number.size() != 16 || !number.startsWith(settings.storeCustomer))
        return std::nullopt;
    bool ok = false;
    const QString digits = number.mid(5);
    // toLongLong alone would also take a sign, so each character must be a digit.
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const qint64 serial = digits.toLongLong(&ok);
    return ok ? std::optional<qint64>(serial) : std::nullopt;
}

std::optional<StoreSlip> storeSlip(const ChannelSettings& s, qint64 serial, const QDate& due, qint64 amount,
                                   QString* why) {
    if (!s.storeOn())
        return none(why, QStringLiteral("沒有設定超商代收"));
    if (amount <= 0)
        return none(why, QStringLiteral("沒有應繳金額"));
    // The nine-digit bound holds whatever the store limit is: arg pads to a width but never cuts,
    // so a longer amount would lengthen the third barcode.
    if (amount > s.storeLimit || amount > kNineDigits)
        return none(why, QStringLiteral("應繳金額超過超商代收上限 %1 元").arg(s.storeLimit));
    if (!due.isValid() || due.year() <= 1911)
        return none(why, QStringLiteral("沒有到期日"));
    const QString number = storeNumber(s, serial);
    if (number.isEmpty())
        return none(why, QStringLiteral("單據流水號 %1 超過 11 位").arg(serial));
    const int rocYear = due.year() - 1911;
    const QString mmdd = QStringLiteral("%1%2").arg(due.month(), 2, 10, QChar(u'0')).arg(due.day(), 2, 10, QChar(u'0'));
    StoreSlip slip;
    // Due 2026-11-05 is ROC year 115, which gives 15 and then 1105 before the item code.
    slip.first = QStringLiteral("%1").arg(rocYear % 100, 2, 10, QChar(u'0')) + mmdd + s.storeItem;
    slip.second = number;
    const QString amountText = QStringLiteral("%1").arg(amount, 9, 10, QChar(u'0'));
    int odd = 0, even = 0;
    addPlaces(slip.first, odd, even);
    addPlaces(slip.second, odd, even);
    addPlaces(mmdd + QStringLiteral("00") + amountText, odd, even);
    const QChar first = checkChar(odd, s.storeCheckXY ? u'X' : u'A', s.storeCheckXY ? u'Y' : u'B');
    const QChar second = checkChar(even, u'X', u'Y');
    slip.third = mmdd + first + second + amountText;
    return slip;
}

}  // namespace billing
