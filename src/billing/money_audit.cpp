/*
 * Cross-checks the stored money of receipts, items and payments, and returns one line of text per
 * mismatch without changing an amount. The receipt serials, voided serials, billing records and
 * payment sums are loaded into memory first. One pass over house11 then tests each item against
 * them, while marking the records and receipts it meets. What stays unmarked after that pass is
 * reported last, so those two reports must follow the loop.
 */
#include "billing/money_audit.h"

#include "billing/billstate.h"
#include "billing/voids.h"

#include "engine/tableread.h"

#include <QHash>
#include <QSet>
#include <map>

namespace billing {
namespace {

const QString kSettled = QStringLiteral("沖");

// What the kept payments say of one item: its K012 before the first of them, and what the
// standing ones put on it.
struct PaidByRecords {
    qint64 firstPayment = 0;  // the row id of the earliest payment line's payment
    qint64 before = 0;
    qint64 standing = 0;
};

// Keyed by the house11 row id of the item, not by serial and number. An item that no payment line
// names has no entry, which the caller relies on to skip it.
QHash<qint64, PaidByRecords> paymentsByItem(engine::Database& db) {
    QHash<qint64, bool> standing;  // payment row id -> stands
    {
        engine::TableRead r(db, "billing_payments");
        const int undone = r.column("undone_at");
        while (r.next())
            standing.insert(r.rowId(), r.text(undone).isEmpty());
    }
    QHash<qint64, PaidByRecords> out;
    engine::TableRead r(db, "billing_payment_items");
    const int payment = r.column("payment"), item = r.column("item"), amount = r.column("amount"),
              before = r.column("paid_before");
    while (r.next()) {
        PaidByRecords& p = out[r.integer(item)];
        const qint64 id = r.integer(payment);
        // The lowest payment id wins whatever order the lines come in; 0 means none seen yet. An
        // undone payment counts here too, since its line still tells what K012 held before it.
        if (p.firstPayment == 0 || id < p.firstPayment) {
            p.firstPayment = id;
            p.before = r.integer(before);
        }
        // A payment id absent from the map yields false, so its lines add nothing.
        if (standing.value(id))
            p.standing += r.integer(amount);
    }
    return out;
}

QString money(qint64 n) { return QString::number(n); }

}  // namespace

QStringList auditMoney(engine::Database& db) {
    db.upgradeSchema();
    QStringList out;
    QSet<qint64> receipts, withItems;
    {
        engine::TableRead r(db, "house10");
        const int serial = r.column("J001");
        while (r.next())
            receipts.insert(r.integer(serial));
    }
    const QSet<qint64> voided = voidedSerials(db);
    QSet<qint64> recordedBills;
    // An ordered map, so records left unseen are reported by serial, then item.
    std::map<std::pair<qint64, qint64>, bool> records;  // (serial, item) -> its item was seen
    {
        engine::TableRead r(db, "billing_billed");
        const int serial = r.column("serial"), item = r.column("item");
        while (r.next()) {
            records.emplace(std::pair(r.integer(serial), r.integer(item)), false);
            recordedBills.insert(r.integer(serial));
        }
    }
    const QHash<qint64, PaidByRecords> paid = paymentsByItem(db);
    engine::TableRead r(db, "house11", {}, "K001");
    const int serialCol = r.column("K001"), numberCol = r.column("K002"), amountCol = r.column("K010"),
              paidCol = r.column("K012"), owedCol = r.column("K013"), markCol = r.column("K014");
    while (r.next()) {
        const qint64 serial = r.integer(serialCol), number = r.integer(numberCol);
        const qint64 amount = r.integer(amountCol), k012 = r.integer(paidCol), k013 = r.integer(owedCol);
        const QString mark = r.text(markCol).trimmed();
        const QString item = QStringLiteral("單據 %1 項次 %2").arg(serial).arg(number);
        withItems.insert(serial);
        if (!receipts.contains(serial))
            out << QStringLiteral("%1：沒有這張單據（house10 無 J001 %2）").arg(item).arg(serial);
        if (amount != k012 + k013 && !voided.contains(serial))  // a void sets K013 to 0 and keeps K010
            out << QStringLiteral("%1：應收金額 K010 %2 不等於已收金額 K012 %3 加未收金額 K013 %4")
                       .arg(item, money(amount), money(k012), money(k013));
        // A voided bill is held to its own rule, because its K013 of 0 comes with 廢 and would fail
        // the test for 沖 below.
        if (voided.contains(serial)) {
            if (k013 != 0 || mark != kVoidMark)
                out << QStringLiteral("%1：單據已作廢，未收金額 K013 應為 0、沖 K014 應為「廢」（現為 %2、「%3」）")
                           .arg(item, money(k013), mark);
        } else if ((k013 == 0) != mark.contains(kSettled)) {  // 沖, or 已沖 as older receipts write it
            out << (k013 == 0 ? QStringLiteral("%1：未收金額 K013 為 0，沖 K014 卻是「%2」").arg(item, mark)
                              : QStringLiteral("%1：未收金額 K013 %2，沖 K014 卻是「%3」").arg(item, money(k013), mark));
        }
        // With 300 held before the first payment, a standing 200 and an undone 100, K012 must be
        // 500.
        if (const auto p = paid.constFind(r.rowId()); p != paid.constEnd() && k012 != p->before + p->standing)
            out << QStringLiteral("%1：已收金額 K012 %2，收款紀錄合計 %3").arg(item, money(k012), money(p->before + p->standing));
        // An unrecorded item is reported only if its serial has some record; a bill with none at
        // all passes silently.
        if (const auto rec = records.find({serial, number}); rec != records.end())
            rec->second = true;
        else if (recordedBills.contains(serial))
            out << QStringLiteral("%1：沒有開立來源紀錄（billing_billed）").arg(item);
    }
    for (const auto& [key, seen] : records)
        if (!seen)
            out << QStringLiteral("單據 %1 項次 %2：開立來源紀錄所指的項目不存在").arg(key.first).arg(key.second);
    QList<qint64> empty;
    for (const qint64 s : receipts)
        if (!withItems.contains(s))
            empty << s;
    // QSet iterates in no fixed order; sorting keeps the report the same from run to run.
    std::sort(empty.begin(), empty.end());
    for (const qint64 s : empty)
        out << QStringLiteral("單據 %1：沒有任何項目（house11 無 K001 %1）").arg(s);
    return out;
}

}  // namespace billing
