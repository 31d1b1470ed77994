/*
 * Checks what an operator typed against a field's kind and turns it into the text the field keeps,
 * then into the variant storage binds. fieldText does the checking and throws Error for a value
 * the field cannot hold; storageValue only converts, so it relies on text that fieldText returned.
 * storageNumber starts from a whole number and joins that path for fields that are not integers,
 * while integer fields need just the shared 32-bit check.
 */
#include "engine/fieldvalue.h"

#include "engine/cp950.h"
#include "engine/decimal.h"
#include "engine/error.h"

#include <QRegularExpression>
#include <limits>

namespace engine {
namespace {

// A character as a message names it: its code always (U+00A0), and the character itself in
// brackets only when it can be seen (a no-break or zero-width space, a NUL or a control
// character would show as nothing).
QString characterName(const QString& character) {
    // Beyond U+FFFF a character is two UTF-16 units: D83D DE00 gives U+1F600. The string must not
    // be empty.
    const char32_t code = character.size() == 2 ? QChar::surrogateToUcs4(character[0], character[1]) : character[0].unicode();
    const QString codeText = QStringLiteral("U+") + QString::number(quint32(code), 16).toUpper().rightJustified(4, u'0');
    const QChar::Category cat = QChar::category(code);
    const bool invisible = QChar::isSpace(code) || cat == QChar::Other_Control || cat == QChar::Other_Format
                           || cat == QChar::Other_NotAssigned || cat == QChar::Separator_Line
                           || cat == QChar::Separator_Paragraph || cat == QChar::Mark_NonSpacing;
    if (invisible)
        return QStringLiteral("看不見的字元 %1").arg(codeText);
    return QStringLiteral("「%1」（%2）").arg(character, codeText);
}

[[noreturn]] void outOfRange(const FieldDef& field, const QString& shown) {
    throw Error(QStringLiteral("%1 超出欄位 %2 的整數範圍（-2147483648 到 2147483647）").arg(shown, field.name));
}

// An integer field keeps 32 bits.
bool fitsInt32(qint64 n) { return n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max(); }

}  // namespace

QString fieldText(const FieldDef& field, const QString& value) {
    switch (field.kind) {
    case FieldKind::Text: {
        // The whole value is checked before the cut, so a bad character past the field's size is
        // refused too.
        if (auto bad = cp950::firstUnfit(value))
            throw Error(QStringLiteral("欄位 %1 不能儲存%2（Big5 字集沒有這個字）").arg(field.name, characterName(*bad)));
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
            // 99999999999999999999 overflows 64 bits but matches, so it goes on to the range
            // error; 12a stops here.
            if (!digits.match(t).hasMatch())
                throw Error(QStringLiteral("「%1」不是有效的整數（欄位 %2）").arg(value, field.name));
        }
        // A failed parse leaves n at 0, which would fit, so ok is tested first.
        if (!ok || !fitsInt32(n))
            outOfRange(field, t);
        // Writing n back drops a plus sign and leading zeros: +007 is kept as 7.
        return QString::number(n);
    }
    case FieldKind::Decimal: {
        auto canon = decimal::canonical(value);
        static const QRegularExpression tooPrecise(QStringLiteral("^\\s*[+-]?[0-9]*\\.[0-9]{11,}\\s*$"));
        // The pattern only chooses the message, once canonical has refused the value.
        if (!canon && tooPrecise.match(value).hasMatch())
            throw Error(QStringLiteral("「%1」的小數超過 10 位，欄位 %2 存不下；請最多輸入 10 位小數").arg(value.trimmed(), field.name));
        if (!canon)
            throw Error(QStringLiteral("「%1」不是有效的數值（欄位 %2，最多 22 位整數、10 位小數）").arg(value, field.name));
        return *canon;
    }
    }
    return value;
}

QVariant storageValue(const FieldDef& field, const QString& value) {
    // Empty text binds as a NULL that still carries the field's type, in text fields too.
    if (value.isEmpty())
        return field.kind == FieldKind::Integer ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(QMetaType(QMetaType::QString));
    if (field.kind == FieldKind::Integer)
        return QVariant(value.toLongLong());
    return QVariant(value);
}

QVariant storageNumber(const FieldDef& field, qint64 value) {
    if (field.kind != FieldKind::Integer)
        return storageValue(field, fieldText(field, QString::number(value)));
    if (!fitsInt32(value))
        outOfRange(field, QString::number(value));
    return QVariant(value);
}

}  // namespace engine
