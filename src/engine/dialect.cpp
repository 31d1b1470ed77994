/*
 * Builds SQL text from table definitions, leaving the values callers look up or store as question
 * marks to bind. The row selections are assembled from one field list, one condition and one
 * order, so reading rows, reading ids and counting agree on what is selected. Quoting, ordering
 * and the test for empty are virtual pieces, so a storage can replace one without rewriting whole
 * statements. Nothing is executed here: the order of the question marks is the contract with
 * whoever binds them. Texts built for repeated use are kept per thread.
 */
#include "engine/dialect.h"

#include <QHash>
#include <optional>
#include <typeinfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>

namespace engine {

void Dialect::upgradeStorage(QSqlDatabase, const Schema&) const {}

namespace {

// By the dialect's kind (its class), not the object: each database has its own, and another
// kind's may come to the same address.
struct TextKey {
    size_t dialect;
    // Compared as an address and never followed, so a key may outlive its table.
    const TableDef* table;
    QString shape;
    bool operator==(const TextKey&) const = default;
};

size_t qHash(const TextKey& k, size_t seed = 0) { return qHashMulti(seed, k.dialect, k.table, k.shape); }

}  // namespace

// Calls make() only when nothing is kept under the key or the kept table differs. The shape must
// spell out everything else the text depends on: two different statements under one shape would
// both get the first one's text.
QString Dialect::cachedText(const TableDef& table, const QString& shape, const std::function<QString()>& make) const {
    // The table as the text was built from it: a table made anew at the same address (by another
    // schema) is told apart by its name and fields.
    const auto sameTable = [](const TableDef& a, const TableDef& b) {
        // Equal field counts are settled first, so the loop can index both tables with the same i.
        if (a.name() != b.name() || a.fieldCount() != b.fieldCount())
            return false;
        for (int i = 0; i < a.fieldCount(); ++i) {
            // Only these four properties cause a rebuild. A text that depends on another one, such
            // as the field's index, would stay as first built when only that changed.
            const FieldDef &x = a.field(i), &y = b.field(i);
            if (x.name != y.name || x.kind != y.kind || x.sorted != y.sorted || x.trimmedLookups != y.trimmedLookups)
                return false;
        }
        return true;
    };
    struct Kept {
        // A copy, since the original may be gone by the time its address is used again. It is
        // unset in a new entry, which forces the first make().
        std::optional<TableDef> table;
        QString text;
    };
    // One store per thread needs no lock. Entries are not removed, so shapes should name kinds of
    // statement, not values.
    static thread_local QHash<TextKey, Kept> kept;
    Kept& k = kept[{typeid(*this).hash_code(), &table, shape}];
    if (!k.table || !sameTable(*k.table, table)) {
        k.table = table;
        k.text = make();
    }
    return k.text;
}

QString Dialect::quote(const QString& identifier) const {
    QString q = identifier;
    // A quote inside a name is doubled so that it cannot end the identifier: a"b becomes "a""b".
    q.replace(u'"', QLatin1String("\"\""));
    return u'"' + q + u'"';
}

// The column order is what readers rely on: with the row id in column 0, field i is in column i +
// 1.
QString Dialect::fieldList(const TableDef& table, bool withRowId) const {
    QStringList cols;
    if (withRowId)
        cols << kRowId;
    for (const auto& f : table.fields())
        cols << quote(f.name);
    return cols.join(u',');
}

QString Dialect::selectRows(const TableDef& table, int whereField, bool matchEmpty, OrderBy order,
                            bool trimmed) const {
    // One arg() call fills all the markers in a single pass, so a name that itself contains %1 is
    // not substituted again.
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

// A count of 3 gives IN (?,?,?), and each mark must be bound even when fewer ids are wanted;
// fetchBlock() fills the spare ones with 0. No order is asked for, so rows are matched by their
// leading row id.
QString Dialect::selectRowsById(const TableDef& table, int count) const {
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
        .arg(fieldList(table, true), quote(table.name()), kRowId, marks.join(u','));
}

QString Dialect::selectRowsInRange(const TableDef& table) const {
    // BETWEEN includes both ends.
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 BETWEEN ? AND ? ORDER BY %3")
        .arg(fieldList(table, true), quote(table.name()), kRowId);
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
    // Strips any mix of these characters from both ends and leaves inner ones alone: " A B "
    // becomes "A B".
    return QStringLiteral("trim(%1, '%2')").arg(quote(field.name), blanks);
}

// Only the column is trimmed here, so the caller must bind text that is already trimmed.
QString Dialect::trimmedEquals(const FieldDef& field) const { return trimmedText(field) + QStringLiteral(" = ?"); }

QString Dialect::whereAndOrder(const TableDef& table, int whereField, bool matchEmpty, OrderBy order,
                               bool trimmed) const {
    return whereClause(table, whereField, matchEmpty, trimmed) + orderClause(table, order, false);
}

// Takes one parameter for a compared text, and none without a field or when matching empty.
QString Dialect::whereClause(const TableDef& table, int whereField, bool matchEmpty, bool trimmed) const {
    if (whereField < 0)
        return QString();
    // Never-set text is stored as NULL, and it reads as empty: an empty value matches both.
    // Two plain forms keep the lookup on the field's index.
    const FieldDef& f = table.field(whereField);
    // Trimmed, a field of blanks alone counts as empty too. The parentheses hold the OR together
    // when selectIdsPage() appends an AND, which would otherwise bind tighter.
    if (matchEmpty)
        return QStringLiteral(" WHERE ") +
               (trimmed ? QStringLiteral("(%1 = '' OR %2 IS NULL)").arg(trimmedText(f), quote(f.name)) : emptyCondition(f));
    return QStringLiteral(" WHERE ") + (trimmed ? trimmedEquals(f) : quote(f.name) + QStringLiteral(" = ?"));
}

QString Dialect::orderClause(const TableDef& table, OrderBy order, bool reversed) const {
    // Ties go by row id, so that the order is the same at every reading; turned round, the
    // field's order and the row ids both go the other way.
    const QString rid = kRowId + (reversed ? QStringLiteral(" DESC") : QString());
    // Reversing flips the field's own direction: a descending order read reversed becomes
    // ascending, with row ids descending.
    if (order.field >= 0)
        return QStringLiteral(" ORDER BY %1, %2").arg(orderTerm(table.field(order.field), order.descending != reversed), rid);
    return QStringLiteral(" ORDER BY ") + rid;
}

QString Dialect::countSelected(const TableDef& table, int whereField, bool matchEmpty, bool trimmed) const {
    return countRows(table) + whereClause(table, whereField, matchEmpty, trimmed);
}

QString Dialect::selectIdsPage(const TableDef& table, int whereField, bool matchEmpty, OrderBy order, bool trimmed,
                               bool reversed, bool anchored) const {
    QString where = whereClause(table, whereField, matchEmpty, trimmed);
    // The anchor compares row ids alone, so under a field's order it would cut out the wrong rows.
    // With anchor 40, a limit of 10 and offset 0, reversed gives the ten rows before 40, nearest
    // first.
    if (anchored)
        where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + kRowId
                 + (reversed ? QStringLiteral(" < ?") : QStringLiteral(" > ?"));
    return QStringLiteral("SELECT %1 FROM %2%3%4 LIMIT ? OFFSET ?")
        .arg(kRowId, quote(table.name()), where, orderClause(table, order, reversed));
}

QStringList Dialect::createIndexes(const TableDef& table) const {
    QStringList out;
    for (const auto& f : table.fields()) {
        if (f.index == FieldDef::Index::None)
            continue;
        // The index name joins table and field, as in Orders_Code.
        out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(f.index == FieldDef::Index::Unique ? QStringLiteral("UNIQUE ") : QString(),
                        quote(table.name() + u'_' + f.name), quote(table.name()), quote(f.name));
    }
    return out;
}

QString Dialect::createIndex(const TableDef& table, const IndexDef& index) const {
    QStringList fields;
    for (const QString& f : index.fields)
        fields << quote(table.field(table.require(f)).name);
    QString sql = QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(quote(index.name), quote(table.name()), fields.join(u','));
    // Limits the index to rows above zero, which suits queries with the same condition, such as
    // selectAboveZero().
    if (!index.aboveZero.isEmpty())
        sql += QStringLiteral(" WHERE %1 > 0").arg(quote(table.field(table.require(index.aboveZero)).name));
    return sql;
}

QString Dialect::selectFields(const TableDef& table, const std::vector<int>& fields,
                              const std::vector<int>& whereFields, bool tableOrder) const {
    QStringList cols, conditions;
    for (int f : fields)
        cols << quote(table.field(f).name);
    // An equality never matches NULL, so binding an empty text here does not find fields that were
    // never set.
    for (int f : whereFields)
        conditions << quote(table.field(f).name) + QStringLiteral(" = ?");
    return QStringLiteral("SELECT %1 FROM %2%3%4")
        .arg(cols.join(u','), quote(table.name()),
             conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND ")),
             tableOrder ? QStringLiteral(" ORDER BY ") + kRowId : QString());
}

QString Dialect::selectKeyedByAboveZero(const TableDef& table, const std::vector<int>& fields, int key,
                                        const TableDef& other, int otherField, int otherAboveZero) const {
    QStringList cols;
    for (int f : fields)
        cols << quote(table.field(f).name);
    // IN tests membership, so a row comes back once even when several rows of the other table name
    // its key.
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (SELECT %4 FROM %5 WHERE %6 > 0)")
        .arg(cols.join(u','), quote(table.name()), quote(table.field(key).name), quote(other.field(otherField).name),
             quote(other.name()), quote(other.field(otherAboveZero).name));
}

QString Dialect::selectAboveZero(const TableDef& table, const std::vector<int>& fields, int field) const {
    QStringList cols;
    for (int f : fields)
        cols << quote(table.field(f).name);
    // NULL is not above 0, so rows where the field was never set are left out.
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 > 0").arg(cols.join(u','), quote(table.name()), quote(table.field(field).name));
}

QString Dialect::emptyCondition(const FieldDef& field) const {
    return QStringLiteral("(%1 = '' OR %1 IS NULL)").arg(quote(field.name));
}

QString Dialect::orderTerm(const FieldDef& field, bool descending) const {
    return orderExpression(field) + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
}

Rights Dialect::readRights(QSqlDatabase&) const { return Rights(); }

// The row id is not among the columns, so storage has to supply it. Parameter i is field i.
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
    // The row id is bound last, at the index equal to the field count.
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(quote(table.name()), sets.join(u','), kRowId);
}

// For two fields the parameters are new values at 0 and 1, the row id at 2, and the values read
// earlier at 3 and 4. If another desk changed one of them meanwhile, no row matches, and the
// caller learns of it from the number of rows changed.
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
    // The cast lets a number be compared with the text read for it. Without coalesce, a NULL field
    // would equal nothing and could never be updated.
    return QStringLiteral("coalesce(CAST(%1 AS TEXT), '')").arg(quote(field.name));
}

QString Dialect::deleteRow(const TableDef& table) const {
    return QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quote(table.name()), kRowId);
}

QString Dialect::errorText(const QSqlError& error) const {
    // The driver's text stands in when the database gave none.
    return error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
}

QString Dialect::duplicateKey(const TableDef* table, const QString& what) {
    return table ? QStringLiteral("鍵值重複：資料表 %1 已有相同鍵值的資料（%2），這筆資料沒有寫入").arg(table->name(), what)
                 : QStringLiteral("鍵值重複：已有相同鍵值的資料（%1），這筆資料沒有寫入").arg(what);
}

QString Dialect::describe(const QString& driverText, const TableDef*) const {
    return QStringLiteral("資料庫錯誤：%1").arg(driverText.trimmed());
}

std::unique_ptr<Dialect> makeDialect(const Location& where) {
    // Every backend other than Postgres gets the SQLite dialect. The caller owns the new object.
    return where.backend == Location::Backend::Postgres ? makePostgresDialect() : makeSqliteDialect();
}

}  // namespace engine
