#pragma once
// The arrears list: the units with outstanding items (未收金額 K013 above 0 and 沖 K014 empty),
// up to a chosen month, with the months owed and the total. Plain rows, for the arrears window,
// dalou-admin and printed notices alike.

#include "billing/month.h"

#include "engine/database.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace billing {

struct MonthOwed {
    std::optional<Month> month;  // nothing for an item without a year and month
    qint64 amount = 0;
};

struct ArrearsRow {
    QString unitNumber;  // A005 (empty for items of a key no unit has)
    QString building;    // A003
    QString owner;       // B002
    QString unitKey;     // K015
    std::vector<MonthOwed> months;  // in month order
    qint64 total = 0;
    // "115/01 2,850、115/02 2,850".
    QString monthsText() const;
};

struct Arrears {
    std::vector<ArrearsRow> rows;  // by unit number (Big5 order), then key
    qint64 total = 0;
};

// Every outstanding item whose month is `asOf` or earlier (all of them without asOf), summed
// per unit and month.
Arrears arrears(engine::Database& db, std::optional<Month> asOf = std::nullopt);

// The list as CSV lines of text (unit number, building, owner, months, total) with a title
// line and a closing totals line.
QList<QStringList> arrearsTable(const Arrears& list);

}  // namespace billing
