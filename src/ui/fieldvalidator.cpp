#include "ui/fieldvalidator.h"

#include "engine/cp950.h"

namespace ui {

void FieldLengthValidator::setField(const engine::FieldDef* field) {
    maxBytes_ = field && field->kind == engine::FieldKind::Text && field->size > 0 ? field->size : -1;
}

QValidator::State FieldLengthValidator::validate(QString& input, int& pos) const {
    if (maxBytes_ < 0 || engine::cp950::byteLength(input) <= maxBytes_)
        return Acceptable;
    // Too long: what was just put in before the caret (typed, pasted or committed by an input
    // method) is cut from its end, a whole character at a time, until the text fits.
    QString cut = input;
    int caret = std::min<int>(pos, int(cut.size()));
    while (caret > 0 && engine::cp950::byteLength(cut) > maxBytes_) {
        const int n = caret >= 2 && cut.at(caret - 1).isLowSurrogate() && cut.at(caret - 2).isHighSurrogate() ? 2 : 1;
        cut.remove(caret - n, n);
        caret -= n;
    }
    if (engine::cp950::byteLength(cut) > maxBytes_)
        return Invalid;
    input = cut;
    pos = caret;
    return Acceptable;
}

}  // namespace ui
