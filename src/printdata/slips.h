#pragma once
// Fills a bill's payment slip from the collection settings: the unit's virtual account and the
// store barcodes for what the bill asks. The settings and the units' numbers are read once per
// run (a unit without a number yet gets no account: billsRun gives the numbers first).

#include "billing/channels.h"
#include "printing/documents.h"

#include <QHash>

namespace engine { class Database; }

namespace printdata {

class Slips {
public:
    explicit Slips(engine::Database& db);
    // The slip of a bill of the unit with this key.
    void fill(printing::Bill& bill, const QString& unitKey) const;

private:
    billing::ChannelSettings settings_;
    QHash<QString, qint64> numbers_;
};

}  // namespace printdata
