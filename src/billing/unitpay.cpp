/*
 * Takes one sum from a unit, spreads it over bills in the order given, keeps any rest as credit,
 * and can take the whole back. payUnit and payBillKeepingCredit open the transaction and leave the
 * work to take, which writes the operation row, then a bill payment and a link row for each bill
 * it reaches, then the credit lot. The link rows are what the readers and both undo paths follow
 * from a bill payment to its operation or back. Undoing goes from the newest operation and, within
 * it, from the last bill.
 */
#include "billing/unitpay.h"

#include "billing/credit_rows.h"
#include "billing/month.h"
#include "billing/monthbills.h"

#include "engine/cp950.h"
#include "engine/error.h"
#include "engine/tableread.h"

#include <algorithm>
#include <limits>

namespace billing {
namespace {

const QString kInputCaption = QStringLiteral("輸入錯誤");
const QString kTaken = QStringLiteral("收款");

qint64 amountOf(const Payment& p) {
    bool ok = false;
    const qint64 amount = p.amount.trimmed().toLongLong(&ok);
    if (!ok)
        engine::refuse(QStringLiteral("收款金額請寫整數（元）"), kInputCaption, QStringLiteral("amount"));
    if (amount <= 0)
        engine::refuse(QStringLiteral("收款金額必須大於 0"), kInputCaption, QStringLiteral("amount"));
    // The largest sum taken is 2,147,483,647, although the variable could hold more.
    if (amount > std::numeric_limits<qint32>::max())
        engine::refuse(QStringLiteral("收款金額太大"), kInputCaption, QStringLiteral("amount"));
    return amount;
}

// The row id of the bill's payment with this sequence number.
qint64 paymentId(engine::Database& db, qint64 serial, int sequence) {
    // pay reports only the sequence number within the bill, while the link row needs the payment's
    // row id.
    for (const PaymentRecord& p : paymentsOf(db, serial))
        if (p.sequence == sequence)
            return p.id;
    throw engine::Error(QStringLiteral("單據 %1 的第 %2 次收款找不到").arg(serial).arg(sequence));
}

// Settles `bills` in their order with `payment`, the rest as credit; inside a transaction.
UnitPaymentTaken take(engine::Database& db, const QString& unitKey, const std::vector<BillState>& bills,
                      const Payment& payment, bool toCredit) {
    const qint64 amount = amountOf(payment);
    const qint64 owed = outstandingOf(bills);
    // toCredit is the caller's consent to keep a surplus; without it, a sum above what is owed is
    // refused before anything is written.
    if (amount > owed && !toCredit) {
        if (owed == 0)
            engine::refuse(QStringLiteral("沒有未收金額：%1 元只能收為預收款").arg(dollars(amount)), kInputCaption,
                           QStringLiteral("amount"));
        engine::refuse(QStringLiteral("收款金額超過未收金額：多收 %1 元").arg(dollars(amount - owed)), kInputCaption,
                       QStringLiteral("amount"));
    }
    if (amount > owed)
        checkPaymentFields(payment);  // the bill payments check them; the credit part needs them too
    const QString owner = currentOwner(db, unitKey);
    const QString on = rocDateText(payment.date);
    UnitPaymentTaken out;
    out.amount = amount;
    out.credited = std::max<qint64>(0, amount - owed);
    // Written before the bill payments because its row id goes into every link row and into the
    // credit lot. Cheque number and account are kept only when the method is a cheque, so
    // leftovers typed for another method are dropped.
    out.operation = creditrows::insert(
        db, "billing_unit_payments",
        {{"unit", unitKey}, {"owner", engine::cp950::truncate(owner, 20)}, {"kind", kTaken},
         {"amount", QString::number(amount)}, {"credited", QString::number(out.credited)}, {"paid_on", on},
         {"paid_at", creditrows::now()}, {"method", payment.method.trimmed()}, {"collector", payment.collector.trimmed()},
         {"cheque", payment.method.trimmed() == kCheque ? payment.cheque.trimmed() : QString()},
         {"account", payment.method.trimmed() == kCheque ? payment.account.trimmed() : QString()},
         {"desk", creditrows::deskOr(payment.desk)}});
    // With bills owing 1,200 and 800, a payment of 2,500 pays both and leaves 500 for the lot. A
    // payment of 1,500 pays 1,200 and then 300, and no credit arises.
    qint64 left = amount;
    for (const BillState& bill : bills) {
        if (left == 0)
            break;
        const qint64 part = std::min(left, bill.outstanding());
        // A bill with nothing due is passed over, so no payment of zero is made.
        if (part <= 0)
            continue;
        // Each part carries the date, method, collector and cheque of the whole; only the amount
        // differs.
        Payment p = payment;
        p.amount = QString::number(part);
        UnitPaymentTaken::Part done{bill.serial, pay(db, bill.serial, p, &bill)};
        creditrows::insert(db, "billing_unit_payment_bills",
                           {{"unit", unitKey}, {"operation", QString::number(out.operation)},
                            {"payment", QString::number(paymentId(db, bill.serial, done.taken.sequence))},
                            {"serial", QString::number(bill.serial)}});
        // Covers just the bills the money reached, as the loop ends before the later ones.
        out.outstanding += done.taken.outstanding;
        out.bills.push_back(std::move(done));
        left -= part;
    }
    if (left > 0)
        addCreditLot(db, unitKey, owner, kCreditIn, left, {on, payment.desk, 0, out.operation, 0, QString()});
    // Read after the lot is added, so the balance includes it.
    out.creditBalance = creditOf(db, unitKey).balance();
    return out;
}

// Fills everything but the bills, which readParts adds from the link rows.
UnitOperation readOperation(const engine::TableRead& r) {
    UnitOperation o;
    o.id = r.rowId();
    o.kind = r.text(r.column("kind"));
    o.owner = r.text(r.column("owner"));
    o.amount = r.integer(r.column("amount"));
    o.credited = r.integer(r.column("credited"));
    o.on = r.text(r.column("paid_on"));
    o.at = r.text(r.column("paid_at"));
    o.method = r.text(r.column("method"));
    o.collector = r.text(r.column("collector"));
    o.cheque = r.text(r.column("cheque"));
    o.account = r.text(r.column("account"));
    o.desk = r.text(r.column("desk"));
    o.reason = r.text(r.column("reason"));
    o.undone = !r.text(r.column("undone_at")).isEmpty();
    return o;
}

void readParts(engine::Database& db, UnitOperation& o) {
    engine::TableRead r(db, "billing_unit_payment_bills", {"operation", qlonglong(o.id)});
    std::vector<std::pair<qint64, std::pair<qint64, qint64>>> rows;
    while (r.next())
        rows.push_back({r.rowId(), {r.integer(r.column("serial")), r.integer(r.column("payment"))}});
    // Row ids give the order in which take settled the bills, and unpayUnit walks that order
    // backwards. Each part is the bill's serial, then the payment's row id.
    std::sort(rows.begin(), rows.end());
    for (const auto& [row, part] : rows)
        o.bills.push_back(part);
}

}  // namespace

qint64 unitOutstanding(engine::Database& db, const QString& unitKey) { return outstandingOf(openBills(db, unitKey)); }

UnitPaymentTaken payUnit(engine::Database& db, const QString& unitKey, const Payment& payment, bool toCredit) {
    db.upgradeSchema();
    if (unitKey.trimmed().isEmpty())
        engine::refuse(QStringLiteral("請選擇住戶"), kInputCaption, QStringLiteral("unit"));
    // The open bills are read inside the transaction, together with the writes that depend on
    // them.
    engine::Transaction tx(db);
    const UnitPaymentTaken out = take(db, unitKey, openBills(db, unitKey), payment, toCredit);
    tx.commit();
    return out;
}

UnitPaymentTaken payBillKeepingCredit(engine::Database& db, qint64 serial, const Payment& payment, const BillState* seen) {
    db.upgradeSchema();
    engine::Transaction tx(db);
    const BillState bill = seen ? *seen : readBill(db, serial);
    // take is called with toCredit on, so without this a bill with nothing due would turn the
    // whole sum into credit.
    if (bill.outstanding() <= 0)
        engine::refuse(QStringLiteral("單據 %1 沒有未收金額").arg(serial), kInputCaption, QStringLiteral("amount"));
    const UnitPaymentTaken out = take(db, bill.unitKey, {bill}, payment, true);
    tx.commit();
    return out;
}

// Includes operations taken back, marked undone, in ascending row id; unpayUnit relies on that
// order to find the last one.
std::vector<UnitOperation> unitOperations(engine::Database& db, const QString& unitKey) {
    db.upgradeSchema();
    std::vector<UnitOperation> out;
    {
        engine::TableRead r(db, "billing_unit_payments", {"unit", unitKey});
        while (r.next())
            out.push_back(readOperation(r));
    }
    std::sort(out.begin(), out.end(), [](const UnitOperation& a, const UnitOperation& b) { return a.id < b.id; });
    for (UnitOperation& o : out)
        readParts(db, o);
    return out;
}

// Gives 0 when the payment was not made as part of an operation.
qint64 unitPaymentIdOf(engine::Database& db, qint64 paymentId) {
    engine::TableRead links(db, "billing_unit_payment_bills", {"payment", qlonglong(paymentId)});
    return links.next() ? links.integer(links.column("operation")) : 0;
}

std::optional<UnitOperation> unitPaymentOf(engine::Database& db, qint64 paymentId) {
    engine::TableRead links(db, "billing_unit_payment_bills", {"payment", qlonglong(paymentId)});
    if (!links.next())
        return std::nullopt;
    // The link row names the unit as well, so the operation is picked from that unit's list,
    // complete with its bills.
    const qint64 operation = links.integer(links.column("operation"));
    for (UnitOperation& o : unitOperations(db, links.text(links.column("unit"))))
        if (o.id == operation)
            return std::move(o);
    return std::nullopt;
}

UnitTakenBack unpayUnit(engine::Database& db, const QString& unitKey, qint64 operation, const QString& desk) {
    db.upgradeSchema();
    engine::Transaction tx(db);
    const auto all = unitOperations(db, unitKey);
    // Only the newest standing operation can be taken back. An operation of 0 means whichever that
    // is; any other id must match it, so a caller holding an outdated list is stopped.
    const auto last = std::find_if(all.rbegin(), all.rend(), [](const UnitOperation& o) { return !o.undone; });
    if (last == all.rend())
        engine::refuse(QStringLiteral("這戶沒有可以取消的整戶收款、退款或移轉"), QStringLiteral("取消收款"));
    if (operation != 0 && last->id != operation)
        engine::changedElsewhere(QStringLiteral("billing_unit_payments"));
    // Marked first: the bill payments it made are then taken back as part of it.
    creditrows::markUndone(db, "billing_unit_payments", last->id, unitKey, desk);
    for (auto part = last->bills.rbegin(); part != last->bills.rend(); ++part) {
        // unpay is given only the serial, not a payment. The bill's last standing payment must
        // therefore be the one this operation made, or the wrong money would be taken back.
        qint64 standing = 0;
        for (const PaymentRecord& p : paymentsOf(db, part->first))
            if (!p.takenBack)
                standing = p.id;
        if (standing != part->second)
            engine::changedElsewhere(QStringLiteral("billing_payments"));
        unpay(db, part->first, desk);
    }
    // The false says that the id is an operation's; beforeBillPaymentTakenBack passes true with a
    // bill payment's id. An operation without bills skips the loop and has only this step.
    takeBackCredit(db, last->id, false, desk);
    UnitTakenBack out{last->id, last->kind, last->amount};
    tx.commit();
    return out;
}

// Opens no transaction and commits nothing, so the caller's own must cover both these marks and
// the taking back of the bill payment.
void beforeBillPaymentTakenBack(engine::Database& db, qint64 paymentId, const QString& desk) {
    qint64 operation = 0;
    QString unitKey;
    {
        engine::TableRead links(db, "billing_unit_payment_bills", {"payment", qlonglong(paymentId)});
        if (links.next()) {
            operation = links.integer(links.column("operation"));
            unitKey = links.text(links.column("unit"));
        }
    }
    if (operation != 0) {
        auto all = unitOperations(db, unitKey);
        const auto op = std::find_if(all.begin(), all.end(), [&](const UnitOperation& o) { return o.id == operation; });
        // An operation already marked undone, as unpayUnit does before its unpay calls, is neither
        // refused nor marked a second time.
        if (op != all.end() && !op->undone) {
            // With several bills, undoing one part would leave the operation half standing, so it
            // is refused and the serials are named. With a single bill the operation and its
            // credit go back together with the payment.
            if (op->bills.size() > 1) {
                QStringList serials;
                for (const auto& [serial, payment] : op->bills)
                    serials << QString::number(serial);
                engine::refuse(QStringLiteral("這筆收款是整戶收款的一部分（單據 %1）：請選該戶整筆取消收款")
                                   .arg(serials.join(QStringLiteral("、"))),
                               QStringLiteral("取消收款"));
            }
            creditrows::markUndone(db, "billing_unit_payments", op->id, unitKey, desk);
            takeBackCredit(db, op->id, false, desk);
        }
    }
    // Done for every payment, linked to an operation or not, for the credit recorded under the
    // payment's own id.
    takeBackCredit(db, paymentId, true, desk);
}

}  // namespace billing
