#include "billing/credit_rows.h"

#include "billing/payments.h"

#include "engine/changelog.h"
#include "engine/cp950.h"
#include "engine/error.h"
#include "engine/fieldvalue.h"

#include <QDateTime>

namespace billing::creditrows {

QString now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

QString deskOr(const QString& desk) { return engine::cp950::truncate(desk.isEmpty() ? thisDesk() : desk, 60); }

qint64 insert(engine::Database& db, const char* table, const QHash<QString, QString>& values, bool logged) {
    const engine::TableDef& def = db.table(QString::fromLatin1(table));
    engine::Statement& st = db.statement(db.dialect().insertRow(def));
    for (int i = 0; i < def.fieldCount(); ++i)
        st.bind(i, engine::storageValue(def.field(i), values.value(def.field(i).name)));
    db.exec(st, &def);
    const qint64 id = st.insertedRowId();
    st.finish();
    if (logged) {
        QVector<QString> row(def.fieldCount());
        for (int i = 0; i < def.fieldCount(); ++i)
            row[i] = values.value(def.field(i).name);
        db.changeLog().inserted(def, id, row);
    }
    return id;
}

void markUndone(engine::Database& db, const char* table, qint64 row, const QString& unitKey, const QString& desk) {
    const engine::TableDef& def = db.table(QString::fromLatin1(table));
    const std::vector<int> fields{def.require(u"undone_at"), def.require(u"undone_desk")};
    const QString at = now(), by = deskOr(desk);
    engine::Statement& st = db.statement(db.dialect().updateFields(def, fields));
    st.bind(0, at);
    st.bind(1, by);
    st.bind(2, row);
    st.bind(3, QStringLiteral(""));
    st.bind(4, QStringLiteral(""));
    db.exec(st, &def);
    const bool written = st.rowsAffected() > 0;
    st.finish();
    if (!written)
        engine::changedElsewhere(def.name());
    QVector<QString> was(def.fieldCount()), is(def.fieldCount());
    for (int i = 0; i < def.fieldCount(); ++i)
        if (def.field(i).logKey == engine::FieldDef::LogKey::Unit)
            was[i] = is[i] = unitKey;
    is[fields[0]] = at;
    is[fields[1]] = by;
    db.changeLog().updated(def, row, was, is, fields);
}

}  // namespace billing::creditrows
