#include "engine/dialect.h"

#include <QSqlError>
#include <QStringList>

namespace engine {

QString Dialect::quote(const QString& identifier) const {
    QString q = identifier;
    q.replace(u'"', QLatin1String("\"\""));
    return u'"' + q + u'"';
}

QString Dialect::fieldList(const TableDef& table, bool withRowId) const {
    QStringList cols;
    if (withRowId)
        cols << kRowId;
    for (const auto& f : table.fields())
        cols << quote(f.name);
    return cols.join(u',');
}

QString Dialect::selectRows(const TableDef& table, int whereField, bool matchEmpty, OrderBy order) const {
    return QStringLiteral("SELECT %1 FROM %2%3").arg(fieldList(table, true), quote(table.name()),
                                                     whereAndOrder(table, whereField, matchEmpty, order));
}

QString Dialect::countRows(const TableDef& table) const {
    return QStringLiteral("SELECT COUNT(*) FROM %1").arg(quote(table.name()));
}

QString Dialect::selectIds(const TableDef& table, int whereField, bool matchEmpty, OrderBy order) const {
    return QStringLiteral("SELECT %1 FROM %2%3").arg(kRowId, quote(table.name()),
                                                     whereAndOrder(table, whereField, matchEmpty, order));
}

QString Dialect::selectRowsById(const TableDef& table, int count) const {
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
        .arg(fieldList(table, true), quote(table.name()), kRowId, marks.join(u','));
}

QString Dialect::selectRowsInRange(const TableDef& table) const {
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 BETWEEN ? AND ? ORDER BY %3")
        .arg(fieldList(table, true), quote(table.name()), kRowId);
}

QString Dialect::whereAndOrder(const TableDef& table, int whereField, bool matchEmpty, OrderBy order) const {
    QString sql;
    if (whereField >= 0) {
        // Never-set text is stored as NULL, and it reads as empty: an empty value matches both.
        // Two plain forms keep the lookup on the field's index.
        const FieldDef& f = table.field(whereField);
        sql += matchEmpty ? QStringLiteral(" WHERE ") + emptyCondition(f)
                          : QStringLiteral(" WHERE %1 = ?").arg(quote(f.name));
    }
    if (order.field >= 0)
        sql += QStringLiteral(" ORDER BY %1, %2").arg(orderTerm(table.field(order.field), order.descending), kRowId);
    else
        sql += QStringLiteral(" ORDER BY ") + kRowId;
    return sql;
}

QString Dialect::emptyCondition(const FieldDef& field) const {
    return QStringLiteral("(%1 = '' OR %1 IS NULL)").arg(quote(field.name));
}

QString Dialect::orderTerm(const FieldDef& field, bool descending) const {
    return orderExpression(field) + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
}

QString Dialect::insertRow(const TableDef& table) const {
    QStringList cols, marks;
    for (const auto& f : table.fields()) {
        cols << quote(f.name);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quote(table.name()), cols.join(u','), marks.join(u','));
}

QString Dialect::updateRow(const TableDef& table) const {
    QStringList sets;
    for (const auto& f : table.fields())
        sets << quote(f.name) + QStringLiteral(" = ?");
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(quote(table.name()), sets.join(u','), kRowId);
}

QString Dialect::updateFields(const TableDef& table, const std::vector<int>& fields) const {
    QStringList sets, same;
    for (int f : fields) {
        sets << quote(table.field(f).name) + QStringLiteral(" = ?");
        same << storedText(table.field(f)) + QStringLiteral(" = ?");
    }
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? AND %4")
        .arg(quote(table.name()), sets.join(u','), kRowId, same.join(QStringLiteral(" AND ")));
}

QString Dialect::storedText(const FieldDef& field) const {
    return QStringLiteral("coalesce(CAST(%1 AS TEXT), '')").arg(quote(field.name));
}

QString Dialect::deleteRow(const TableDef& table) const {
    return QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quote(table.name()), kRowId);
}

QString Dialect::errorText(const QSqlError& error) const {
    return error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
}

QString Dialect::describe(const QString& driverText, const TableDef*) const {
    return QStringLiteral("資料庫錯誤：%1").arg(driverText.trimmed());
}

std::unique_ptr<Dialect> makeDialect(const Location& where) {
    return where.backend == Location::Backend::Postgres ? makePostgresDialect() : makeSqliteDialect();
}

}  // namespace engine
