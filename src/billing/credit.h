#pragma once
// A unit's credit (預收款): money the office holds for a unit beyond what its bills owe, from
// a payment larger than the unit owed or a prepayment with no bill. It settles the unit's new
// items when a month is billed, and may be refunded (退款, with a reason) or moved to the
// unit's next owner.
//
// Credit comes in as lots (預收; 移入 when moved from a former owner), each in the name of the
// unit's owner at the time. Every use takes from lots oldest first, one draw row per lot
// (扣抵, 退款, 移轉), so what each lot still holds is its amount less its standing draws.
// Nothing is deleted: a movement taken back is marked, and then counts for nothing. Each
// movement is written in the transaction of the operation it belongs to.

#include "engine/database.h"

#include <QString>
#include <vector>

namespace billing {

inline const QString kCreditIn = QStringLiteral("預收");
inline const QString kCreditMovedIn = QStringLiteral("移入");
inline const QString kCreditUsed = QStringLiteral("扣抵");
inline const QString kCreditRefunded = QStringLiteral("退款");
inline const QString kCreditMoved = QStringLiteral("移轉");

struct CreditMove {
    qint64 id = 0;
    QString owner, kind;
    qint64 amount = 0;
    qint64 lot = 0;        // a draw's lot (row id); 0 for a lot
    QString on, at, desk, reason;
    qint64 payment = 0;    // the bill payment it goes with (billing_payments row id), or 0
    qint64 operation = 0;  // the unit payment it goes with (billing_unit_payments row id), or 0
    qint64 serial = 0;     // the bill a 扣抵 settled
    bool undone = false;
    bool isLot() const { return lot == 0; }
};

struct CreditLot {
    qint64 id = 0;
    QString owner, on;
    qint64 amount = 0;
    qint64 left = 0;  // its amount less its standing draws
};

struct CreditAccount {
    QString unitKey;
    std::vector<CreditMove> moves;  // as stored, taken back ones included
    std::vector<CreditLot> lots;    // standing lots that still hold something, oldest first
    // Totals of the standing movements: in = used + refunded + balance (moved: what passed
    // from one owner's name to another's, still within the balance).
    qint64 in = 0, used = 0, refunded = 0, moved = 0;
    qint64 balance() const;
    qint64 balanceOf(const QString& owner) const;
};

// The unit's (its key, A001) credit and every movement of it.
CreditAccount creditOf(engine::Database& db, const QString& unitKey);
// The credit of every unit that holds some, by unit key: what a month's bills read once.
std::vector<CreditAccount> creditHeld(engine::Database& db);

// The unit's owner as house2 holds it now (B002 of its first owner row), or empty.
QString currentOwner(engine::Database& db, const QString& unitKey);

// --- movements, written inside the caller's transaction ---

// Makes another desk that changes credit wait until this transaction ends (on a server; a
// file's transactions are one at a time anyway), so that two desks never both draw on what
// one lot holds. Called inside the transaction, before the credit is read.
void lockCredit(engine::Database& db);

struct MoveFields {
    QString on;        // ROC date text
    QString desk;      // empty: this computer
    qint64 payment = 0, operation = 0, serial = 0;
    QString reason;
};
// A new lot of `amount` in the owner's name; its row id.
qint64 addCreditLot(engine::Database& db, const QString& unitKey, const QString& owner, const QString& kind,
                    qint64 amount, const MoveFields& fields);
// Takes `amount` from `lots` in their order (their `left` goes down), one draw row per lot.
// The lots must hold it: else an engine::Error and the caller's transaction writes nothing.
void drawCredit(engine::Database& db, const QString& unitKey, std::vector<CreditLot>& lots, const QString& kind,
                qint64 amount, const MoveFields& fields, bool logged = true);
// Takes back every standing movement that goes with the bill payment (`byPayment`) or the
// unit payment with this row id: draws are marked taken back (their lots hold the amount
// again); a lot only while nothing is drawn from it by another movement, else an
// engine::Refusal saying the credit is already used.
void takeBackCredit(engine::Database& db, qint64 id, bool byPayment, const QString& desk);

// One refund or move of credit, as taken.
struct CreditTaken {
    qint64 operation = 0;  // its billing_unit_payments row
    qint64 amount = 0;
    qint64 balance = 0;    // the unit's credit after it
};

// Refunds `amount` (whole dollars, as typed) of the unit's credit, a former owner's lots
// first, then oldest first, in one transaction. Refused (engine::Refusal): an amount that is
// not a whole number above 0 or above the credit held; an empty reason; a reason Big5 lacks
// or longer than 60 bytes.
CreditTaken refundCredit(engine::Database& db, const QString& unitKey, const QString& amount, const QDate& day,
                         const QString& reason, const QString& desk = QString());
// Moves every lot not in `newOwner`'s name to one lot in that name, in one transaction.
// Refused when there is no such credit.
CreditTaken moveCredit(engine::Database& db, const QString& unitKey, const QString& newOwner, const QDate& day,
                       const QString& desk = QString());

// The key (A001) of the unit with this unit number (A005); an engine::Error when there is none.
QString unitKeyOf(engine::Database& db, const QString& unitNumber);

// The key whose credit a command names: the unit with this unit number while it is there;
// once the unit is deleted, the key its credit and bills still carry, found by the 戶號 on
// its bills; or such a key given itself (A001, as the log shows it). An engine::Error when
// there is none, or when two deleted units' bills carry the number (give the key then).
QString creditKeyOf(engine::Database& db, const QString& unitNumberOrKey);

}  // namespace billing
