/*
 * Rebuilds a unit's credit from the rows of billing_credit and writes the rows that add to it,
 * draw on it or take a movement back. No balance is read from storage: creditOf and creditHeld
 * sort the movements by row id, reckon turns them into lots, and the writers draw on those lots. A
 * writer therefore calls lockCredit inside its transaction before it reads, or its lots may be
 * stale when it draws. refundCredit and moveCredit open their own transaction and tie their
 * movements to one billing_unit_payments row, by which takeBackCredit can find them.
 */
#include "billing/credit.h"

#include "billing/credit_rows.h"
#include "billing/month.h"
#include "billing/monthbills.h"

#include "engine/changelog_reader.h"
#include "engine/cp950.h"
#include "engine/error.h"
#include "engine/tableread.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>

namespace billing {
namespace {

const QString kCaption = QStringLiteral("預收款");
constexpr const char* kTable = "billing_credit";

// Expects r to stand on a row. The unit is not kept in the movement, so a caller that needs it
// reads that column itself.
CreditMove readMove(const engine::TableRead& r) {
    CreditMove m;
    m.id = r.rowId();
    m.owner = r.text(r.column("owner"));
    m.kind = r.text(r.column("kind"));
    m.amount = r.integer(r.column("amount"));
    m.lot = r.integer(r.column("lot"));
    m.on = r.text(r.column("moved_on"));
    m.at = r.text(r.column("moved_at"));
    m.desk = r.text(r.column("desk"));
    m.reason = r.text(r.column("reason"));
    m.payment = r.integer(r.column("payment"));
    m.operation = r.integer(r.column("operation"));
    m.serial = r.integer(r.column("serial"));
    m.undone = !r.text(r.column("undone_at")).isEmpty();
    return m;
}

// The totals and the standing lots that still hold something, from the movements.
void reckon(CreditAccount& a) {
    // Needs the movements in row id order: a draw finds its lot here only if the lot came first.
    // It adds to the account's totals and lots, so it must run once, on a fresh account.
    std::map<qint64, CreditLot> lots;  // by row id: oldest first
    for (const CreditMove& m : a.moves) {
        if (m.undone)
            continue;
        if (m.isLot()) {
            // Example: 1000 received and then moved gives a 移轉 draw of 1000 and a 移入 lot of 1000.
            // in stays 1000 and so does the balance; counting the second lot would make in 2000.
            if (m.kind != kCreditMovedIn)  // money received once, not again when it changes name
                a.in += m.amount;
            lots[m.id] = CreditLot{m.id, m.owner, m.on, m.amount, m.amount};
            continue;
        }
        if (m.kind == kCreditUsed)
            a.used += m.amount;
        else if (m.kind == kCreditRefunded)
            a.refunded += m.amount;
        else
            a.moved += m.amount;
        if (auto it = lots.find(m.lot); it != lots.end())
            it->second.left -= m.amount;
    }
    // Testing for 0 and not for above 0 keeps an overdrawn lot, so its shortfall lowers the
    // balance: lots left with 500 and -200 give 300.
    for (const auto& [id, lot] : lots)
        if (lot.left != 0)
            a.lots.push_back(lot);
}

QString checkedReason(const QString& typed) {
    const QString reason = typed.trimmed();
    if (reason.isEmpty())
        engine::refuse(QStringLiteral("退款請寫原因"), kCaption, QStringLiteral("reason"));
    if (const auto bad = engine::cp950::firstUnfit(reason))
        engine::refuse(QStringLiteral("原因的「%1」無法存入（Big5 沒有這個字）").arg(*bad), kCaption, QStringLiteral("reason"));
    // 30 Chinese characters make 60 bytes and pass; 31 make 62 and are refused.
    if (engine::cp950::byteLength(reason) > 60)
        engine::refuse(QStringLiteral("原因最多 60 個位元組（中文字算 2 個）"), kCaption, QStringLiteral("reason"));
    // Trimming took white space off the ends; a tab or line break inside the text is still there
    // and is stopped here.
    for (const QChar c : reason)
        if (c.category() == QChar::Other_Control)
            engine::refuse(QStringLiteral("原因不可有控制字元"), kCaption, QStringLiteral("reason"));
    return reason;
}

// Writes the row a refund or move hangs on. Its id goes into the operation column of the
// movements, so it has to be written before them.
qint64 operationRow(engine::Database& db, const QString& unitKey, const QString& owner, const QString& kind,
                    qint64 amount, const QString& on, const QString& desk, const QString& reason) {
    return creditrows::insert(db, "billing_unit_payments",
                              {{"unit", unitKey}, {"owner", owner}, {"kind", kind}, {"amount", QString::number(amount)},
                               {"credited", QStringLiteral("0")}, {"paid_on", on}, {"paid_at", creditrows::now()},
                               {"desk", creditrows::deskOr(desk)}, {"reason", reason}});
}

}  // namespace

void lockCredit(engine::Database& db) { db.lockForNewKeys(u"billing_credit"); }

qint64 CreditAccount::balance() const {
    qint64 sum = 0;
    for (const CreditLot& l : lots)
        sum += l.left;
    return sum;
}

qint64 CreditAccount::balanceOf(const QString& owner) const {
    qint64 sum = 0;
    for (const CreditLot& l : lots)
        if (l.owner.trimmed() == owner.trimmed())
            sum += l.left;
    return sum;
}

// A unit without movements gives an empty account with balance 0, not an error. No lock is taken
// here.
CreditAccount creditOf(engine::Database& db, const QString& unitKey) {
    db.upgradeSchema();
    CreditAccount a;
    a.unitKey = unitKey;
    engine::TableRead r(db, kTable, {"unit", unitKey});
    while (r.next())
        a.moves.push_back(readMove(r));
    std::sort(a.moves.begin(), a.moves.end(), [](const CreditMove& x, const CreditMove& y) { return x.id < y.id; });
    reckon(a);
    return a;
}

std::vector<CreditAccount> creditHeld(engine::Database& db) {
    db.upgradeSchema();
    // Holds positions in `all`, not pointers, because the vector may move its elements as it
    // grows.
    QHash<QString, size_t> at;
    std::vector<CreditAccount> all;
    {
        engine::TableRead r(db, kTable);
        const int unit = r.column("unit");
        while (r.next()) {
            const QString key = r.text(unit);
            auto it = at.constFind(key);
            if (it == at.constEnd()) {
                it = at.insert(key, all.size());
                all.emplace_back().unitKey = key;
            }
            all[*it].moves.push_back(readMove(r));
        }
    }
    std::vector<CreditAccount> held;
    for (CreditAccount& a : all) {
        std::sort(a.moves.begin(), a.moves.end(), [](const CreditMove& x, const CreditMove& y) { return x.id < y.id; });
        reckon(a);
        // Units whose credit is used up are dropped, so a caller that finds no account treats the
        // unit as holding none.
        if (a.balance() > 0)
            held.push_back(std::move(a));
    }
    return held;
}

QString currentOwner(engine::Database& db, const QString& unitKey) {
    engine::TableRead r(db, "house2", {"B001", unitKey});
    return r.next() ? r.text(r.column("B002")).trimmed() : QString();
}

QString unitKeyOf(engine::Database& db, const QString& unitNumber) {
    engine::TableRead unit(db, "house1", {"A005", unitNumber.trimmed()});
    if (!unit.next())
        throw engine::Error(QStringLiteral("沒有戶號 %1 的住戶").arg(unitNumber.trimmed()));
    return unit.text(unit.column("A001"));
}

QString creditKeyOf(engine::Database& db, const QString& typed) {
    db.upgradeSchema();
    const QString wanted = typed.trimmed();
    {
        // A unit that exists wins at once. If a deleted unit's number was given to a new one, the
        // number finds the new unit, and the old credit has to be asked for by key.
        engine::TableRead unit(db, "house1", {"A005", wanted});
        if (unit.next())
            return unit.text(unit.column("A001"));
    }
    // A deleted unit's credit stays under its key: look among the keys credit was kept for
    // whose unit is gone, by the key itself or the 戶號 their bills were issued to.
    QSet<QString> keys;
    {
        engine::TableRead r(db, kTable);
        const int unit = r.column("unit");
        while (r.next())
            keys.insert(r.text(unit));
    }
    // The units deleted under that number, as the change log kept them (a unit without bills).
    QSet<QString> deletedAs;
    for (const QStringList& unit : engine::changelog::deletedValues(db, QStringLiteral("house1"),
                                                                    {QStringLiteral("A001"), QStringLiteral("A005")}, wanted))
        if (unit[1].trimmed() == wanted)
            deletedAs.insert(unit[0]);
    QStringList found;
    for (const QString& key : std::as_const(keys)) {
        // A key still in house1 belongs to an existing unit, and those were already searched by
        // number above.
        if (engine::TableRead(db, "house1", {"A001", key}).next())
            continue;
        // A key typed as such outranks matches by number: it replaces those found so far and ends
        // the search, so it is never ambiguous.
        if (key == wanted) {
            found = {key};
            break;
        }
        bool named = deletedAs.contains(key);
        engine::TableRead bills(db, "house10", {"J015", key});
        const int number = bills.column("J008"), older = bills.column("J003");
        while (!named && bills.next())
            named = bills.text(number).trimmed() == wanted || bills.text(older).trimmed() == wanted;
        if (named)
            found << key;
    }
    // The keys come from a set, so two entries are two different units, and choosing one could pay
    // out the other's money.
    if (found.size() > 1)
        throw engine::Error(QStringLiteral("戶號 %1 有 %2 筆已刪除住戶的預收款（索引 %3）：請改寫索引")
                                .arg(wanted).arg(found.size()).arg(found.join(QStringLiteral("、"))));
    if (found.isEmpty())
        throw engine::Error(QStringLiteral("沒有戶號 %1 的住戶").arg(wanted));
    return found.front();
}

// The 0 in `lot` is what makes the row a lot. The owner's name is cut to 20 bytes, so a name
// compared with it later must be cut alike, as moveCredit does.
qint64 addCreditLot(engine::Database& db, const QString& unitKey, const QString& owner, const QString& kind,
                    qint64 amount, const MoveFields& f) {
    return creditrows::insert(db, kTable,
                              {{"unit", unitKey}, {"owner", engine::cp950::truncate(owner, 20)}, {"kind", kind},
                               {"amount", QString::number(amount)}, {"lot", QStringLiteral("0")}, {"moved_on", f.on},
                               {"moved_at", creditrows::now()}, {"desk", creditrows::deskOr(f.desk)},
                               {"payment", QString::number(f.payment)}, {"operation", QString::number(f.operation)},
                               {"serial", QString::number(f.serial)}, {"reason", f.reason}});
}

// Example: 600 from lots holding 300 and 500 writes draws of 300 and 300, and leaves 0 and 200.
// Lots with nothing left are passed over.
void drawCredit(engine::Database& db, const QString& unitKey, std::vector<CreditLot>& lots, const QString& kind,
                qint64 amount, const MoveFields& f, bool logged) {
    qint64 left = amount;
    for (CreditLot& lot : lots) {
        if (left == 0)
            break;
        if (lot.left <= 0)
            continue;
        const qint64 take = std::min(left, lot.left);
        creditrows::insert(db, kTable,
                           {{"unit", unitKey}, {"owner", lot.owner}, {"kind", kind}, {"amount", QString::number(take)},
                            {"lot", QString::number(lot.id)}, {"moved_on", f.on}, {"moved_at", creditrows::now()},
                            {"desk", creditrows::deskOr(f.desk)}, {"payment", QString::number(f.payment)},
                            {"operation", QString::number(f.operation)}, {"serial", QString::number(f.serial)},
                            {"reason", f.reason}},
                           logged);
        lot.left -= take;
        left -= take;
    }
    // A shortage shows only after the draws are written, so the caller must let this error end its
    // transaction without a commit.
    if (left > 0)
        throw engine::Error(QStringLiteral("預收款不足：少 %1 元，沒有寫入").arg(dollars(left)));
}

void takeBackCredit(engine::Database& db, qint64 id, bool byPayment, const QString& desk) {
    // The id must be that of a real row: movements that go with no payment or operation hold 0 in
    // these columns.
    engine::TableRead r(db, kTable, {byPayment ? "payment" : "operation", qlonglong(id)});
    std::vector<CreditMove> moves;
    QString unitKey;
    while (r.next()) {
        moves.push_back(readMove(r));
        unitKey = r.text(r.column("unit"));
    }
    // Movements already taken back are left out, so a second call finds nothing to do.
    std::erase_if(moves, [](const CreditMove& m) { return m.undone; });
    if (moves.empty())
        return;
    // A lot may go only while no movement but these draws from it.
    lockCredit(db);
    const CreditAccount account = creditOf(db, unitKey);
    for (const CreditMove& lot : moves) {
        if (!lot.isLot())
            continue;
        // Reads the whole account because later draws carry other payments. Example: a payment
        // left a lot of 500 and a later bill used 200 of it; the payment cannot be cancelled until
        // that draw is. Draws in the same set do not count, as they go too.
        for (const CreditMove& m : account.moves)
            if (!m.undone && m.lot == lot.id && std::none_of(moves.begin(), moves.end(), [&](const CreditMove& x) { return x.id == m.id; }))
                engine::refuse(QStringLiteral("這筆預收款 %1 元已經%2（%3）：請先取消那一筆，再取消這筆收款")
                                   .arg(dollars(lot.amount), m.kind, m.on),
                               QStringLiteral("取消收款"));
    }
    // Marking starts after all the lots have passed, so a refusal marks nothing.
    for (const CreditMove& m : moves)
        creditrows::markUndone(db, kTable, m.id, unitKey, desk);
}

CreditTaken refundCredit(engine::Database& db, const QString& unitKey, const QString& amountText, const QDate& day,
                         const QString& reasonText, const QString& desk) {
    db.upgradeSchema();
    bool ok = false;
    // Text that is no whole number, such as 12.5 or an empty field, leaves ok false.
    const qint64 amount = amountText.trimmed().toLongLong(&ok);
    if (!ok || amount <= 0)
        engine::refuse(QStringLiteral("退款金額請寫大於 0 的整數（元）"), kCaption, QStringLiteral("amount"));
    const QString reason = checkedReason(reasonText);
    // ROC year 1 is 1912, so 1911 and earlier have no positive ROC year; 115/01/20 is 2026.
    if (!day.isValid() || day.year() <= 1911)
        engine::refuse(QStringLiteral("退款日期請寫成 115/01/20"), kCaption, QStringLiteral("date"));
    engine::Transaction tx(db);
    lockCredit(db);
    CreditAccount a = creditOf(db, unitKey);
    if (amount > a.balance())
        engine::refuse(QStringLiteral("退款金額 %1 元超過預收款餘額 %2 元").arg(dollars(amount), dollars(a.balance())), kCaption,
                       QStringLiteral("amount"));
    // A former owner's credit is what a refund is usually for: theirs first, then oldest first.
    const QString owner = currentOwner(db, unitKey);
    // The partition must be stable to keep each group oldest first. With lots 1 (current owner), 2
    // and 3 (former owner), the order becomes 2, 3, 1.
    std::stable_partition(a.lots.begin(), a.lots.end(), [&](const CreditLot& l) { return l.owner.trimmed() != owner; });
    const QString on = rocDateText(day);
    const qint64 op = operationRow(db, unitKey, owner, kCreditRefunded, amount, on, desk, reason);
    drawCredit(db, unitKey, a.lots, kCreditRefunded, amount, {on, desk, 0, op, 0, reason});
    // drawCredit has lowered `left` in a.lots, so this balance is already the one after the
    // refund.
    CreditTaken out{op, amount, a.balance()};
    tx.commit();
    return out;
}

CreditTaken moveCredit(engine::Database& db, const QString& unitKey, const QString& newOwnerText, const QDate& day,
                       const QString& desk) {
    db.upgradeSchema();
    // Cut as addCreditLot cuts it, so that a long name still equals the one stored on its lots and
    // those are not moved again.
    const QString newOwner = engine::cp950::truncate(newOwnerText.trimmed(), 20);
    engine::Transaction tx(db);
    lockCredit(db);
    CreditAccount a = creditOf(db, unitKey);
    // Lots already in the new name stay as they are; the sum and the draws below cover the rest.
    std::erase_if(a.lots, [&](const CreditLot& l) { return l.owner.trimmed() == newOwner; });
    qint64 amount = 0;
    for (const CreditLot& l : a.lots)
        amount += l.left;
    if (amount <= 0)
        engine::refuse(QStringLiteral("這戶沒有可以移轉的預收款"), kCaption);
    // An invalid date means today here, whereas refundCredit refuses one.
    const QString on = rocDateText(day.isValid() ? day : QDate::currentDate());
    const QString reason = QStringLiteral("轉給新所有權人 %1").arg(newOwner);
    const qint64 op = operationRow(db, unitKey, newOwner, kCreditMoved, amount, on, desk, engine::cp950::truncate(reason, 60));
    drawCredit(db, unitKey, a.lots, kCreditMoved, amount, {on, desk, 0, op, 0, engine::cp950::truncate(reason, 60)});
    // The same amount that was drawn comes back as one lot under the same operation, so the unit's
    // balance does not change.
    addCreditLot(db, unitKey, newOwner, kCreditMovedIn, amount, {on, desk, 0, op, 0, QString()});
    // Read again from the table, because a.lots lacks both the lots left out above and the new
    // one.
    CreditTaken out{op, amount, creditOf(db, unitKey).balance()};
    tx.commit();
    return out;
}

}  // namespace billing
