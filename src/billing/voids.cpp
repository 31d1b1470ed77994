/*
 * Cancels issued bills while keeping them on record. Both entry points check the reason before
 * opening a transaction, then read the bills, refuse if a payment still stands, and hand each bill
 * to one shared routine that clears its items, stores the void record and removes its billed
 * records. Nothing is written until every refusal has been ruled out, and totals gather in the
 * Voided that the caller gets back. The set of voided serials comes from the stored void records,
 * not from the items' marks.
 */
#include "billing/voids.h"

#include "billing/billstate.h"
#include "billing/monthbills.h"
#include "billing/payments.h"
#include "billing/typedtext.h"

#include "engine/error.h"
#include "engine/rowwriter.h"
#include "engine/tableread.h"

#include <QDateTime>

namespace billing {
namespace {

const QString kCaption = QStringLiteral("作廢");

QString checkedReason(const QString& typed) {
    const QString reason = checkedText(typed, 60, QStringLiteral("作廢原因"), QStringLiteral("reason"), kCaption);
    if (reason.isEmpty())
        engine::refuse(QStringLiteral("請寫作廢原因"), kCaption, QStringLiteral("reason"));
    return reason;
}

// A payment that was taken back does not count, so a bill whose payments have all been undone can
// be voided.
bool hasStandingPayment(engine::Database& db, qint64 serial) {
    for (const PaymentRecord& p : paymentsOf(db, serial))
        if (!p.takenBack)
            return true;
    return false;
}

// Voids one bill read in the caller's transaction: its items, its void record, its billed records.
void voidOne(engine::Database& db, const BillState& bill, const QString& reason, const QString& desk,
             const QString& month, Voided& out) {
    const engine::TableDef& items = db.table(u"house11");
    for (const BillItemState& i : bill.items) {
        // Each field goes with the value read and the value to write. An item with 500 outstanding
        // goes from 500 to 0, and its mark from whatever was read to the void mark.
        engine::rows::update(db, items, i.row,
                             {{QStringLiteral("K013"), QString::number(i.outstanding), QStringLiteral("0")},
                              {QStringLiteral("K014"), i.mark, kVoidMark}},
                             bill.unitKey);
        out.amount += i.owed();
        ++out.items;
    }
    engine::rows::insert(db, db.table(u"billing_voids"),
                         {{"serial", QString::number(bill.serial)}, {"unit", bill.unitKey},
                          {"voided_at", QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
                          {"desk", desk.isEmpty() ? thisDesk() : desk}, {"reason", reason}, {"month", month}},
                         bill.unitKey);
    // Its items may be billed again: what recorded them as billed goes (logged as the rows go).
    const engine::TableDef& billed = db.table(u"billing_billed");
    // Rows are gathered first and removed after the read has ended, so the table is not changed
    // under an open read. All fields are copied because the removal is given the full old row.
    std::vector<std::pair<qint64, QHash<QString, QString>>> gone;
    {
        engine::TableRead r(db, "billing_billed", {"serial", qlonglong(bill.serial)});
        while (r.next()) {
            QHash<QString, QString> values;
            for (int f = 0; f < billed.fieldCount(); ++f)
                values.insert(billed.field(f).name, r.text(r.column(billed.field(f).name.toLatin1().constData())));
            gone.push_back({r.rowId(), values});
        }
    }
    for (const auto& [row, values] : gone)
        engine::rows::remove(db, billed, row, values, bill.unitKey);
    ++out.bills;
}

void refuseIfVoided(const QSet<qint64>& voided, qint64 serial) {
    if (voided.contains(serial))
        engine::refuse(QStringLiteral("單據 %1 已經作廢").arg(serial), kCaption);
}

}  // namespace

QSet<qint64> voidedSerials(engine::Database& db) {
    db.upgradeSchema();
    QSet<qint64> out;
    engine::TableRead r(db, "billing_voids");
    const int serial = r.column("serial");
    while (r.next())
        out.insert(r.integer(serial));
    return out;
}

// The month is passed on empty, which in the stored record tells a bill voided by itself from one
// voided with its month.
Voided voidBill(engine::Database& db, qint64 serial, const QString& reason, const QString& desk) {
    db.upgradeSchema();
    const QString why = checkedReason(reason);
    engine::Transaction tx(db);
    const BillState bill = readBill(db, serial, false);
    refuseIfVoided(voidedSerials(db), serial);
    if (hasStandingPayment(db, serial))
        engine::refuse(QStringLiteral("單據 %1 有收款，不能作廢；請先取消收款").arg(serial), kCaption);
    Voided out;
    voidOne(db, bill, why, desk, QString(), out);
    tx.commit();
    return out;
}

Voided voidMonth(engine::Database& db, Month month, const QString& reason, const QString& desk) {
    db.upgradeSchema();
    const QString why = checkedReason(reason);
    engine::Transaction tx(db);
    const QSet<qint64> voided = voidedSerials(db);
    // Bills already voided are left out, so a month with some voided bills can still have the rest
    // voided. If that leaves none, the month is refused.
    std::vector<BillState> bills;
    {
        MonthBillCursor cursor(db, month);
        BillState b;
        while (cursor.next(b))
            if (!voided.contains(b.serial))
                bills.push_back(b);
    }
    if (bills.empty())
        engine::refuse(QStringLiteral("%1沒有可以作廢的帳單").arg(month.text()), kCaption);
    // All the bills are checked before the first is voided, so the refusal can count every paid
    // one. It lists at most ten serials: with 12 paid bills it says 12, shows ten and ends with an
    // ellipsis.
    QStringList paid;
    for (const BillState& b : bills)
        if (hasStandingPayment(db, b.serial))
            paid << QString::number(b.serial);
    if (!paid.isEmpty())
        engine::refuse(QStringLiteral("%1有 %2 張帳單已有收款（單據 %3），整月不能作廢；請先取消收款或逐張作廢")
                           .arg(month.text()).arg(paid.size()).arg(paid.mid(0, 10).join(QStringLiteral("、")) +
                                                                     (paid.size() > 10 ? QStringLiteral("…") : QString())),
                       kCaption);
    Voided out;
    for (const BillState& b : bills) {
        // The cursor gives the month's items only; a bill is voided whole.
        voidOne(db, readBill(db, b.serial, false), why, desk, month.slashText(), out);
    }
    // The totals are complete only here, after voidOne has added each bill to them.
    db.changeLog().summary(QStringLiteral("作廢帳單"),
                           QStringLiteral("%1帳單整月作廢：%2 張，%3 個項目，%4 元；原因：%5")
                               .arg(month.text()).arg(out.bills).arg(out.items).arg(dollars(out.amount), why),
                           QStringLiteral("house10"));
    tx.commit();
    return out;
}

// Compares whole months, so the day of the month does not matter; an invalid `today` means the
// current date. With today in March 2026, April 2026 and March 2025 pass, while May 2026 and
// February 2025 give a text.
std::optional<QString> monthOutOfRange(Month month, const QDate& today) {
    const Month now = calendar::monthOf(today.isValid() ? today : QDate::currentDate());
    if (month.index() > now.index() + 1)
        return QStringLiteral("%1比本月（%2）晚一個月以上").arg(month.text(), now.text());
    if (month.index() < now.index() - 12)
        return QStringLiteral("%1比本月（%2）早十二個月以上").arg(month.text(), now.text());
    return std::nullopt;
}

}  // namespace billing
