/*
 * Trims a typed text and returns it only if it can be kept whole, refusing at the first rule it
 * breaks.
 */
#include "billing/typedtext.h"

#include "engine/cp950.h"
#include "engine/error.h"

namespace billing {

QString checkedText(const QString& typed, int size, const QString& label, const QString& field, const QString& caption) {
    const QString text = typed.trimmed();
    // Runs on the trimmed text, so a newline at the end is dropped while one in the middle is
    // refused.
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            engine::refuse(QStringLiteral("%1不可含有控制字元").arg(label), caption, field);
    if (const auto bad = engine::cp950::firstUnfit(text))
        engine::refuse(QStringLiteral("%1的「%2」無法存入（Big5 沒有這個字）").arg(label, *bad), caption, field);
    if (engine::cp950::byteLength(text) > size)
        engine::refuse(QStringLiteral("%1最多 %2 個位元組（中文字算 2 個）").arg(label).arg(size), caption, field);
    return text;
}

}  // namespace billing
