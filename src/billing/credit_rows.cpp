/*
 * Thin helpers over engine::rows for tables given by name: they insert a row or stamp one as taken
 * back, and supply the time and desk texts.
 */
#include "billing/credit_rows.h"

#include "billing/payments.h"

#include "engine/changelog.h"
#include "engine/cp950.h"
#include "engine/error.h"
#include "engine/rowwriter.h"

#include <QDateTime>

namespace billing::creditrows {

QString now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

QString deskOr(const QString& desk) { return engine::cp950::truncate(desk.isEmpty() ? thisDesk() : desk, 60); }

qint64 insert(engine::Database& db, const char* table, const QHash<QString, QString>& values, bool logged) {
    return engine::rows::insert(db, db.table(QString::fromLatin1(table)), values, QString(), logged);
}

void markUndone(engine::Database& db, const char* table, qint64 row, const QString& unitKey, const QString& desk) {
    // Each triple is field, value expected and new value; the empty expected text is what makes a
    // row already stamped a conflict.
    engine::rows::update(db, db.table(QString::fromLatin1(table)), row,
                         {{QStringLiteral("undone_at"), QString(), now()}, {QStringLiteral("undone_desk"), QString(), deskOr(desk)}},
                         unitKey);
}

}  // namespace billing::creditrows
