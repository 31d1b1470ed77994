/*
 * Works out who is behind, by how much, and what a claim for it comes to. followUp() joins the
 * arrears rows with each unit's last demand and held credit; followUpTable() lays that result out,
 * and demandsFor() picks its flagged rows. recordDemands() writes those to billing_demands, where
 * the next followUp() and demandsOf() find them. claimOf() takes another path, through the unit's
 * bills item by item, turning payments into spans of owed amounts that interest() sums and
 * claimRows() shows.
 */
#include "billing/followup.h"

#include "billing/billstate.h"
#include "billing/credit.h"
#include "billing/credit_rows.h"
#include "billing/interest.h"
#include "billing/month.h"
#include "billing/payments.h"
#include "billing/monthbills.h"
#include "billing/settings.h"
#include "billing/voids.h"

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
        // A unit new to the hash starts with row id 0, so its first row is taken at once. After
        // that the highest row id wins, whatever order the rows are read in: "last" means recorded
        // last, not the latest demanded_on.
        auto& l = last[r.text(unit)];
        if (r.rowId() > l.first)
            l = {r.rowId(), r.text(on)};
    }
    return last;
}

QDate lastDayOf(int year, int month) {
    const QDate first = Month{year, month}.firstDay();
    // For February: the first day plus a month is 1 March, less a day 28 or 29 February. An
    // invalid month gives a null date, which claimOf() takes as no due date.
    return first.isValid() ? first.addMonths(1).addDays(-1) : QDate();
}
}  // namespace

