/*
 * Takes payments on a bill and takes them back. A payment is checked against the bill, recorded as
 * a row of its own, then spread over the bill's open items, with one line per item holding the
 * values before and after; the receipt then shows how this payment was made. Taking one back
 * follows those lines in reverse, so it depends on them being complete, and works from the last
 * standing payment backwards. Each direction runs in one transaction, and existing rows are
 * written only while they still hold the values expected.
 */
#include "billing/payments.h"

#include "billing/month.h"
#include "billing/monthbills.h"
#include "billing/typedtext.h"
#include "billing/unitpay.h"

#include "engine/changelog.h"
#include "engine/cp950.h"
#include "engine/database.h"
#include "engine/desk.h"
#include "engine/error.h"
#include "engine/fieldvalue.h"
#include "engine/rowwriter.h"
#include "engine/tableread.h"

#include <QDateTime>
#include <algorithm>
#include <limits>

namespace billing {
namespace {

const QString kInputCaption = QStringLiteral("輸入錯誤");
// The mark K014 gets when nothing is left outstanding on an item; paymentsOf compares with it to
// tell which payment closed an item.
const QString kSettled = QStringLiteral("沖");

QString now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

// The payment's fields as they are written, checked; the amount in dollars.
struct CheckedPayment {
    qint64 amount = 0;
    QString date, method, collector, cheque, account, desk;
};

// The payment's date against the bill's own dates and today.
void checkDate(const QDate& date, const BillState& bill, const QDate& today) {
    // The fault is worked out in paymentDateFault, which only returns text, so the same rules can
    // be asked for without a refusal.
    if (const QString why = paymentDateFault(date, bill, today); !why.isEmpty())
        engine::refuse(why, kInputCaption, QStringLiteral("date"));
}

// Turns what was typed into the values to be stored. The code after each refuse takes the value as
// good, so the order matters: the amount is proved a whole number above 0 before it is compared
// with what the bill still owes.
CheckedPayment check(const Payment& p, const BillState& bill, const QDate& today) {
    CheckedPayment c;
    bool ok = false;
    const QString amount = p.amount.trimmed();
    c.amount = amount.toLongLong(&ok);
    if (!ok)
        engine::refuse(QStringLiteral("收款金額請寫整數（元）"), kInputCaption, QStringLiteral("amount"));
    if (c.amount <= 0)
        engine::refuse(QStringLiteral("收款金額必須大於 0"), kInputCaption, QStringLiteral("amount"));
    const PaymentFields f = checkPaymentFields(p, &bill, today);
    c.date = rocDateText(p.date);
    c.method = f.method;
    c.collector = f.collector;
    c.cheque = f.cheque;
    c.account = f.account;
    // A caller that names no desk gets this program's own; either is cut to fit as cp950 text.
    c.desk = engine::cp950::truncate(p.desk.isEmpty() ? thisDesk() : p.desk, 60);
    const qint64 outstanding = bill.outstanding();
    if (outstanding <= 0)
        engine::refuse(QStringLiteral("單據 %1 沒有未收金額").arg(bill.serial), kInputCaption, QStringLiteral("amount"));
    // No more than the bill owes is taken: with 1,000 outstanding, 1,000 passes and 1,001 is
    // refused. pay relies on this when it subtracts the amount from the outstanding total.
    if (c.amount > outstanding)
        engine::refuse(QStringLiteral("收款金額超過未收金額"), kInputCaption, QStringLiteral("amount"));
    return c;
}

// Writes fields of one row only while each still holds what it held when read (the engine's
// compare and set), logged under the bill's unit.
void writeIfUnchanged(engine::Database& db, const engine::TableDef& def, qint64 row, const QString& unitKey,
                      const std::vector<std::pair<const char*, std::pair<QString, QString>>>& changes) {
    // Each change is a field name with its pair of values, first the one expected in the row, then
    // the one to write. Swapping the pair would make the comparison fail or write the old value
    // back.
    std::vector<engine::FieldChange> fields;
    for (const auto& [name, values] : changes)
        fields.push_back({QString::fromLatin1(name), values.first, values.second});
    engine::rows::update(db, def, row, fields, unitKey);
}

// Inserts a row of one of the payment tables (field -> text; the others empty) and gives its id.
// `logged`: whether the change log gets the row (a payment's per-item lines repeat what the
// entries of the items themselves say, so they are not logged again).
qint64 insert(engine::Database& db, const engine::TableDef& def, const QHash<QString, QString>& values,
              bool logged = true, const QString& unitKey = QString()) {
    return engine::rows::insert(db, def, values, unitKey, logged);
}

QString number(qint64 n) { return QString::number(n); }

// A whole number that an integer field holds (32 bits).
void requireFits(qint64 value) {
    // Amounts are reckoned in 64 bits here, but the item's field is narrower: 2,147,483,647 still
    // fits and one dollar more is an error, thrown before the item is written.
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        throw engine::Error(QStringLiteral("金額 %1 超出項目金額欄位的範圍，收款沒有寫入").arg(dollars(value)));
}

}  // namespace

// Gives the first fault found, or an empty string. The date may be today but not later, and may
// equal the issue day but not precede it. An issue date or month that cannot be read from the bill
// skips its own test only. For a bill of 115/03, 115/02/28 is too early even if the bill was
// issued in February.
QString paymentDateFault(const QDate& date, const BillState& bill, const QDate& today) {
    const QString day = rocDateText(date);
    if (date > today)
        return QStringLiteral("收款日期 %1 晚於今天（%2），不能收款").arg(day, rocDateText(today));
    if (const auto issued = parseRocDate(bill.issuedOn); issued && date < *issued)
        return QStringLiteral("收款日期 %1 早於單據 %2 的開立日期 %3").arg(day).arg(bill.serial).arg(rocDateText(*issued));
    if (const auto month = bill.month(); month && date < month->firstDay())
        return QStringLiteral("收款日期 %1 早於單據 %2 的帳單月份 %3").arg(day).arg(bill.serial).arg(month->text());
    return QString();
}

// Checks everything but the amount. Without a bill the date is tested only for being a real date,
// and `today` is not used, so a caller passing null must compare the dates itself.
PaymentFields checkPaymentFields(const Payment& p, const BillState* bill, const QDate& today) {
    PaymentFields f;
    // Dates are written in ROC years, where year 1 is 1912, so 1911 and earlier cannot be written;
    // 115/01/20 is 2026-01-20.
    if (!p.date.isValid() || p.date.year() <= 1911)
        engine::refuse(QStringLiteral("收款日期請寫成 115/01/20"), kInputCaption, QStringLiteral("date"));
    if (bill)
        checkDate(p.date, *bill, today);
    f.method = p.method.trimmed();
    // kStoreMethod is accepted although paymentMethods() does not list it, so that list alone does
    // not tell which methods may be stored.
    if (!paymentMethods().contains(f.method) && f.method != kStoreMethod)
        engine::refuse(QStringLiteral("繳款方式請選現金、支票或匯款"), kInputCaption, QStringLiteral("method"));
    f.collector = checkedText(p.collector, 20, QStringLiteral("收款人"), QStringLiteral("collector"));
    // Cheque number and account are taken over only for a cheque, which needs both. For another
    // method they stay empty whatever was typed, and pay then clears the receipt's cheque fields
    // with them.
    if (f.method == kCheque) {
        f.cheque = checkedText(p.cheque, 12, QStringLiteral("支票號碼"), QStringLiteral("cheque"));
        f.account = checkedText(p.account, 30, QStringLiteral("支票帳號"), QStringLiteral("account"));
        if (f.cheque.isEmpty())
            engine::refuse(QStringLiteral("支票請填寫支票號碼"), kInputCaption, QStringLiteral("cheque"));
        if (f.account.isEmpty())
            engine::refuse(QStringLiteral("支票請填寫支票帳號"), kInputCaption, QStringLiteral("account"));
    }
    return f;
}

const QStringList& paymentMethods() {
    static const QStringList methods{QStringLiteral("現金"), kCheque, QStringLiteral("匯款")};
    return methods;
}

QString thisDesk() {
    // Asked once: the account and the host name do not change while the program runs, and
    // asking reads the system's user list (a payment file of thousands of lines asks for each).
    static const QString desk = [] {
        const engine::Desk d = engine::Desk::local();
        return d.user + u'@' + d.host;
    }();
    return desk;
}

// Gives all the bill's payments, those taken back included, marked by takenBack. The payments are
// read to the end in their own block before the items of each are looked up.
std::vector<PaymentRecord> paymentsOf(engine::Database& db, qint64 serial) {
    db.upgradeSchema();
    std::vector<PaymentRecord> out;
    {
        engine::TableRead r(db, "billing_payments", {"serial", qlonglong(serial)});
        while (r.next()) {
            PaymentRecord p;
            p.serial = serial;
            p.sequence = int(r.integer(r.column("sequence")));
            p.paidAt = r.text(r.column("paid_at"));
            p.paidOn = r.text(r.column("paid_on"));
            p.amount = r.integer(r.column("amount"));
            p.method = r.text(r.column("method"));
            p.collector = r.text(r.column("collector"));
            p.cheque = r.text(r.column("cheque"));
            p.account = r.text(r.column("account"));
            p.desk = r.text(r.column("desk"));
            p.undoneAt = r.text(r.column("undone_at"));
            p.undoneDesk = r.text(r.column("undone_desk"));
            // There is no stored flag: a payment stands as long as its undone_at is empty.
            p.takenBack = !p.undoneAt.isEmpty();
            p.id = r.rowId();
            p.methodBefore = r.text(r.column("method_before"));
            p.collectorBefore = r.text(r.column("collector_before"));
            p.chequeBefore = r.text(r.column("cheque_before"));
            p.accountBefore = r.text(r.column("account_before"));
            out.push_back(std::move(p));
        }
    }
    // An item counts as closed by a payment only if that payment turned its mark into 沖. A part
    // payment leaves the mark as it was, so its line gives false.
    for (PaymentRecord& p : out) {
        engine::TableRead r(db, "billing_payment_items", {"payment", qlonglong(p.id)});
        while (r.next())
            p.items.push_back({r.integer(r.column("item")), int(r.integer(r.column("item_number"))),
                                    r.integer(r.column("amount")), r.text(r.column("mark_after")) == kSettled &&
                                                                       r.text(r.column("mark_before")) != kSettled});
    }
    return out;
}

int PaymentTaken::settled() const {
    return int(std::count_if(items.begin(), items.end(), [](const Settled& s) { return s.closed; }));
}

// An error before the commit leaves the payment, its lines, the items and the receipt unwritten
// together.
PaymentTaken pay(engine::Database& db, qint64 serial, const Payment& payment, const BillState* seen, const QDate& today) {
    db.upgradeSchema();
    engine::Transaction tx(db);
    // With `seen`, the payment is reckoned from the bill as the caller last had it, and the writes
    // below fail if an item or receipt field they change has moved since. `seen` must be the bill
    // numbered `serial`, as the payment is filed under `serial` but the items come from `seen`.
    const BillState bill = seen ? *seen : readBill(db, serial, false);
    const CheckedPayment c = check(payment, bill, today.isValid() ? today : QDate::currentDate());
    const engine::TableDef& items = db.table(u"house11");
    const engine::TableDef& receipts = db.table(u"house10");
    const engine::TableDef& payments = db.table(u"billing_payments");
    const engine::TableDef& lines = db.table(u"billing_payment_items");

    // Payments taken back count too, so a number is not used twice: after payments 1 and 2, with 2
    // taken back, the next is 3.
    int sequence = 0;
    for (const PaymentRecord& p : paymentsOf(db, serial))
        sequence = std::max(sequence, p.sequence);
    PaymentTaken out{sequence + 1, c.amount, {}, 0};
    // Written before the items because their lines need its id. The *_before fields keep what the
    // receipt said until now; unpay puts them back from here.
    const qint64 id = insert(db, payments, {{"serial", number(serial)}, {"sequence", number(out.sequence)},
                                            {"paid_at", now()}, {"paid_on", c.date}, {"amount", number(c.amount)},
                                            {"method", c.method}, {"collector", c.collector}, {"cheque", c.cheque},
                                            {"account", c.account}, {"desk", c.desk},
                                            {"method_before", bill.method}, {"collector_before", bill.collector},
                                            {"cheque_before", bill.cheque}, {"account_before", bill.account}},
                            true, bill.unitKey);  // logged under the bill's unit
    // Oldest first, as far as the amount goes.
    qint64 left = c.amount;
    // Follows the order of bill.items. With 1,500 paid on open items of 1,000 and 800, the first
    // takes 1,000 and is closed, the second takes 500 and keeps 300 outstanding, and later items
    // are not touched.
    for (const BillItemState& item : bill.items) {
        if (left == 0)
            break;
        if (!item.open())
            continue;
        const qint64 take = std::min(left, item.outstanding);
        left -= take;
        const qint64 paid = item.paid + take, outstanding = item.outstanding - take;
        requireFits(paid);
        const bool closed = outstanding == 0;
        // Only the payment that brings the item to 0 sets the mark and the settling date, which is
        // the day paid, not the day entered. Otherwise both keep their values.
        const QString mark = closed ? kSettled : item.mark, settledOn = closed ? c.date : item.settledOn;
        writeIfUnchanged(db, items, item.row, bill.unitKey,
                         {{"K012", {number(item.paid), number(paid)}},
                          {"K013", {number(item.outstanding), number(outstanding)}},
                          {"K014", {item.mark, mark}},
                          {"K005", {item.settledOn, settledOn}}});
        // Both sides of the change are kept: unpay expects the "after" values in the item and
        // restores the "before" ones. A field added to the item's write above needs its place here
        // too, or it cannot be undone.
        insert(db, lines, {{"payment", number(id)}, {"item", number(item.row)}, {"item_number", number(item.number)},
                           {"amount", number(take)}, {"paid_before", number(item.paid)},
                           {"outstanding_before", number(item.outstanding)}, {"mark_before", item.mark},
                           {"settled_on_before", item.settledOn}, {"mark_after", mark}, {"settled_on_after", settledOn}},
               false);
        out.items.push_back({item.row, item.number, take, closed});
    }
    // The receipt has room for one payment's details, so the latest replaces the earlier ones,
    // even when it pays only part of the bill.
    writeIfUnchanged(db, receipts, bill.row, bill.unitKey,
                     {{"J010", {bill.method, c.method}}, {"J011", {bill.collector, c.collector}},
                      {"J012", {bill.cheque, c.cheque}}, {"J013", {bill.account, c.account}}});
    out.outstanding = bill.outstanding() - c.amount;
    tx.commit();
    return out;
}

// `payment` is the sequence number the caller means to take back; 0 means whichever payment stands
// last. A number above 0 guards against undoing another payment than the one shown.
PaymentTakenBack unpay(engine::Database& db, qint64 serial, const QString& desk, int payment) {
    db.upgradeSchema();
    engine::Transaction tx(db);
    const BillState bill = readBill(db, serial, false);
    const engine::TableDef& payments = db.table(u"billing_payments");
    // The last payment that stands, with what the bill held before it.
    PaymentRecord last;
    bool named = false;
    // Leaves in `last` the final standing payment in the order paymentsOf gives. Sequence numbers
    // start at 1, so a `payment` of 0 matches none here.
    for (const PaymentRecord& p : paymentsOf(db, serial)) {
        if (!p.takenBack)
            last = p;
        if (p.sequence == payment) {
            named = true;
            if (p.takenBack)  // another desk took it back since it was shown
                engine::changedElsewhere(payments.name());
        }
    }
    if (payment > 0 && !named)
        engine::refuse(QStringLiteral("單據 %1 沒有第 %2 次收款").arg(serial).arg(payment), QStringLiteral("取消收款"));
    // A later payment stands (taken since the bill was shown, or there all along): payments
    // come back last first, and the message names the one to take back first.
    if (payment > 0 && last.sequence != payment)
        throw engine::Conflict(QStringLiteral("單據 %1 的第 %2 次收款還在：請先取消第 %2 次收款，才能取消第 %3 次")
                                   .arg(serial).arg(last.sequence).arg(payment));
    const qint64 id = last.id;
    // `last` was never filled: the bill has no payments, or all of them were taken back already.
    if (id == 0)
        engine::refuse(QStringLiteral("單據 %1 沒有可以取消的收款").arg(serial), QStringLiteral("取消收款"));
    // Credit that came with the payment (or that it used) goes back with it.
    beforeBillPaymentTakenBack(db, id, desk);
    const engine::TableDef& items = db.table(u"house11");
    engine::TableRead r(db, "billing_payment_items", {"payment", qlonglong(id)});
    while (r.next()) {
        const qint64 row = r.integer(r.column("item"));
        const qint64 amount = r.integer(r.column("amount"));
        const qint64 paidBefore = r.integer(r.column("paid_before"));
        const qint64 outstandingBefore = r.integer(r.column("outstanding_before"));
        // The item is looked up only to prove it is still on the bill; the values to restore come
        // from the payment's line.
        const auto item = std::find_if(bill.items.begin(), bill.items.end(), [row](const BillItemState& i) { return i.row == row; });
        if (item == bill.items.end())
            throw engine::Error(QStringLiteral("單據 %1 的項次 %2 已經不在，收款無法取消")
                                    .arg(serial).arg(r.integer(r.column("item_number"))));
        // The item must still hold what the payment left in it.
        writeIfUnchanged(db, items, row, bill.unitKey,
                         {{"K012", {number(paidBefore + amount), number(paidBefore)}},
                          {"K013", {number(outstandingBefore - amount), number(outstandingBefore)}},
                          {"K014", {r.text(r.column("mark_after")), r.text(r.column("mark_before"))}},
                          {"K005", {r.text(r.column("settled_on_after")), r.text(r.column("settled_on_before"))}}});
    }
    // Expects the receipt to show this payment's own details still. That is why payments come back
    // last first: an earlier one's details have been replaced by the later one's.
    writeIfUnchanged(db, db.table(u"house10"), bill.row, bill.unitKey,
                     {{"J010", {last.method, last.methodBefore}}, {"J011", {last.collector, last.collectorBefore}},
                      {"J012", {last.cheque, last.chequeBefore}}, {"J013", {last.account, last.accountBefore}}});
    // The payment row stays as a record and is only marked. Expecting undone_at to be empty makes
    // a second desk taking back the same payment fail instead of undoing it twice.
    writeIfUnchanged(db, payments, id, bill.unitKey,
                     {{"undone_at", {QString(), now()}},
                      {"undone_desk", {QString(), engine::cp950::truncate(desk.isEmpty() ? thisDesk() : desk, 60)}}});
    // `bill` was read before the items were restored, so the amount is added: 200 outstanding then
    // and 500 taken back gives 700.
    PaymentTakenBack out{last.sequence, last.amount, bill.outstanding() + last.amount};
    tx.commit();
    return out;
}

}  // namespace billing
