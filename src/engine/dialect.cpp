#include "engine/dialect.h"

#include <QStringList>

namespace engine {

QString Dialect::quote(const QString& identifier) {
    QString q = identifier;
    q.replace(u'"', QLatin1String("\"\""));
    return u'"' + q + u'"';
}

namespace {
QString fieldList(const TableDef& table, bool withRowId) {
    QStringList cols;
    if (withRowId)
        cols << kRowId;
    for (const auto& f : table.fields())
        cols << u'"' + f.name + u'"';
    return cols.join(u',');
}
}  // namespace

QString Dialect::selectRows(const TableDef& table, int whereField, bool matchEmpty, OrderBy order,
                            bool trimmed) const {
    return QStringLiteral("SELECT %1 FROM %2%3").arg(fieldList(table, true), quote(table.name()),
                                                     whereAndOrder(table, whereField, matchEmpty, order, trimmed));
}

QString Dialect::countRows(const TableDef& table) const {
    return QStringLiteral("SELECT COUNT(*) FROM %1").arg(quote(table.name()));
}

QString Dialect::selectIds(const TableDef& table, int whereField, bool matchEmpty, OrderBy order,
                           bool trimmed) const {
    return QStringLiteral("SELECT %1 FROM %2%3").arg(kRowId, quote(table.name()),
                                                     whereAndOrder(table, whereField, matchEmpty, order, trimmed));
}

QString Dialect::selectRowsById(const TableDef& table, int count) const {
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
        .arg(fieldList(table, true), quote(table.name()), kRowId, marks.join(u','));
}

QString Dialect::trimmedText(const FieldDef& field) const {
    // Every character QChar::isSpace() accepts, written into the literal as itself (plain SQL
    // both storages read the same way; none of them is a quote).
    static const QString blanks = [] {
        QString s;
        for (char16_t c : {u'\t', u'\n', u'\v', u'\f', u'\r', u' ', u'\u0085', u'\u00a0', u'\u1680', u'\u2028',
                           u'\u2029', u'\u202f', u'\u205f', u'\u3000'})
            s += QChar(c);
        for (char16_t c = 0x2000; c <= 0x200a; ++c)
            s += QChar(c);
        return s;
    }();
    return QStringLiteral("trim(%1, '%2')").arg(quote(field.name), blanks);
}

QString Dialect::trimmedEquals(const FieldDef& field) const { return trimmedText(field) + QStringLiteral(" = ?"); }

QString Dialect::whereAndOrder(const TableDef& table, int whereField, bool matchEmpty, OrderBy order,
                               bool trimmed) const {
    QString sql;
    if (whereField >= 0) {
        // Never-set text is stored as NULL, and it reads as empty: an empty value matches both.
        // Two plain forms keep the lookup on the field's index.
        const FieldDef& field = table.field(whereField);
        const QString f = quote(field.name);
        if (matchEmpty)
            sql += QStringLiteral(" WHERE (%1 = '' OR %2 IS NULL)").arg(trimmed ? trimmedText(field) : f, f);
        else
            sql += QStringLiteral(" WHERE ") + (trimmed ? trimmedEquals(field) : f + QStringLiteral(" = ?"));
    }
    if (order.field >= 0)
        sql += QStringLiteral(" ORDER BY %1 %2, %3")
                   .arg(orderExpression(table.field(order.field)),
                        order.descending ? QStringLiteral("DESC") : QStringLiteral("ASC"), kRowId);
    else
        sql += QStringLiteral(" ORDER BY ") + kRowId;
    return sql;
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

QString Dialect::describe(const QString& driverText, const TableDef* table) const {
    const QString t = driverText.trimmed();
    if (t.contains(QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive)) {
        const QString what = t.section(u':', 1).trimmed();
        return QStringLiteral("鍵值重複：資料表 %1 已有相同鍵值的資料（%2），這筆資料沒有寫入")
            .arg(table ? table->name() : QString(), what);
    }
    if (t.contains(QLatin1String("database is locked"), Qt::CaseInsensitive)
        || t.contains(QLatin1String("database table is locked"), Qt::CaseInsensitive))
        return QStringLiteral("資料庫正被其他程式鎖定，請稍後再試");
    if (t.contains(QLatin1String("not a database"), Qt::CaseInsensitive)
        || t.contains(QLatin1String("malformed"), Qt::CaseInsensitive))
        return QStringLiteral("資料庫檔案不是資料庫，或已經損壞");
    if (t.contains(QLatin1String("readonly"), Qt::CaseInsensitive))
        return QStringLiteral("資料庫檔案唯讀，無法寫入");
    if (t.contains(QLatin1String("disk is full"), Qt::CaseInsensitive))
        return QStringLiteral("磁碟已滿，資料沒有寫入");
    return QStringLiteral("資料庫錯誤：%1").arg(t);
}

}  // namespace engine
