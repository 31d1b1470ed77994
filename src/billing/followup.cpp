#include "billing/followup.h"

#include "billing/billstate.h"
#include "billing/credit.h"
#include "billing/credit_rows.h"
#include "billing/interest.h"
#include "billing/month.h"
#include "billing/monthbills.h"
#include "billing/settings.h"

#include "engine/tableread.h"

#include <QHash>
#include <algorithm>
#include <tuple>

namespace billing {
namespace {

// The last demand of every unit that had one: unit key -> (row id, date).
QHash<QString, std::pair<qint64, QString>> lastDemands(engine::Database& db) {
    QHash<QString, std::pair<qint64, QString>> last;
    engine::TableRead r(db, "billing_demands");
    const int unit = r.column("unit"), on = r.column("demanded_on");
    while (r.next()) {
        auto& l = last[r.text(unit)];
        if (r.rowId() > l.first)
            l = {r.rowId(), r.text(on)};
    }
    return last;
}

QDate lastDayOf(int year, int month) {
    const QDate first = Month{year, month}.firstDay();
    return first.isValid() ? first.addMonths(1).addDays(-1) : QDate();
}

QString dueOnOf(engine::Database& db, qint64 serial) {
    engine::TableRead r(db, "house10", {"J001", qlonglong(serial)});
    return r.next() ? r.text(r.column("J014")) : QString();
}

}  // namespace

FollowUp followUp(engine::Database& db, const QDate& asOf) {
    db.upgradeSchema();
    FollowUp out;
    out.asOf = asOf.isValid() ? asOf : QDate::currentDate();
    const Arrears list = arrears(db, out.asOf);
    QHash<QString, qint64> credit;
    for (const CreditAccount& a : creditHeld(db))
        credit.insert(a.unitKey, a.balance());
    const auto demands = lastDemands(db);
    for (const ArrearsRow& a : list.rows) {
        FollowUpRow row;
        row.arrears = a;
        row.periods = int(std::count_if(a.months.begin(), a.months.end(), [](const MonthOwed& m) { return m.amount > 0; }));
        row.lastDemand = demands.value(a.unitKey).second;
        row.credit = credit.value(a.unitKey);
        out.total += a.total;
        out.credit += row.credit;
        out.net += row.net();
        out.flagged += row.flagged() ? 1 : 0;
        out.rows.push_back(std::move(row));
    }
    return out;
}

QList<QStringList> followUpTable(const FollowUp& list) {
    // The arrears list's own columns first, then the follow-up's.
    Arrears plain;
    plain.total = list.total;
    for (const FollowUpRow& r : list.rows)
        plain.rows.push_back(r.arrears);
    QList<QStringList> lines = arrearsTable(plain);
    lines[0] << QStringLiteral("欠繳期數") << QStringLiteral("二期以上") << QStringLiteral("最近催告") << QStringLiteral("預收款")
             << QStringLiteral("淨欠金額");
    for (size_t i = 0; i < list.rows.size(); ++i) {
        const FollowUpRow& r = list.rows[i];
        lines[qsizetype(i) + 1] << QString::number(r.periods) << (r.flagged() ? QStringLiteral("★") : QString()) << r.lastDemand
                                << QString::number(r.credit) << QString::number(r.net());
    }
    lines.back() << QString() << QStringLiteral("%1 戶").arg(list.flagged) << QString() << QString::number(list.credit)
                 << QString::number(list.net);
    return lines;
}

std::vector<Demand> demandsFor(engine::Database& db, const QDate& on) {
    const int days = readSettings(db).demandDays;
    std::vector<Demand> out;
    for (FollowUpRow& row : followUp(db, on).rows)
        if (row.flagged())
            out.push_back({std::move(row), on, on.addDays(days)});
    return out;
}

void recordDemands(engine::Database& db, const std::vector<Demand>& demands, const QString& desk) {
    db.upgradeSchema();
    engine::Transaction tx(db);
    const QString at = creditrows::now(), by = creditrows::deskOr(desk);
    for (const Demand& d : demands)
        creditrows::insert(db, "billing_demands",
                           {{"unit", d.row.arrears.unitKey}, {"demanded_on", rocDateText(d.on)},
                            {"deadline", rocDateText(d.deadline)}, {"periods", QString::number(d.row.periods)},
                            {"amount", QString::number(d.row.arrears.total)}, {"owner", d.row.arrears.owner},
                            {"printed_at", at}, {"desk", by}});
    tx.commit();
}

std::vector<DemandRecord> demandsOf(engine::Database& db, const QString& unitKey) {
    db.upgradeSchema();
    std::vector<std::pair<qint64, DemandRecord>> rows;
    engine::TableRead r(db, "billing_demands", {"unit", unitKey});
    while (r.next())
        rows.push_back({r.rowId(), {r.text(r.column("demanded_on")), r.text(r.column("deadline")),
                                    int(r.integer(r.column("periods"))), r.integer(r.column("amount"))}});
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DemandRecord> out;
    for (auto& [id, d] : rows)
        out.push_back(std::move(d));
    return out;
}

Claim claimOf(engine::Database& db, const QString& unitKey, const QDate& to) {
    db.upgradeSchema();
    Claim c;
    c.unitKey = unitKey;
    c.to = to;
    c.rate = readSettings(db).interestRate;
    for (const BillState& bill : openBills(db, unitKey)) {
        const std::optional<QDate> stated = parseRocDate(dueOnOf(db, bill.serial));
        for (const BillItemState& item : bill.items) {
            if (!item.open())
                continue;
            ClaimLine line;
            line.serial = bill.serial;
            line.number = item.number;
            line.year = item.year;
            line.month = item.month;
            line.account = item.account;
            line.description = item.description;
            line.due = stated ? *stated : lastDayOf(item.year, item.month);
            // A bill not yet due is not claimed; one without any date is.
            if (line.due.isValid() && line.due >= to)
                continue;
            line.owed = item.outstanding;
            line.days = interestDays(line.due, to);
            line.interest = interest(line.owed, line.due, to, c.rate);
            c.owed += line.owed;
            c.interest += line.interest;
            c.lines.push_back(std::move(line));
        }
    }
    std::stable_sort(c.lines.begin(), c.lines.end(), [](const ClaimLine& a, const ClaimLine& b) {
        return std::tie(a.year, a.month, a.serial, a.number) < std::tie(b.year, b.month, b.serial, b.number);
    });
    return c;
}

}  // namespace billing