FollowUp followUp(engine::Database& db, const QDate& asOf) {
    db.upgradeSchema();
    FollowUp out;
    out.asOf = asOf.isValid() ? asOf : QDate::currentDate();
    const Arrears list = arrears(db, out.asOf);
    QHash<QString, CreditAccount> credit;
    for (CreditAccount& a : creditHeld(db))
        credit.insert(a.unitKey, std::move(a));
    const auto demands = lastDemands(db);
    for (const ArrearsRow& a : list.rows) {
        FollowUpRow row;
        row.arrears = a;
        // Only months with a positive amount count towards the flag, so a month listed at 0 does
        // not make a unit liable to a demand.
        row.periods = int(std::count_if(a.months.begin(), a.months.end(), [](const MonthOwed& m) { return m.amount > 0; }));
        row.lastDemand = demands.value(a.unitKey).second;
        // Only what the unit's next bills would take: the credit of its current owner (as
        // the month's bills settle it), and no more than it owes.
        if (const auto held = credit.constFind(a.unitKey); held != credit.constEnd())
            row.credit = std::min(a.total, held->balanceOf(currentOwner(db, a.unitKey)));
        // The credit was capped unit by unit, so one unit's surplus does not lower another's debt:
        // 3,000 owed with 5,000 held, and 2,000 owed with none, give total 5,000, credit 3,000 and
        // net 2,000.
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
    // Five cells here as well, to keep the columns aligned; periods and last demand have no total,
    // and the flag column counts the flagged units.
    lines.back() << QString() << QStringLiteral("%1 戶").arg(list.flagged) << QString() << QString::number(list.credit)
                 << QString::number(list.net);
    return lines;
}

std::vector<Demand> demandsFor(engine::Database& db, const QDate& on) {
    // Calendar days: with a setting of 10, a demand dated 1 March has the deadline 11 March.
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
    // Taken once, so that all rows of one batch carry the same time and desk.
    const QString at = creditrows::now(), by = creditrows::deskOr(desk);
    // The amount kept is the whole arrears total, before any credit is counted against it.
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
    // By row id, the same order lastDemands() goes by, so the last entry here is the demand
    // followUp() shows.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DemandRecord> out;
    for (auto& [id, d] : rows)
        out.push_back(std::move(d));
    return out;
}

namespace {

// The standing payments on each item of the bill, by item row id.
QHash<qint64, std::vector<ItemPayment>> itemPayments(engine::Database& db, const BillState& bill) {
    QHash<qint64, std::vector<ItemPayment>> out;
    // Nothing received on it: no payments to read.
    if (std::none_of(bill.items.begin(), bill.items.end(), [](const BillItemState& i) { return i.paid > 0; }))
        return out;
    for (const PaymentRecord& p : paymentsOf(db, bill.serial)) {
        if (p.takenBack)
            continue;
        // A date that cannot be read becomes a null one; owedSpans() drops such a payment, so it
        // adds no late days.
        const QDate on = parseRocDate(p.paidOn).value_or(QDate());
        for (const Settled& s : p.items)
            out[s.item].push_back({on, s.amount});
    }
    return out;
}

}  // namespace

Claim claimOf(engine::Database& db, const QString& unitKey, const QDate& to) {
    db.upgradeSchema();
    Claim c;
    c.unitKey = unitKey;
    c.to = to;
    c.rate = readSettings(db).interestRate;
    for (const BillState& bill : billsOfUnit(db, unitKey)) {
        if (bill.voided)
            continue;
        const std::optional<QDate> stated = parseRocDate(bill.dueOn);
        QHash<qint64, std::vector<ItemPayment>> paid;
        // The bill's payments are read at most once, and only when an item gets as far as needing
        // them. The flag is separate because an empty hash is also a valid result.
        bool paidRead = false;
        for (const BillItemState& item : bill.items) {
            // A voided item (廢) owes nothing, and never did.
            if (item.mark.trimmed() == kVoidMark)
                continue;
            ClaimLine line;
            line.due = stated ? *stated : lastDayOf(item.year, item.month);
            // A bill not yet due is not claimed; one without any date is.
            if (line.due.isValid() && line.due >= to)
                continue;
            // Nothing ever received on it and nothing owed, or settled by its due date: nothing
            // to claim (and no payments to read).
            if (!item.open() && item.paid == 0)
                continue;
            if (const auto settled = parseRocDate(item.settledOn); !item.open() && settled && line.due.isValid() && *settled <= line.due)
                continue;
            if (!paidRead) {
                paid = itemPayments(db, bill);
                paidRead = true;
            }
            // The spans are rebuilt backwards from what is owed now. An item owing 2,000 after a
            // late payment of 1,000 ran at 3,000 first: 30 days of that and 60 days at 2,000 make
            // 210,000 amount-days, which at a rate of 500 (5% a year) is 28.77, so 29. There is at
            // least one span, as the back() calls below need.
            line.spans = owedSpans(item.owed(), paid.value(item.row), line.due, to);
            line.interest = interest(line.spans, c.rate);
            // Paid in full: listed only for the interest its late days carry.
            if (!item.open() && line.interest == 0 && line.spans.back().amount == 0)
                continue;
            line.serial = bill.serial;
            line.number = item.number;
            line.year = item.year;
            line.month = item.month;
            line.account = item.account;
            line.description = item.description;
            // What was owed at the end of `to`. A payment dated later is not taken off in the last
            // span, so this can be more than item.owed(), even for an item since paid in full.
            line.owed = line.spans.back().amount;
            line.days = interestDays(line.due, to);
            c.owed += line.owed;
            c.interest += line.interest;
            c.lines.push_back(std::move(line));
        }
    }
    // Ordered by the item's own month, not by due date; serial and number then keep the items of
    // one bill together within a month.
    std::stable_sort(c.lines.begin(), c.lines.end(), [](const ClaimLine& a, const ClaimLine& b) {
        return std::tie(a.year, a.month, a.serial, a.number) < std::tie(b.year, b.month, b.serial, b.number);
    });
    return c;
}

std::vector<ClaimRow> claimRows(const ClaimLine& line) {
    std::vector<ClaimRow> rows;
    if (line.spans.size() <= 1) {
        rows.push_back({true, line.account, line.due.isValid() ? rocDateText(line.due) : QString(), line.owed, line.days, true});
        return rows;
    }
    // The first span is the item's own row, each later one a payment's: 3,000 for 30 days, then
    // the 1,000 paid with 2,000 for 60 days.
    for (const OwedSpan& s : line.spans) {
        if (rows.empty())
            rows.push_back({true, line.account, line.due.isValid() ? rocDateText(line.due) : QString(), s.amount, s.days, false});
        else
            rows.push_back({false, QStringLiteral("%1繳 %2 元").arg(rocDateText(s.from), dollars(s.paid)), QString(), s.amount,
                            s.days, false});
    }
    rows.back().last = true;
    return rows;
}

}  // namespace billing
