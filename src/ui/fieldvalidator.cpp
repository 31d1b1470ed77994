#include "ui/fieldvalidator.h"

#include "engine/cp950.h"

namespace ui {

void FieldLengthValidator::setField(const engine::FieldDef* field) {
    maxBytes_ = field && field->kind == engine::FieldKind::Text && field->size > 0 ? field->size : -1;
}

QValidator::State FieldLengthValidator::validate(QString& input, int&) const {
    if (maxBytes_ < 0)
        return Acceptable;
    return engine::cp950::byteLength(input) <= maxBytes_ ? Acceptable : Invalid;
}

}  // namespace ui
