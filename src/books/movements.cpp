#include "books/movements.h"

#include "books/common.h"

#include "billing/credit.h"
#include "billing/credit_bills.h"

#include <QHash>
#include <map>

namespace books {

BookSources readSources(engine::Database& db) {
    BookSources s;
    s.places = places(db);
    s.taken = billing::takenByDay(db);
    s.credit = billing::creditMovements(db);
    s.entries = entries(db);
    return s;
}

std::vector<Movement> movementsOf(engine::Database& db, const BookSources& sources, int skipVoucher) {
    QHash<QString, QString> fundOfPlace;
    for (const Place& p : sources.places)
        fundOfPlace.insert(p.name, p.fund);
    const FundCodes codes(db);
    const MethodPlaces methods(db);

    std::vector<Movement> moves;
    for (const Place& p : sources.places)
        if (p.opening != 0)
            if (const auto day = dayOfKey(p.openingOn))
                moves.push_back({*day, Move::Opening, p.name, p.fund, p.opening});
    for (const billing::Taken& t : sources.taken) {
        // Settled from a unit's credit: no money moves (it came in as 預收款 when it was paid).
        if (t.method == billing::kCreditMethod)
            continue;
        const QString place = methods.placeOf(t.method), fund = codes.fundOf(t.code);
        moves.push_back({t.day, Move::Billed, place, fund, t.amount, t.code});
        if (t.reversed.isValid())
            moves.push_back({t.reversed, Move::Billed, place, fund, -t.amount, t.code, QString(), false, true});
    }
    // The units' credit: money received beyond what was owed comes into the place of its
    // method and is held in 管理費; a refund leaves the place of its method (現金 when it has
    // none). Moves between owners and credit settling bills move no money.
    for (const billing::CreditMovement& c : sources.credit) {
        if (!c.book.counts())
            continue;
        const QString place = methods.placeOf(c.method.isEmpty() ? kCash : c.method);
        Move kind;
        qint64 amount;
        if (c.kind == billing::kCreditIn) {
            kind = Move::CreditIn;
            amount = c.amount;
        } else if (c.kind == billing::kCreditRefunded) {
            kind = Move::CreditRefund;
            amount = -c.amount;
        } else {
            continue;
        }
        moves.push_back({c.book.counted, kind, place, kRunningFund, amount});
        if (c.book.reversed.isValid())
            moves.push_back({c.book.reversed, kind, place, kRunningFund, -amount, 0, QString(), false, true});
    }
    // Expenses, income and transfers count on the days billing::bookDays gives them, as payments
    // do: one entered after its month counts on the day it was entered, and a void after the
    // month it counts in is a reversal on the day of the void.
    for (const Entry& e : sources.entries) {
        if (skipVoucher && e.voucher == skipVoucher)
            continue;
        const auto day = dayOfKey(e.day);
        if (!day)
            continue;
        const billing::BookDays book = billing::bookDays(*day, e.enteredAt, e.voidedAt);
        if (!book.counts())
            continue;
        const auto add = [&](const QDate& on, int sign, bool reversal) {
            if (e.kind == kIncome) {
                moves.push_back({on, Move::Other, e.place, e.fund, sign * e.amount, e.code, e.category, false, reversal});
            } else if (e.kind == kExpense) {
                moves.push_back({on, Move::Expense, e.place, e.fund, -sign * e.amount, e.code, e.category, false, reversal});
            } else if (e.kind == kTransfer) {
                const QString fromFund = fundOfPlace.value(e.place), toFund = fundOfPlace.value(e.toPlace);
                const bool between = fromFund != toFund;
                moves.push_back({on, Move::Transfer, e.place, fromFund, -sign * e.amount, 0, QString(), between, reversal});
                moves.push_back({on, Move::Transfer, e.toPlace, toFund, sign * e.amount, 0, QString(), between, reversal});
            }
        };
        add(book.counted, 1, false);
        if (book.reversed.isValid())
            add(book.reversed, -1, true);
    }
    return moves;
}

Lowest lowestBalance(const std::vector<Movement>& moves, const QString& place, const QDate& from, qint64 extra) {
    std::map<QDate, qint64> byDay;  // the place's net movement of each day
    for (const Movement& m : moves)
        if (m.place == place)
            byDay[m.day] += m.amount;
    byDay[from] += extra;
    qint64 balance = 0;
    Lowest lowest;
    for (const auto& [day, net] : byDay) {
        balance += net;
        if (day >= from && (!lowest.day.isValid() || balance < lowest.balance))
            lowest = {balance, day};
    }
    return lowest;
}

}  // namespace books
