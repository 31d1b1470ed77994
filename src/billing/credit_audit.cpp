/*
 * Checks the stored credit movements against each other and against the payments they belong to,
 * and gathers a line for each finding instead of stopping at the first. It loads the three tables
 * first, then goes through the movements in row id order, adding up what is drawn from each lot.
 * The lots, the unit payments and the overall sum are compared last, since they need those sums
 * complete.
 */
#include "billing/credit_audit.h"

#include "billing/credit.h"
#include "billing/monthbills.h"

#include "engine/tableread.h"

#include <QHash>
#include <QSet>

namespace billing {
namespace {

// A movement with its unit, which CreditMove does not carry; the audit needs it to see a draw on
// another unit's lot.
struct Row {
    QString unit;
    CreditMove move;
};

}  // namespace

QStringList auditCredit(engine::Database& db) {
    db.upgradeSchema();
    QStringList out;
    QHash<qint64, Row> rows;
    // A QHash has no order of its own, so the ids are kept here and sorted to report findings by
    // row id.
    std::vector<qint64> order;
    {
        engine::TableRead r(db, "billing_credit");
        while (r.next()) {
            Row row;
            row.unit = r.text(r.column("unit"));
            row.move.id = r.rowId();
            row.move.owner = r.text(r.column("owner"));
            row.move.kind = r.text(r.column("kind"));
            row.move.amount = r.integer(r.column("amount"));
            row.move.lot = r.integer(r.column("lot"));
            row.move.payment = r.integer(r.column("payment"));
            row.move.operation = r.integer(r.column("operation"));
            row.move.undone = !r.text(r.column("undone_at")).isEmpty();
            rows.insert(row.move.id, row);
            order.push_back(row.move.id);
        }
    }
    QSet<qint64> paymentsTakenBack, operationsTakenBack;
    QHash<qint64, qint64> creditedBy;  // standing unit payment -> what it says it kept
    {
        engine::TableRead r(db, "billing_payments");
        while (r.next())
            if (!r.text(r.column("undone_at")).isEmpty())
                paymentsTakenBack.insert(r.rowId());
    }
    {
        engine::TableRead r(db, "billing_unit_payments");
        while (r.next()) {
            // A unit payment taken back is left out of creditedBy, as its lots should be marked
            // too and no longer add up to what it kept.
            if (!r.text(r.column("undone_at")).isEmpty())
                operationsTakenBack.insert(r.rowId());
            else if (r.text(r.column("kind")) == QStringLiteral("收款"))
                creditedBy.insert(r.rowId(), r.integer(r.column("credited")));
        }
    }
    std::sort(order.begin(), order.end());
    QHash<qint64, qint64> drawn;       // lot -> standing draws
    QHash<qint64, qint64> lotsOf;      // unit payment -> its standing 預收 lots
    qint64 in = 0, out_ = 0, balance = 0;
    const auto name = [](const Row& r) { return QStringLiteral("預收款第 %1 筆（戶 %2）").arg(r.move.id).arg(r.unit); };
    for (qint64 id : order) {
        const Row& r = rows[id];
        const CreditMove& m = r.move;
        if (m.amount <= 0)
            out << QStringLiteral("%1的金額 %2 不大於 0").arg(name(r)).arg(m.amount);
        const bool lotKind = m.kind == kCreditIn || m.kind == kCreditMovedIn;
        const bool drawKind = m.kind == kCreditUsed || m.kind == kCreditRefunded || m.kind == kCreditMoved;
        if (!lotKind && !drawKind)
            out << QStringLiteral("%1的類別「%2」不是預收、移入、扣抵、退款或移轉").arg(name(r), m.kind);
        else if (lotKind != m.isLot())
            out << QStringLiteral("%1是%2，卻%3").arg(name(r), m.kind, m.isLot() ? QStringLiteral("沒有指出扣自哪一筆預收款")
                                                                             : QStringLiteral("指向另一筆預收款"));
        // Amount and kind are checked above even for a movement taken back; the sums and links
        // below concern standing ones.
        if (m.undone)
            continue;
        if (m.payment != 0 && paymentsTakenBack.contains(m.payment))
            out << QStringLiteral("%1屬於已取消的收款，卻沒有一併取消").arg(name(r));
        if (m.operation != 0 && operationsTakenBack.contains(m.operation))
            out << QStringLiteral("%1屬於已取消的整戶收款、退款或移轉，卻沒有一併取消").arg(name(r));
        // Unlike CreditAccount::in, this sum includes 移入 lots, and out_ includes 移轉 draws. 1000
        // received and then moved gives in 2000, out_ 1000 and balance 1000.
        if (m.isLot()) {
            in += m.amount;
            // 移入 lots carry an operation as well, but that is the move's row, not a 收款 that kept
            // credit.
            if (m.kind == kCreditIn && m.operation != 0)
                lotsOf[m.operation] += m.amount;
            continue;
        }
        // Added before the lot is looked up, so a draw with a bad lot still counts as going out
        // but is missing from `drawn`.
        out_ += m.amount;
        const auto lot = rows.constFind(m.lot);
        if (lot == rows.constEnd() || !lot->move.isLot())
            out << QStringLiteral("%1扣自不存在的預收款第 %2 筆").arg(name(r)).arg(m.lot);
        else if (lot->unit != r.unit)
            out << QStringLiteral("%1扣自另一戶（%2）的預收款").arg(name(r), lot->unit);
        else if (lot->move.undone)
            out << QStringLiteral("%1扣自已取消的預收款第 %2 筆").arg(name(r)).arg(m.lot);
        else
            drawn[m.lot] += m.amount;
    }
    for (qint64 id : order) {
        const Row& r = rows[id];
        if (!r.move.isLot() || r.move.undone)
            continue;
        const qint64 used = drawn.value(id);
        // An overdrawn lot has to be reported here, because the final sum does not show it: 500
        // with 700 drawn leaves -200, and 500 = 700 - 200.
        if (used > r.move.amount)
            out << QStringLiteral("%1只有 %2 元，卻被扣用 %3 元").arg(name(r), dollars(r.move.amount), dollars(used));
        balance += r.move.amount - used;
    }
    // A missing entry reads as 0, so a payment that kept nothing and has no lots passes. These
    // findings come in no fixed order.
    for (auto it = creditedBy.constBegin(); it != creditedBy.constEnd(); ++it)
        if (lotsOf.value(it.key()) != it.value())
            out << QStringLiteral("整戶收款第 %1 筆記載轉預收款 %2 元，預收款卻是 %3 元")
                       .arg(it.key()).arg(dollars(it.value()), dollars(lotsOf.value(it.key())));
    // This fails when a draw was not charged to a lot: 1000 in and 300 drawn from a missing lot
    // gives 300 + 1000, not 1000. Such a draw is thus reported twice, by itself and in this sum.
    if (in != out_ + balance)
        out << QStringLiteral("預收款收入 %1 元不等於扣抵、退款、移轉 %2 元加餘額 %3 元")
                   .arg(dollars(in), dollars(out_), dollars(balance));
    return out;
}

}  // namespace billing
