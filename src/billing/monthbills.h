#pragma once
// A month's bills: one receipt (house10) per unit with its items (house11), reckoned from the
// unit's fee row (house4), its area (house1 A009) and its parking rows (house5) with the
// billing settings. First a preview (reads only), then the whole month in one transaction.
//
// Amounts are whole dollars in 64 bits; area x rate is multiplied exactly and rounded half up
// once, at the item. An amount field that holds text (an older database) is reported, never
// billed as 0. Every billed item is recorded with what it was billed from (billing_billed: the
// unit, the month, the kind and the source row: the unit's fee row, a parking row by its key
// E016); an item so recorded is not billed again, so running a month twice bills only what is
// new, whatever was renamed or renumbered since. A recorded amount that differs from today's
// is named in the preview, not billed. A voided bill's records are gone: its items bill again.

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
    QString source;       // what it is billed from: the unit's key (its fee row), a parking row's E016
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
    // A unit billed for the month already: its latest bill of the month. Items billed later go
    // on that bill while nothing was paid on it (addsToPaid false), else on a receipt of their
    // own whose items name it.
    qint64 addsTo = 0;
    bool addsToPaid = false;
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
    int zeroRateUnits = 0;     // units billed by area while 每坪月費 is 0
    int zeroPerUnitUnits = 0;  // units billed 每戶 while 每戶月費 is 0
    int items() const;
    qint64 total() const;
    int unitsLeftOut() const;
};

// Reads what the month's bills would be; writes nothing (except the billing tables of a
// database made earlier, added the first time).
Preview previewMonth(engine::Database& db, Month month);

struct Issued {
    int receipts = 0;
    int items = 0;        // every item written, those added to bills already there too
    int added = 0;        // items added to a bill of the month already there
    int billsAddedTo = 0;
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
// The bills carry `issueDay` as 開立日期 and `dueDay` as 繳費期限 (without one:
// defaultDueDate, never before the issue day).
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
