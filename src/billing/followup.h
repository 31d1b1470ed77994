#pragma once
// Following up arrears as the law lets an office: the arrears list with how many periods each
// unit owes, the date of its last written demand (催告) and its credit, a unit owing two
// periods or more flagged; the demands for the flagged units, each recorded when printed with
// its deadline (the demand's date plus the setting demand-days); and the statement of a unit's
// open items with the interest on each to a day (欠費明細), for a claim in court.

#include "billing/arrears.h"
#include "billing/interest.h"

#include "engine/database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace billing {

// A unit owing this many periods (months) or more may be sent a demand.
constexpr int kDemandPeriods = 2;

struct FollowUpRow {
    ArrearsRow arrears;
    int periods = 0;      // months with something owed (items without a month count as one)
    QString lastDemand;   // the date of its last demand (ROC text), or empty
    // The credit counted against what it owes: what its next bills would use (the credit
    // held for its current owner; a former owner's waits for its refund), at most its total.
    qint64 credit = 0;
    bool flagged() const { return periods >= kDemandPeriods; }
    // What it owes once its credit is counted against it.
    qint64 net() const { return arrears.total - credit; }
};

struct FollowUp {
    QDate asOf;
    std::vector<FollowUpRow> rows;  // in the arrears list's order
    qint64 total = 0, credit = 0, net = 0;  // total - credit = net
    int flagged = 0;
};

// The arrears list as of a day, with periods, last demand and credit.
FollowUp followUp(engine::Database& db, const QDate& asOf);
// As CSV lines: the arrears list's columns (unit number, building, owner, months, total), then
// periods, the flag (★ for two periods or more), last demand, credit and what is owed net of
// credit; a title line and a totals line.
QList<QStringList> followUpTable(const FollowUp& list);

struct Demand {
    FollowUpRow row;
    QDate on, deadline;
};
// A demand for every flagged unit of the arrears as of `on`, due `demand-days` days later.
std::vector<Demand> demandsFor(engine::Database& db, const QDate& on);
// Records that the demands were sent (one row each), in one transaction.
void recordDemands(engine::Database& db, const std::vector<Demand>& demands, const QString& desk = QString());

struct DemandRecord {
    QString on, deadline;
    int periods = 0;
    qint64 amount = 0;
};
// The demands sent to a unit, first to last.
std::vector<DemandRecord> demandsOf(engine::Database& db, const QString& unitKey);

struct ClaimLine {
    qint64 serial = 0;     // the bill
    int number = 0;        // the item (K002)
    int year = 0, month = 0;
    QString account, description;
    QDate due;             // the bill's due date (J014), else its month's last day
    qint64 owed = 0;       // what it owes now (0: paid in full, after its due date)
    int days = 0;          // from the due date to the day interest runs to
    std::vector<OwedSpan> spans;  // what it owed day by day over those days
    qint64 interest = 0;   // half up, once, for this item
};

struct Claim {
    QString unitKey;
    QDate to;
    int rate = 0;  // hundredths of a percent a year, from the settings
    std::vector<ClaimLine> lines;  // oldest first
    qint64 owed = 0, interest = 0;
    qint64 total() const { return owed + interest; }
};
// Every open item of the unit's bills due before `to`, with the interest on each to that day
// at the setting interest-rate, followed day by day from the bills' standing payments; and
// every item paid in full after its due date that still carries interest (owed 0).
Claim claimOf(engine::Database& db, const QString& unitKey, const QDate& to);

// A claim line as it is shown, row by row (the statement, arrears --interest-to): the item
// with its due date and what it owed then; then, for each payment after the due date, a row
// "115年11月28日繳 1,000 元" with what it owed after it. Each row has the days that amount ran;
// the item's interest is on its last row. An item whose amount never changed is one row.
struct ClaimRow {
    bool item = true;   // the item's own row; false: a payment's
    QString text;       // the item's 科目, or the payment's words
    QString due;        // the item's due date (ROC text), on its own row
    qint64 owed = 0;
    int days = 0;
    bool last = false;  // the row that carries the interest
};
std::vector<ClaimRow> claimRows(const ClaimLine& line);

}  // namespace billing
