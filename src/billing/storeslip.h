#pragma once
// The three barcodes a convenience store scans off a bill (Code 39):
//   1st, 9 characters: the due date as ROC YYMMDD with the last two digits of the ROC year,
//        then the item code (代收項目);
//   2nd, 16 characters: the bill's 銷帳編號, the bank's customer code and the serial in 11 digits;
//   3rd, 15 characters: the due date's MMDD, two check characters, the amount in 9 digits.
// The check characters: every letter counts as a digit (A-I 1-9, J-R 1-9, S-Z 2-9); with both
// check places counted as 0, the digits in the odd places of each barcode (counted from 1 within
// each) are summed over the three, mod 11, 0 giving A, 10 giving B, else the digit; the even
// places the same, 0 giving X and 10 giving Y. A bank that uses X/Y for both gives X and Y for the
// first as well.

#include "billing/channels.h"

#include <QDate>
#include <QString>
#include <optional>

namespace billing {

struct StoreSlip {
    QString first, second, third;
};

// The 銷帳編號 of a bill: the customer code and the serial zero-padded to 11 digits. Empty when the
// serial does not fit.
QString storeNumber(const ChannelSettings& settings, qint64 serial);
// The serial a 銷帳編號 of these settings names; nothing for another customer code or a text that
// is not one.
std::optional<qint64> serialOfStoreNumber(const ChannelSettings& settings, const QString& number);

// The value a barcode character counts for in the check characters.
int checkValue(QChar c);

// The bill's three barcodes; nothing when the stores are off, the amount is 0 or less or above
// the store limit, or the due date or serial cannot be written (`why` then says which).
std::optional<StoreSlip> storeSlip(const ChannelSettings& settings, qint64 serial, const QDate& due, qint64 amount,
                                   QString* why = nullptr);

}  // namespace billing
