/*
 * Accepts one fixed form of select statement and turns it into the table and selection a Dataset
 * works on. setSql() matches the text, checks its names against the schema and stores the parts.
 * resolveTable() and selection() look those names up again later, so setSql() has to succeed
 * first.
 */
#include "engine/query.h"

#include "engine/database.h"

#include <QRegularExpression>

namespace engine {

Query::Query(Database& db) : Dataset(db, QString()) { readOnly_ = true; }

void Query::setSql(const QString& sql) {
    if (isOpen())
        throw Error(QStringLiteral("查詢開啟中，不能更換查詢陳述式"));
    // Anchored at both ends, so extra text fails the match. The parameter's name is matched but
    // not kept: setParam() sets the single value.
    static const QRegularExpression grammar(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+([A-Za-z0-9_]+(?:\.db)?))"
                       R"((?:\s+where\s+([A-Za-z][0-9]{3})\s*=\s*:([A-Za-z0-9_]+))?)"
                       R"((?:\s+order\s+by\s+([A-Za-z][0-9]{3})(?:\s+(asc|desc))?)?\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = grammar.match(sql);
    if (!m.hasMatch())
        throw Error(QStringLiteral("看不懂的查詢陳述式：%1").arg(sql));
    const TableDef* def = database().schema().find(m.captured(1));
    if (!def)
        throw Error(QStringLiteral("找不到資料表：%1").arg(m.captured(1)));
    // Field names must belong to the table (an engine::Error names a stranger).
    if (m.hasCaptured(2))
        def->require(m.captured(2));
    if (m.hasCaptured(4))
        def->require(m.captured(4));
    // Stored only after the checks above pass, so a rejected statement leaves the previous one in
    // place.
    sql_ = sql;
    tableName_ = m.captured(1);
    whereField_ = m.captured(2);
    orderField_ = m.captured(4);
    // Without a direction the capture is empty, which means ascending.
    descending_ = m.captured(5).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
}

const TableDef& Query::resolveTable() {
    if (tableName_.isEmpty())
        throw Error(QStringLiteral("查詢還沒有陳述式"));
    return database().table(tableName_);
}

Dataset::Selection Query::selection() {
    const TableDef& def = table();
    Selection sel;
    if (!whereField_.isEmpty()) {
        sel.where = def.require(whereField_);
        sel.key = param_;
    }
    if (!orderField_.isEmpty()) {
        sel.order.field = def.require(orderField_);
        sel.order.descending = descending_;
    }
    return sel;
}

}  // namespace engine
