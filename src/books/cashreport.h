#pragma once
// 收款日報: the payments of one day by method and collector, with their total, signed when the
// cash is handed over. One model for the command line, the paper and the window.

#include "engine/database.h"

#include <QDate>
#include <QString>
#include <vector>

namespace books {

struct CashLine {
    QString method, collector;
    int payments = 0;  // the payments received (hand-overs): one over several bills counts once
    qint64 amount = 0;
};

struct CashReportPayment {
    qint64 serial = 0;   // the bill; 0 for money kept as a unit's credit (預收款)
    int sequence = 0;
    QString method, collector, cheque;
    qint64 amount = 0;
    QString creditUnit;  // the unit whose credit it became
    qint64 handOver = 0; // the unit payment it is part of, or 0: a payment of its own
};

struct CashReport {
    QDate day;
    std::vector<CashLine> lines;               // by method, then collector (Big5 order)
    std::vector<CashReportPayment> payments;   // the bills' payments in the order taken, then credit received
    int handOvers = 0;  // the payments as received: a unit payment's parts (bills, credit) count once
    qint64 total = 0;
};

CashReport cashReport(engine::Database& db, const QDate& day);

// The report as lines of text: method, collector, count (of payments received), amount; then
// the total.
QList<QStringList> cashReportTable(const CashReport& report);

}  // namespace books
