#pragma once
// A month's bills: one receipt (house10) per unit with its items (house11), reckoned from the
// unit's fee row (house4), its area (house1 A009) and its parking rows (house5) with the
// billing settings. First a preview (reads only), then the whole month in one transaction.
//
// Amounts are whole dollars in 64 bits; area x rate is multiplied exactly and rounded half up
// once, at the item. An amount field that holds text (an older database) is reported, never
// billed as 0. An item kind already billed to a unit for the month (same unit key K015, year
// K003, month K004 and account K006; for parking items also the same space) is not billed
// again, so running a month twice bills only what is new.

#include "billing/month.h"
#include "billing/settings.h"

#include "engine/database.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace billing {

struct Item {
    Kind kind = Kind::Fee;
    qint64 amount = 0;
    QString description;  // K008, cut to 60 bytes
    QString space;        // the parking space of a parking item
};

struct Bill {
    QString unitKey;     // A001
    QString unitNumber;  // A005
    QString community;   // A002
    QString building;    // A003
    QString address;     // A008
    QString owner;       // the unit's owner (B002)
    QString tenant;      // the unit's first resident with 使用狀況 承租 (C002)
    std::vector<Item> items;
    qint64 total() const;
};

// A unit left out, or an item of a billed unit that was not billed, and why.
struct Note {
    QString unitNumber;
    QString unitKey;
    QString reason;
    bool unitLeftOut = true;  // the unit gets no receipt
};

struct Preview {
    Month month;
    Settings settings;
    std::vector<Bill> bills;  // by unit number (Big5 order), then key
    std::vector<Note> notes;
    int items() const;
    qint64 total() const;
    int unitsLeftOut() const;
};

// Reads what the month's bills would be; writes nothing (except the billing tables of a
// database made earlier, added the first time).
Preview previewMonth(engine::Database& db, Month month);

struct Issued {
    int receipts = 0;
    int items = 0;
    qint64 total = 0;
    int firstSerial = 0;  // J001 of the first receipt written (0 when none)
    int lastSerial = 0;
};

// Reckons the month again and writes it in one transaction, receipts numbered on from the
// highest J001. Two desks billing at once: the second waits and then bills only what the
// first left. The units are reckoned and their receipts written one at a time (no month's
// bills held in memory); `progress(done, total)` follows the units, and returning false
// cancels: nothing is written and the result is empty. A failure writes nothing either (an
// engine::Error goes to the caller).
// The bills carry `issueDay` as 開立日期 and `dueDay` as 繳費期限 (without one: the due day of
// the settings in the month billed).
std::optional<Issued> issueMonth(engine::Database& db, Month month, const QDate& issueDay,
                                 const std::function<bool(int, int)>& progress = {}, const QDate& dueDay = QDate());

// The due date a month's bills issued on a day get unless told otherwise: the settings' due day
// of the month billed, or of the first month after it whose due day is not before the issue day
// (a past month's bill is never due before it is issued).
QDate defaultDueDate(Month month, int dueDay, const QDate& issueDay);

// The preview as lines of text: the counts and total, then every note.
QStringList previewReport(const Preview& preview);

// 1234567 -> "1,234,567".
QString dollars(qint64 amount);

}  // namespace billing
