/*
 * Tests one field's text and, when it is not acceptable, refuses through engine::refuse, passing
 * the field's name along with the message.
 */
#include "house/inputcheck.h"

#include "data/idnumber.h"
#include "engine/dataset.h"

namespace house {

namespace {
QString caption() { return QString::fromUtf16(kInputErrorCaption); }
}  // namespace

void requireIdNumber(const engine::Dataset& list, const QString& field) {
    const QString id = list.text(field);
    if (!id.isEmpty() && !data::CheckIdNumber(id))
        engine::refuse(QStringLiteral("身份証字號輸入有誤"), caption(), field);
}

void requireOneOf(const engine::Dataset& list, const QString& field, const QStringList& allowed,
                  const QString& message) {
    const QString value = list.text(field);
    // QStringList::contains compares whole texts and case, so "a" does not match "A".
    if (!value.isEmpty() && !allowed.contains(value))
        engine::refuse(message, caption(), field);
}

}  // namespace house
