#include "books/cashreport.h"

#include "billing/credit_bills.h"
#include "billing/takings.h"
#include "billing/unitpay.h"

#include "engine/cp950.h"

#include <QSet>
#include <algorithm>

namespace books {

CashReport cashReport(engine::Database& db, const QDate& day) {
    CashReport r;
    r.day = day;
    std::vector<CashReportPayment> taken;
    // The money as it changed hands that day: payments counted on the day, and payments of
    // earlier days taken back on it (handed back: negative).
    for (const billing::DayPayment& d : billing::paymentsHandedOn(db, day)) {
        const billing::PaymentRecord& p = d.payment;
        if (p.method != billing::kCreditMethod)  // settled from credit: no money that day
            taken.push_back({p.serial, p.sequence, p.method, p.collector, p.cheque, d.takenBack ? -p.amount : p.amount,
                             QString(), billing::unitPaymentIdOf(db, p.id), d.takenBack});
    }
    // Money taken beyond what a unit's bills owed is in the cash too (kept as its credit).
    for (const billing::CreditReceived& c : billing::creditReceivedOn(db, day))
        taken.push_back({0, 0, c.method, c.collector, QString(), c.takenBack ? -c.amount : c.amount, c.unitKey, c.operation,
                         c.takenBack});
    // A payment on a unit is one hand-over, whatever bills and credit it went to; so is its
    // taking back, on lines of its own.
    QSet<qint64> counted;  // unit payments already counted (taken back: negative)
    for (const CashReportPayment& p : taken) {
        const qint64 key = p.takenBack ? -p.handOver : p.handOver;
        const bool first = p.handOver == 0 || !counted.contains(key);
        if (p.handOver != 0)
            counted.insert(key);
        r.payments.push_back(p);
        auto line = std::find_if(r.lines.begin(), r.lines.end(), [&](const CashLine& l) {
            return l.method == p.method && l.collector == p.collector && l.takenBack == p.takenBack;
        });
        if (line == r.lines.end()) {
            r.lines.push_back({p.method, p.collector, 0, 0, p.takenBack});
            line = r.lines.end() - 1;
        }
        if (first) {
            ++line->payments;
            if (!p.takenBack)
                ++r.handOvers;
        }
        line->amount += p.amount;
        r.total += p.amount;
    }
    std::sort(r.lines.begin(), r.lines.end(), [](const CashLine& a, const CashLine& b) {
        if (a.takenBack != b.takenBack)
            return b.takenBack;  // the takings back after the payments received
        const int m = engine::cp950::compare(a.method, b.method);
        return m != 0 ? m < 0 : engine::cp950::compare(a.collector, b.collector) < 0;
    });
    return r;
}

QList<QStringList> cashReportTable(const CashReport& report) {
    QList<QStringList> out;
    out << QStringList{QStringLiteral("繳款方式"), QStringLiteral("收款人"), QStringLiteral("筆數"), QStringLiteral("金額")};
    for (const CashLine& l : report.lines)
        out << QStringList{l.methodText(), l.collector, QString::number(l.payments), QString::number(l.amount)};
    out << QStringList{QStringLiteral("合計"), QString(), QString::number(report.handOvers), QString::number(report.total)};
    return out;
}

}  // namespace books
