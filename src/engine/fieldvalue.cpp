#include "engine/fieldvalue.h"

#include "engine/cp950.h"
#include "engine/decimal.h"
#include "engine/error.h"

#include <QRegularExpression>
#include <limits>

namespace engine {

QString fieldText(const FieldDef& field, const QString& value) {
    switch (field.kind) {
    case FieldKind::Text: {
        if (auto bad = cp950::firstUnfit(value))
            throw Error(QStringLiteral("欄位 %1 不能儲存「%2」這個字（Big5 字集沒有它）").arg(field.name, *bad));
        return cp950::truncate(value, field.size);
    }
    case FieldKind::Integer: {
        const QString t = value.trimmed();
        if (t.isEmpty())
            return QString();
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (!ok) {
            // Tell a number that is too long apart from one that is not a number at all.
            static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
            if (!digits.match(t).hasMatch())
                throw Error(QStringLiteral("「%1」不是有效的整數（欄位 %2）").arg(value, field.name));
        }
        if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            throw Error(QStringLiteral("%1 超出欄位 %2 的整數範圍（-2147483648 到 2147483647）").arg(t, field.name));
        return QString::number(n);
    }
    case FieldKind::Decimal: {
        auto canon = decimal::canonical(value);
        if (!canon)
            throw Error(QStringLiteral("「%1」不是有效的數值（欄位 %2，最多 22 位整數、10 位小數）").arg(value, field.name));
        return *canon;
    }
    }
    return value;
}

QVariant storageValue(const FieldDef& field, const QString& value) {
    if (value.isEmpty())
        return field.kind == FieldKind::Integer ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(QMetaType(QMetaType::QString));
    if (field.kind == FieldKind::Integer)
        return QVariant(value.toLongLong());
    return QVariant(value);
}

}  // namespace engine
