#pragma once
// The papers of a unit's money beyond one bill, ready to draw: the demands (催告書) for the
// units owing two periods or more, a unit's statement with interest (欠費明細表), and the
// receipt of a payment taken on a unit over several bills.

#include "billing/followup.h"
#include "printdata/paperruns.h"

#include <QDate>

namespace engine { class Database; }

namespace printdata {

// The demands dated `on`, one for each flagged unit, and the run that draws them. The caller
// records them (billing::recordDemands) once they are printed. An engine::Error when no unit
// owes two periods or more.
struct DemandRun {
    std::vector<billing::Demand> demands;
    PaperRun run;
};
DemandRun demandRun(engine::Database& db, const QDate& on);

// The statement of a unit's open items with interest to `to`. An engine::Error when it owes
// nothing due before that day.
PaperRun claimRun(engine::Database& db, const QString& unitKey, const QDate& to);

// The receipt of the unit's last standing payment taken on it (整戶收款), listing every bill
// it settled. An engine::Error when the unit has none.
PaperRun unitReceiptRun(engine::Database& db, const QString& unitKey);

}  // namespace printdata
