/*
 * Checks the books by counting the money a second way. It builds a balance per place from
 * openings, entries, payments and credit movements, noting along the way each record that is
 * malformed, then asks for the monthly statement and compares its closing balances with that
 * count. The latest day met decides which month's statement is used, so all the sources must be
 * walked before it is made. Findings are gathered as text and do not stop the walk.
 */
#include "books/audit.h"
#include "calendar/roc.h"

#include "books/common.h"
#include "books/entries.h"
#include "books/places.h"
#include "books/statement.h"

#include "billing/credit.h"
#include "billing/credit_bills.h"
#include "billing/takings.h"
#include "engine/error.h"
#include "engine/tableread.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QSet>

namespace books {
namespace {

// Gives an empty text when the file cannot be opened. That differs from a recorded digest, so a
// missing file and a changed one end in the same finding.
QString digestOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return QString::fromLatin1(h.result().toHex());
}

QString money(qint64 v) { return QString::number(v); }

}  // namespace

QStringList auditBooks(engine::Database& db) {
    // A database that never had the books has nothing to audit, and a check writes nothing.
    try {
        db.table(u"books_entries");
    } catch (const engine::Error&) {
        return {};
    }
    QStringList out;
    const std::vector<Place> placeList = places(db);
    QHash<QString, qint64> counted;  // place -> its movements, one by one
    // Starts at today and only moves later, so the statement reaches at least the current month
    // and also takes in anything dated after it.
    QDate last = QDate::currentDate();
    for (const Place& p : placeList) {
        if (!funds().contains(p.fund))
            out << QStringLiteral("帳戶 %1 的基金「%2」不是管理費或公共基金").arg(p.name, p.fund);
        // An opening day matters only when there is an opening amount; a place that opened with 0
        // is not faulted for its date.
        if (p.opening != 0) {
            const auto day = dayOfKey(p.openingOn);
            if (!day)
                out << QStringLiteral("帳戶 %1 的期初日期「%2」看不懂").arg(p.name, p.openingOn);
            else
                last = std::max(last, *day);
        }
        // Added even when it is 0: this gives the place a key, which the entries below are tested
        // against with contains().
        counted[p.name] += p.opening;
    }

    // The entries, one by one.
    qint64 counter = 0;
    {
        // The counter holds the last number given, so with 12 stored, vouchers 1 to 12 are in
        // range and 13 is reported. If the row is gone it stays 0 and every entry is reported as
        // out of range too.
        engine::TableRead r(db, "books_counters", {"name", QStringLiteral("voucher")});
        if (r.next())
            counter = r.integer(r.column("value"));
        else
            out << QStringLiteral("傳票序號（books_counters）不見了");
    }
    QSet<int> vouchers;
    const QString folder = voucherFolder(db);
    for (const Entry& e : entries(db)) {
        const QString who = QStringLiteral("傳票 %1").arg(e.voucher);
        if (vouchers.contains(e.voucher))
            out << who + QStringLiteral("：號碼重複");
        vouchers.insert(e.voucher);
        if (e.voucher <= 0 || e.voucher > counter)
            out << who + QStringLiteral("：號碼不在序號給過的範圍內（目前 %1）").arg(counter);
        const auto day = dayOfKey(e.day);
        if (!day)
            out << who + QStringLiteral("：日期「%1」看不懂").arg(e.day);
        else
            last = std::max(last, *day);
        if (e.amount <= 0)
            out << who + QStringLiteral("：金額 %1 不大於 0").arg(e.amount);
        if (e.kind != kExpense && e.kind != kIncome && e.kind != kTransfer)
            out << who + QStringLiteral("：收支「%1」不是支出、收入或轉帳").arg(e.kind);
        if (!counted.contains(e.place))
            out << who + QStringLiteral("：沒有帳戶「%1」").arg(e.place);
        if (e.kind == kTransfer && !counted.contains(e.toPlace))
            out << who + QStringLiteral("：沒有轉入帳戶「%1」").arg(e.toPlace);
        if (e.kind != kTransfer && !funds().contains(e.fund))
            out << who + QStringLiteral("：基金「%1」不是管理費或公共基金").arg(e.fund);
        if (e.voided() && (e.voidReason.isEmpty() || e.voidedBy.isEmpty()))
            out << who + QStringLiteral("：已作廢但沒有記下由誰作廢或原因");
        if (!e.file.isEmpty() && digestOf(folder + u'/' + e.file) != e.fileSha256)
            out << who + QStringLiteral("：憑證檔 %1 不見了或已被更改").arg(e.file);
        // A voided entry has had its fields checked above but moves no money. One whose day cannot
        // be read is left out of the count as well, having been reported.
        if (e.voided() || !day)
            continue;
        if (e.kind == kIncome)
            counted[e.place] += e.amount;
        else if (e.kind == kExpense)
            counted[e.place] -= e.amount;
        else if (e.kind == kTransfer) {
            // A transfer of 300 takes 300 from one place and adds 300 to the other, so the sum
            // over both is unchanged.
            counted[e.place] -= e.amount;
            counted[e.toPlace] += e.amount;
        }
    }

    // The payments, one by one, in the place their method lands in.
    const MethodPlaces methods(db);
    qint64 paid = 0;
    for (const billing::PaymentRecord& p : billing::paymentsBetween(db, QDate(1912, 1, 1), QDate(9999, 12, 31))) {
        if (p.takenBack)
            continue;
        // Added before the credit test on purpose: this total is compared with what the items were
        // settled for, while the places count only money that moved.
        paid += p.amount;
        if (p.method == billing::kCreditMethod)
            continue;  // settled from credit: no money moved
        const auto day = billing::parseRocDate(p.paidOn);
        if (day)
            last = std::max(last, *day);
        const QString place = methods.placeOf(p.method);
        if (place.isEmpty())
            out << QStringLiteral("單據 %1 第 %2 次收款（%3）：繳款方式「%4」沒有存入的帳戶，請用 dalou-admin books method 設定")
                       .arg(p.serial).arg(p.sequence).arg(p.paidOn, p.method);
        else
            counted[place] += p.amount;
    }

    // The units' credit received and refunded, in the place of its method.
    for (const billing::CreditMovement& c : billing::creditMovements(db)) {
        if (c.takenBack())
            continue;
        last = std::max(last, c.book.counted);
        // A movement with no method is counted as cash. Only credit received and credit refunded
        // change a balance; other kinds pass through without effect.
        const QString place = methods.placeOf(c.method.isEmpty() ? kCash : c.method);
        if (c.kind == billing::kCreditIn)
            counted[place] += c.amount;
        else if (c.kind == billing::kCreditRefunded)
            counted[place] -= c.amount;
    }

    // The statement up to the last day anything happened, against what was counted.
    const Statement s = monthStatement(db, calendar::monthOf(last));
    // value() gives 0 for a place without a count and adds no key.
    for (const PlaceLine& l : s.places)
        if (l.closing != counted.value(l.name))
            out << QStringLiteral("帳戶 %1：月收支表的餘額 %2 與逐筆收支 %3 不符").arg(l.name, money(l.closing), money(counted.value(l.name)));
    // The bills paid since the start, as the statement counts them (through the items settled).
    qint64 billedAll = 0;
    for (const billing::Taken& t : billing::takenByDay(db))
        if (t.standing())
            billedAll += t.amount;
    if (billedAll != paid)
        out << QStringLiteral("收款合計 %1 與各項目的沖銷合計 %2 不符").arg(money(paid), money(billedAll));
    if (s.reconciliation != 0)
        out << QStringLiteral("%1 的核對差額為 %2，應為 0").arg(s.title, money(s.reconciliation));
    return out;
}

}  // namespace books
