#pragma once
// The papers of following up arrears, ready to draw: the demands (催告書) for the units owing
// two periods or more, and a unit's statement with interest (欠費明細表).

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

}  // namespace printdata
