/*
 * Finds the number a receipt already has, or gives it the next one. A receipt is known by its bill
 * and its first and last payment; a plain read answers a reprint, and a new receipt goes through
 * lock, second look, highest number plus one and insert, in that order and in one transaction.
 */
#include "billing/receiptnumbers.h"

#include "billing/payments.h"

#include "engine/rowwriter.h"

#include <QDateTime>

namespace billing {
namespace {

const QString kTable = QStringLiteral("billing_receipt_numbers");

// The number given to that receipt, or 0.
qint64 givenNumber(engine::Database& db, const engine::TableDef& def, qint64 serial, int first, int last) {
    engine::Statement& st = db.statement(
        QStringLiteral("SELECT number FROM %1 WHERE serial = ? AND first_payment = ? AND last_payment = ?").arg(def.name()));
    st.bind(0, serial);
    st.bind(1, first);
    st.bind(2, last);
    db.exec(st, &def);
    const qint64 number = st.next() ? st.integer(0) : 0;
    st.finish();
    return number;
}

qint64 highestNumber(engine::Database& db, const engine::TableDef& def) {
    engine::Statement& st = db.statement(QStringLiteral("SELECT MAX(number) FROM %1").arg(def.name()));
    db.exec(st, &def);
    const qint64 highest = st.next() ? st.integer(0) : 0;
    st.finish();
    return highest;
}

}  // namespace

qint64 receiptNumber(engine::Database& db, qint64 serial, int firstPayment, int lastPayment, const QString& unitKey) {
    db.upgradeSchema();
    const engine::TableDef& def = db.table(kTable);
    if (const qint64 given = givenNumber(db, def, serial, firstPayment, lastPayment))
        return given;
    engine::Transaction tx(db);
    // A second desk numbering now waits here, then finds the first one's numbers.
    db.lockForNewKeys(kTable);
    // Another desk may have numbered this same receipt between the first look and the lock.
    // Returning here leaves without a commit, as nothing was inserted.
    if (const qint64 given = givenNumber(db, def, serial, firstPayment, lastPayment))
        return given;
    // Read under the lock, else two desks could reckon from the same highest number. After 41
    // comes 42.
    const qint64 number = highestNumber(db, def) + 1;
    const QString at = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QVector<QString> row{QString::number(number), QString::number(serial), QString::number(firstPayment),
                               QString::number(lastPayment), at, thisDesk()};
    engine::rows::insert(db, def, row, unitKey);
    tx.commit();
    return number;
}

}  // namespace billing
