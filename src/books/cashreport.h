#pragma once
// 收款日報: the payments of one day by method and collector, with their total, signed when the
// cash is handed over. One model for the command line, the paper and the window.
//
// The day's money as it changed hands: a payment counts on the day billing::bookDays gives it
// (one entered after its month was over, on the day it was entered), and a payment of an
// earlier day taken back is a negative line on the day it was taken back.

#include "books/statement.h"

#include "engine/database.h"

#include <QDate>
#include <QString>
#include <vector>

namespace books {

struct CashLine {
    QString method, collector;
    int payments = 0;  // the payments received (hand-overs): one over several bills counts once
    qint64 amount = 0;  // taken back: negative
    bool takenBack = false;  // payments of earlier days handed back
    QString methodText() const { return takenBack ? method + kReversedSuffix : method; }
};

struct CashReportPayment {
    qint64 serial = 0;   // the bill; 0 for money kept as a unit's credit (預收款)
    int sequence = 0;
    QString method, collector, cheque;
    qint64 amount = 0;   // taken back: negative
    QString creditUnit;  // the unit whose credit it became
    qint64 handOver = 0; // the unit payment it is part of, or 0: a payment of its own
    bool takenBack = false;  // a payment of an earlier day taken back this day
};

struct CashReport {
    QDate day;
    std::vector<CashLine> lines;               // by method, then collector (Big5 order)
    std::vector<CashReportPayment> payments;   // the bills' payments in the order taken, then credit received
    int handOvers = 0;  // the payments as received: a unit payment's parts (bills, credit) count once
    qint64 total = 0;   // net of the takings back
};

CashReport cashReport(engine::Database& db, const QDate& day);

// The report as lines of text: method, collector, count (of payments received), amount; then
// the total.
QList<QStringList> cashReportTable(const CashReport& report);

}  // namespace books
