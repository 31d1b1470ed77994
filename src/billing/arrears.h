#pragma once
// The arrears list: per unit, what its open items owe on bills already due (the bill's due
// date J014 before the day reckoned for), by month, with the total. Plain rows, for the
// arrears window, dalou-admin and the printed notices alike; the counter and the bill paper
// count the same items through the same rule (billing::isOpen).

#include "billing/heading.h"
#include "billing/month.h"

#include "engine/database.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace billing {

struct MonthOwed {
    std::optional<Month> month;  // nothing for an item without a year and month
    qint64 amount = 0;
};

// One kind of item owed in a month (科目, K007), for a notice's breakdown.
struct ItemOwed {
    std::optional<Month> month;
    QString account;
    qint64 amount = 0;
};

struct ArrearsRow {
    QString unitNumber;  // the heading's 戶號, 棟別 and 所有權人, for the lists
    QString building;
    QString owner;
    QString unitKey;     // K015
    Heading heading;     // see HeadingReader: the unit's while it is there, else its bill's
    std::vector<MonthOwed> months;  // in month order
    std::vector<ItemOwed> items;    // by month, then kind in the order first met
    qint64 total = 0;
    // "115/01 2,850、115/02 2,850".
    QString monthsText() const;
};

struct Arrears {
    QDate asOf;
    std::vector<ArrearsRow> rows;  // by unit number (Big5 order), then key
    qint64 total = 0;
};

// Every open item of a bill due before `asOf` (today when not given), summed per unit and
// month. A bill whose due date cannot be read is due after the last day of its item's month;
// an item without a month either is always counted.
Arrears arrears(engine::Database& db, const QDate& asOf = QDate());

// What `arrears(db, asOf).total` says, without reading the units' headings or grouping rows:
// for a statement's one line.
qint64 arrearsTotal(engine::Database& db, const QDate& asOf = QDate());

// What each unit (its key) still owes on open items of months before `month`, by month, oldest
// first: the bills' 前期未繳. Items without a month are left out (nobody can say they are earlier).
QHash<QString, std::vector<MonthOwed>> owedBefore(engine::Database& db, Month month);

// The day an "as of" text names: a day (115/01/20, 115年1月20日) or a month (115/01, the
// month's last day), typed by a person (the calendar bounds its year); nothing for anything else.
std::optional<QDate> parseAsOf(const QString& text);

// The list as CSV lines of text (unit number, building, owner, months, total) with a title
// line and a closing totals line.
QList<QStringList> arrearsTable(const Arrears& list);

}  // namespace billing
