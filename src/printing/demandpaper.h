#pragma once
// Two papers of following up arrears, on half pages like the others:
// 催告書, the written demand to a unit owing two periods or more: the amount by month, the
// deadline, and the words the law gives an office (公寓大廈管理條例第二十一條) with what
// follows when the deadline passes; and 欠費明細表, the statement of every open item with its
// due date and the interest on it to a day, for a claim in court.

#include "printing/documents.h"

#include <QString>
#include <vector>

namespace printing {

class Sheet;

struct DemandLetter {
    UnitHeading heading;
    QString demandedOn;   // ROC date text
    QString deadline;     // ROC date text
    std::vector<MonthOwed> months;
    int periods = 0;
    qint64 total() const;
};

// A row of the statement: an item (serial, month, 科目, due date), or under it a payment made
// after the due date ("115年11月28日繳 1,000 元" in place of the 科目), each with what was owed
// from then and for how many days; the item's interest on its last row.
struct ClaimLine {
    qint64 serial = 0;
    calendar::Month month;
    QString account;
    QString dueOn;        // ROC date text
    qint64 owed = 0;
    int days = 0;
    qint64 interest = 0;
    bool item = true;     // false: a payment's row under its item
    bool last = true;     // the item's last row: what it owes now and its interest
};

struct ClaimStatement {
    UnitHeading heading;
    QString to;           // the day interest is reckoned to (ROC date text)
    QString rate;         // the yearly rate as a text: "10"、"5.5"
    std::vector<ClaimLine> lines;
    qint64 owed() const;
    qint64 interest() const;
};

// The paragraphs of the demand, in order (also what a test reads back from the PDF).
QStringList demandWording(const DemandLetter& letter);

int drawDemandLetter(Sheet& sheet, const DemandLetter& letter);
int drawClaimStatement(Sheet& sheet, const ClaimStatement& claim);

}  // namespace printing
