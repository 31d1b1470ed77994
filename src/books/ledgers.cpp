/*
 * Turns stored payments and credit movements into rows of text, title line first, which
 * writeHandover saves as CSV. Both ledgers work alike: unit numbers are loaded once, the records
 * are read, and those with a day in the period become one row each, its cells in the order of the
 * titles. A record taken back stays a single row with its state and both book days, not a second
 * row with a negative amount.
 */
#include "books/ledgers.h"

#include "books/common.h"

#include "billing/month.h"
#include "billing/payments.h"
#include "billing/takings.h"
#include "calendar/roc.h"

#include "engine/tableread.h"

#include <QHash>

namespace books {
namespace {

// Both ends belong to the period. An invalid day, such as a reversal day that does not exist, lies
// in none.
bool within(const QDate& day, const QDate& from, const QDate& to) { return day.isValid() && day >= from && day <= to; }

// A day of the books, or empty.
QString dayOrEmpty(const QDate& day) { return day.isValid() ? dayKey(day) : QString(); }

QString stateOf(bool takenBack) { return takenBack ? QStringLiteral("已取消") : QStringLiteral("有效"); }

// The 戶號 of each bill (its heading's, J008, else J003) and of each unit: the unit's own
// (A005), else that of its latest bill, so that a unit deleted since is still named.
struct UnitNumbers {
    QHash<qint64, QString> ofBill;
    QHash<QString, QString> ofUnit;

    // Bills are read before units because insert replaces: a unit's own number overwrites the one
    // from its bills, and where A005 is blank the bills' number stays. Among several bills the
    // last one read wins.
    explicit UnitNumbers(engine::Database& db) {
        {
            engine::TableRead r(db, "house10");
            const int serial = r.column("J001"), shown = r.column("J008"), number = r.column("J003"), unit = r.column("J015");
            while (r.next()) {
                const QString n = r.text(shown).trimmed().isEmpty() ? r.text(number).trimmed() : r.text(shown).trimmed();
                ofBill.insert(r.integer(serial), n);
                // A bill without a number must not wipe out one found on an earlier bill.
                if (!n.isEmpty())
                    ofUnit.insert(r.text(unit).trimmed(), n);
            }
        }
        engine::TableRead r(db, "house1");
        const int key = r.column("A001"), number = r.column("A005");
        while (r.next())
            if (!r.text(number).trimmed().isEmpty())
                ofUnit.insert(r.text(key).trimmed(), r.text(number).trimmed());
    }
};

}  // namespace

QList<QStringList> paymentLedger(engine::Database& db, const QDate& from, const QDate& to) {
    const UnitNumbers numbers(db);
    QList<QStringList> out{{QStringLiteral("單據流水號"), QStringLiteral("收款次"), QStringLiteral("戶號"), QStringLiteral("收款日期"),
                            QStringLiteral("入帳日期"), QStringLiteral("金額"), QStringLiteral("繳款方式"), QStringLiteral("收款人"),
                            QStringLiteral("支票號碼"), QStringLiteral("支票帳號"), QStringLiteral("收款時間"), QStringLiteral("收款電腦"),
                            QStringLiteral("狀態"), QStringLiteral("取消時間"), QStringLiteral("取消電腦"), QStringLiteral("取消入帳日期")}};
    // Read from the first ROC year on, because a payment dated outside the period may count or be
    // reversed within it; the choice is made in the loop.
    for (const billing::PaymentRecord& p : billing::paymentsBetween(db, QDate(1912, 1, 1), QDate(9999, 12, 31))) {
        const QDate day = billing::parseRocDate(p.paidOn).value_or(QDate());
        const billing::BookDays book = billing::bookDays(day, p.paidAt, p.undoneAt);
        // A payment of 115/01/31 that counts on 115/02/03 is listed for January by its own day and
        // for February by the other. An unreadable paidOn gives an invalid day, so only the book
        // days can keep that row.
        if (!within(day, from, to) && !within(book.counted, from, to) && !within(book.reversed, from, to))
            continue;
        out << QStringList{QString::number(p.serial), QString::number(p.sequence), numbers.ofBill.value(p.serial), p.paidOn,
                           dayOrEmpty(book.counted), QString::number(p.amount), p.method, p.collector, p.cheque, p.account,
                           calendar::storedTimeText(p.paidAt), p.desk, stateOf(p.takenBack),
                           calendar::storedTimeText(p.undoneAt), p.undoneDesk, dayOrEmpty(book.reversed)};
    }
    return out;
}

QList<QStringList> creditLedger(engine::Database& db, const QDate& from, const QDate& to) {
    const UnitNumbers numbers(db);
    QList<QStringList> out{{QStringLiteral("日期"), QStringLiteral("入帳日期"), QStringLiteral("戶號"), QStringLiteral("索引"),
                            QStringLiteral("類別"), QStringLiteral("金額"), QStringLiteral("繳款方式"), QStringLiteral("時間"),
                            QStringLiteral("電腦"), QStringLiteral("狀態"), QStringLiteral("取消時間"), QStringLiteral("取消電腦"),
                            QStringLiteral("取消入帳日期")}};
    for (const billing::CreditMovement& c : billing::creditMovements(db)) {
        if (!within(c.day, from, to) && !within(c.book.counted, from, to) && !within(c.book.reversed, from, to))
            continue;
        // Looked up by trimmed key, as the map was filled. The key itself is printed as stored, so
        // a unit with no known number can still be told apart.
        out << QStringList{dayKey(c.day), dayOrEmpty(c.book.counted), numbers.ofUnit.value(c.unitKey.trimmed()), c.unitKey, c.kind,
                           QString::number(c.amount), c.method, calendar::storedTimeText(c.movedAt), c.desk,
                           stateOf(c.takenBack()), calendar::storedTimeText(c.undoneAt), c.undoneDesk,
                           dayOrEmpty(c.book.reversed)};
    }
    return out;
}

}  // namespace books
