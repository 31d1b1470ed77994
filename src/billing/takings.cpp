/*
 * Works out the days on which payments and unit credit count, and lists them by those days.
 * bookDays holds the rule: takenByDay applies it to summed items, creditMovements to each credit
 * row, and handedOn turns it into one day's cash for paymentsHandedOn and creditReceivedOn.
 * paymentsBetween goes by the settling date alone. Each function that takes the database brings
 * the schema up to date before it reads.
 */
#include "billing/takings.h"

#include "billing/month.h"
#include "calendar/roc.h"

#include "engine/tableread.h"

#include <QHash>

namespace billing {

namespace {

// The day of a kept time ("2026-11-02 10:00:00" or "2026-11-02"), or an invalid date.
QDate dayOfTime(const QString& kept) {
    return QDate::fromString(kept.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

BookDays bookDays(const QDate& day, const QString& enteredAt, const QString& undoneAt) {
    BookDays out;
    if (!day.isValid())
        return out;
    out.counted = day;
    const QDate entered = dayOfTime(enteredAt);
    // Entered after its month was over: it counts on the day it was entered.
    if (entered.isValid() && calendar::monthOf(entered) > calendar::monthOf(day))
        out.counted = entered;
    if (undoneAt.trimmed().isEmpty())
        return out;
    const QDate undone = dayOfTime(undoneAt);
    // The month compared is the one it counts in, which a late entry may have moved. Settled
    // 2026-10-30, entered 2026-11-02 and taken back 2026-11-20, it counts nowhere; taken back
    // 2026-12-01, it stays on 2026-11-02 and is reversed on 2026-12-01.
    if (!undone.isValid() || calendar::monthOf(undone) <= calendar::monthOf(out.counted)) {
        out.counted = QDate();  // taken back within its month (or at a time that does not read)
        return out;
    }
    out.reversed = undone;
    return out;
}

// The times are cut to the day in both the select and the grouping, which is all bookDays needs,
// so payments differing only in the hour share a group. Groups that differ only in the entry day
// can still come out as entries alike in days, method and account, so a reader adds them up rather
// than looking for a single one. A missing undone_at becomes an empty text, which bookDays takes
// as standing.
std::vector<Taken> takenByDay(engine::Database& db) {
    db.upgradeSchema();
    // Summed by storage: a year of payments reads as a few thousand groups. The days a payment
    // was stored and taken back are read to the day.
    engine::Statement& st = db.statement(QStringLiteral(
        "SELECT p.paid_on, substr(p.paid_at, 1, 10), substr(COALESCE(p.undone_at, ''), 1, 10),"
        " p.method, h.K006, h.K003, h.K004, SUM(i.amount)"
        " FROM billing_payment_items i"
        " JOIN billing_payments p ON p.rid = i.payment"
        " JOIN house11 h ON h.rid = i.item"
        " GROUP BY p.paid_on, substr(p.paid_at, 1, 10), substr(COALESCE(p.undone_at, ''), 1, 10),"
        " p.method, h.K006, h.K003, h.K004"));
    db.exec(st);
    std::vector<Taken> out;
    QHash<QString, QDate> days;  // each settling text parsed once
    while (st.next()) {
        const QString text = st.text(0);
        auto it = days.constFind(text);
        // A text that does not parse is kept as an invalid date, so it too is tried only once and
        // its groups are skipped below.
        if (it == days.constEnd())
            it = days.insert(text, parseRocDate(text).value_or(QDate()));
        if (!it->isValid())
            continue;
        const BookDays book = bookDays(*it, st.text(1), st.text(2));
        if (!book.counts())
            continue;
        out.push_back({book.counted, book.reversed, st.text(3), int(st.integer(4)), int(st.integer(5)), int(st.integer(6)),
                       st.integer(7)});
    }
    st.finish();
    return out;
}

// bookDays is asked without the taking back, because with it a payment undone within its month
// would have no day at all. Cash needs both days: counted on 2026-11-02 and taken back on
// 2026-11-05, it is Taken on the 2nd and TakenBack on the 5th.
HandedOn handedOn(const QDate& day, const QDate& own, const QString& enteredAt, const QString& undoneAt) {
    const QDate counted = bookDays(own, enteredAt, QString()).counted;
    if (!counted.isValid())
        return HandedOn::No;
    const QDate undone = dayOfTime(undoneAt);
    if (!undoneAt.trimmed().isEmpty() && !undone.isValid())
        return HandedOn::No;  // taken back at a time that does not read: in no day's cash
    if (undone.isValid() && undone == counted)
        return HandedOn::No;
    if (counted == day)
        return HandedOn::Taken;
    return undone == day ? HandedOn::TakenBack : HandedOn::No;
}

// Works in two passes: the first finds the bills that have a payment of the day, the second reads
// those bills' payments in full. A serial is listed once, since a bill with two payments that day
// would otherwise be read twice and each payment returned twice.
std::vector<DayPayment> paymentsHandedOn(engine::Database& db, const QDate& day) {
    db.upgradeSchema();
    // Which day a payment's money moved depends on when it was stored and taken back, not on
    // its settling date alone: every row is looked at.
    std::vector<qint64> serials;
    {
        engine::TableRead r(db, "billing_payments");
        const int paidOn = r.column("paid_on"), paidAt = r.column("paid_at"), undone = r.column("undone_at"),
                  serial = r.column("serial");
        while (r.next()) {
            const auto own = parseRocDate(r.text(paidOn));
            if (own && handedOn(day, *own, r.text(paidAt), r.text(undone)) != HandedOn::No &&
                std::find(serials.begin(), serials.end(), r.integer(serial)) == serials.end())
                serials.push_back(r.integer(serial));
        }
    }
    // Through the one reader of a bill's payments, keeping those of the day.
    std::vector<DayPayment> out;
    for (qint64 serial : serials)
        for (PaymentRecord& p : paymentsOf(db, serial)) {
            // Tested again because paymentsOf gives the bill's other payments as well, and those
            // may belong to other days.
            const auto own = parseRocDate(p.paidOn);
            const HandedOn h = own ? handedOn(day, *own, p.paidAt, p.undoneAt) : HandedOn::No;
            if (h != HandedOn::No)
                out.push_back({std::move(p), h == HandedOn::TakenBack});
        }
    // The loop above goes bill by bill, so the order across bills is restored by row id.
    std::sort(out.begin(), out.end(), [](const DayPayment& a, const DayPayment& b) { return a.payment.id < b.payment.id; });
    return out;
}

}  // namespace billing

namespace billing {

// Both end days are included, and entry and undo times play no part. As in paymentsHandedOn, bills
// are found first and their payments then filtered one by one, since one bill can have payments
// inside and outside the range.
std::vector<PaymentRecord> paymentsBetween(engine::Database& db, const QDate& from, const QDate& to) {
    db.upgradeSchema();
    std::vector<qint64> serials;
    {
        engine::TableRead r(db, "billing_payments");
        const int paidOn = r.column("paid_on"), serial = r.column("serial");
        QHash<QString, bool> inside;
        while (r.next()) {
            const QString text = r.text(paidOn);
            auto it = inside.constFind(text);
            if (it == inside.constEnd()) {
                const auto day = parseRocDate(text);
                // An unreadable date is remembered as outside, so the row is passed over.
                it = inside.insert(text, day && *day >= from && *day <= to);
            }
            if (*it && std::find(serials.begin(), serials.end(), r.integer(serial)) == serials.end())
                serials.push_back(r.integer(serial));
        }
    }
    std::vector<PaymentRecord> out;
    for (qint64 serial : serials)
        for (PaymentRecord& p : paymentsOf(db, serial))
            if (const auto day = parseRocDate(p.paidOn); day && *day >= from && *day <= to)
                out.push_back(std::move(p));
    std::sort(out.begin(), out.end(), [](const PaymentRecord& a, const PaymentRecord& b) { return a.id < b.id; });
    return out;
}

}  // namespace billing

namespace billing {

std::vector<CreditMovement> creditMovements(engine::Database& db) {
    db.upgradeSchema();
    // Read in full beforehand so that each credit row finds its method without a query of its own.
    // An operation that is not in the map gives an empty method.
    QHash<qint64, QString> methodOf;  // a unit payment's row id -> its method
    {
        engine::TableRead r(db, "billing_unit_payments");
        const int method = r.column("method");
        while (r.next())
            methodOf.insert(r.rowId(), r.text(method));
    }
    std::vector<CreditMovement> out;
    engine::TableRead r(db, "billing_credit");
    const int unit = r.column("unit"), kind = r.column("kind"), amount = r.column("amount"), lot = r.column("lot"), on = r.column("moved_on"),
              operation = r.column("operation"), at = r.column("moved_at"), desk = r.column("desk"),
              undone = r.column("undone_at"), undoneDesk = r.column("undone_desk");
    while (r.next()) {
        const auto day = parseRocDate(r.text(on));
        // Without a day of its own bookDays could not place the movement.
        if (!day)
            continue;
        CreditMovement c;
        c.unitKey = r.text(unit);
        c.day = *day;
        c.kind = r.text(kind);
        c.amount = r.integer(amount);
        // Zero in the column marks the row as a lot itself; any other value makes it a draw.
        c.lot = r.integer(lot) == 0;
        c.method = methodOf.value(r.integer(operation));
        c.movedAt = r.text(at);
        c.desk = r.text(desk);
        c.undoneAt = r.text(undone);
        c.undoneDesk = r.text(undoneDesk);
        // Needs day, movedAt and undoneAt filled in above. A movement that counts nowhere is still
        // added, with an invalid counted day.
        c.book = bookDays(c.day, c.movedAt, c.undoneAt);
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace billing

namespace billing {

std::vector<CreditReceived> creditReceivedOn(engine::Database& db, const QDate& day) {
    db.upgradeSchema();
    std::vector<CreditReceived> out;
    engine::TableRead r(db, "billing_unit_payments");
    while (r.next()) {
        // The table also holds operations of other kinds, so only receipts that left some credit
        // pass. The amount reported is that credit, not the whole receipt: 5,000 paid against
        // 3,000 owed shows as 2,000.
        if (r.integer(r.column("credited")) <= 0 || r.text(r.column("kind")) != QStringLiteral("收款"))
            continue;
        const auto own = parseRocDate(r.text(r.column("paid_on")));
        const HandedOn h = own ? handedOn(day, *own, r.text(r.column("paid_at")), r.text(r.column("undone_at"))) : HandedOn::No;
        if (h != HandedOn::No)
            out.push_back({r.text(r.column("unit")), r.text(r.column("method")), r.text(r.column("collector")),
                           r.integer(r.column("credited")), r.rowId(), h == HandedOn::TakenBack});
    }
    return out;
}

}  // namespace billing
