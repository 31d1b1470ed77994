#pragma once
// Keeps typed text within a text field's size in code page 950 bytes: a key that would make it
// longer does nothing, and a paste or an input method's commit is cut to what still fits, never
// inside a character. Numbers are not checked here; the list refuses a non-number with its own
// message when the value is written.

#include "engine/tabledef.h"

#include <QValidator>

namespace ui {

class FieldLengthValidator : public QValidator {
public:
    explicit FieldLengthValidator(QObject* parent) : QValidator(parent) {}
    // Sets the limit from the field: its size for a text field, none for a number.
    void setField(const engine::FieldDef* field);
    State validate(QString& input, int& pos) const override;

private:
    int maxBytes_ = -1;  // -1: no limit
};

}  // namespace ui
