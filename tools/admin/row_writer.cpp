/*
 * Stores rows of text in the tables house1 to house11 through insert statements obtained once in
 * the constructor. add checks the number of values, converts each by its field's kind and runs the
 * table's statement, so a bad value throws before that row is stored.
 */
#include "row_writer.h"

#include "engine/cp950.h"
#include "engine/decimal.h"
#include "engine/error.h"

#include <QSqlQuery>
#include <QVariant>

namespace admin {
namespace {

// The value as storage keeps it; empty means never set (NULL).
QVariant storageValue(const engine::FieldDef& field, const QString& value) {
    using engine::FieldKind;
    // A NULL still carries a type: integer fields get an integer one, text and decimal fields a
    // string one.
    if (value.isEmpty())
        return QVariant(QMetaType(field.kind == FieldKind::Integer ? QMetaType::LongLong : QMetaType::QString));
    switch (field.kind) {
    case FieldKind::Text:
        if (auto bad = engine::cp950::firstUnfit(value))
            throw engine::Error(QStringLiteral("欄位 %1 不能儲存「%2」這個字（Big5 字集沒有它）").arg(field.name, *bad));
        return engine::cp950::truncate(value, field.size);
    case FieldKind::Integer: {
        bool ok = false;
        const int n = value.toInt(&ok);
        if (!ok)
            throw engine::Error(QStringLiteral("「%1」不是有效的整數（欄位 %2）").arg(value, field.name));
        return qlonglong(n);
    }
    case FieldKind::Decimal: {
        const auto canon = engine::decimal::canonical(value);
        if (!canon || canon->isEmpty())
            throw engine::Error(QStringLiteral("「%1」不是有效的數值（欄位 %2）").arg(value, field.name));
        return *canon;
    }
    }
    return value;
}

}  // namespace

RowWriter::RowWriter(engine::Database& db) : db_(db) {
    for (int n = 1; n <= 11; ++n) {
        const engine::TableDef& def = db.table(QStringLiteral("house%1").arg(n));
        tables_.push_back(&def);
        inserts_.push_back(&db.statement(db.dialect().insertRow(def)));
    }
}

void RowWriter::add(int table, const QStringList& values) {
    // Tables are numbered from 1, the vectors from 0: table 3 uses index 2. at() throws for a
    // number out of range, which also covers the unchecked index into inserts_ below, since the
    // constructor fills both in step.
    const engine::TableDef& def = *tables_.at(size_t(table - 1));
    if (values.size() != def.fieldCount())
        throw engine::Error(QStringLiteral("%1 的一筆資料有 %2 個值，應為 %3 個")
                                .arg(def.name()).arg(values.size()).arg(def.fieldCount()));
    QSqlQuery& insert = *inserts_[size_t(table - 1)];
    for (int i = 0; i < def.fieldCount(); ++i)
        insert.bindValue(i, storageValue(def.field(i), values[i]));
    db_.exec(insert, &def);
    insert.finish();
}

}  // namespace admin
