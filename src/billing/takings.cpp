#include "billing/takings.h"

#include "billing/month.h"

#include "engine/tableread.h"

#include <QHash>

namespace billing {

std::vector<Taken> takenByDay(engine::Database& db) {
    db.upgradeSchema();
    // Summed by storage: a year of payments reads as a few thousand groups.
    engine::Statement& st = db.statement(QStringLiteral(
        "SELECT p.paid_on, p.method, h.K006, h.K003, h.K004, SUM(i.amount)"
        " FROM billing_payment_items i"
        " JOIN billing_payments p ON p.rid = i.payment"
        " JOIN house11 h ON h.rid = i.item"
        " WHERE COALESCE(p.undone_at, '') = ''"
        " GROUP BY p.paid_on, p.method, h.K006, h.K003, h.K004"));
    db.exec(st);
    std::vector<Taken> out;
    QHash<QString, QDate> days;  // each settling text parsed once
    while (st.next()) {
        const QString text = st.text(0);
        auto it = days.constFind(text);
        if (it == days.constEnd())
            it = days.insert(text, parseRocDate(text).value_or(QDate()));
        if (!it->isValid())
            continue;
        out.push_back({*it, st.text(1), int(st.integer(2)), int(st.integer(3)), int(st.integer(4)), st.integer(5)});
    }
    st.finish();
    return out;
}

std::vector<PaymentRecord> paymentsOn(engine::Database& db, const QDate& day) {
    db.upgradeSchema();
    std::vector<qint64> serials;
    {
        engine::TableRead r(db, "billing_payments", {"paid_on", rocDateText(day)});
        while (r.next())
            if (r.text(r.column("undone_at")).isEmpty())
                serials.push_back(r.integer(r.column("serial")));
    }
    // Through the one reader of a bill's payments, keeping those of the day.
    std::vector<PaymentRecord> out;
    std::vector<qint64> seen;
    for (qint64 serial : serials) {
        if (std::find(seen.begin(), seen.end(), serial) != seen.end())
            continue;
        seen.push_back(serial);
        for (PaymentRecord& p : paymentsOf(db, serial))
            if (!p.takenBack && parseRocDate(p.paidOn) == day)
                out.push_back(std::move(p));
    }
    std::sort(out.begin(), out.end(), [](const PaymentRecord& a, const PaymentRecord& b) { return a.id < b.id; });
    return out;
}

}  // namespace billing

namespace billing {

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
              operation = r.column("operation"), undone = r.column("undone_at");
    while (r.next()) {
        if (!r.text(undone).isEmpty())
            continue;
        const auto day = parseRocDate(r.text(on));
        if (!day)
            continue;
        out.push_back({r.text(unit), *day, r.text(kind), r.integer(amount), r.integer(lot) == 0,
                       methodOf.value(r.integer(operation))});
    }
    return out;
}

}  // namespace billing

namespace billing {

std::vector<CreditReceived> creditReceivedOn(engine::Database& db, const QDate& day) {
    db.upgradeSchema();
    std::vector<CreditReceived> out;
    engine::TableRead r(db, "billing_unit_payments", {"paid_on", rocDateText(day)});
    while (r.next())
        if (r.text(r.column("undone_at")).isEmpty() && r.integer(r.column("credited")) > 0 &&
            r.text(r.column("kind")) == QStringLiteral("收款"))
            out.push_back({r.text(r.column("unit")), r.text(r.column("method")), r.text(r.column("collector")),
                           r.integer(r.column("credited")), r.rowId()});
    return out;
}

}  // namespace billing
