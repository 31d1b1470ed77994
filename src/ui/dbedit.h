#pragma once
// An edit field bound to one field of a list (fieldbinding.h). It shows the current row's
// value; typing into it makes an edit request on the list (on an empty list that starts a new
// row), and the typed text is written into the field when the focus leaves the field or the
// row is stored by a button. Escape puts the stored value back. A value the list refuses is
// reported and stays in the field, which keeps the focus.
//
// The read-only variant (setReadOnly(true)) shows the field for those that are never typed
// into; rules write them.

#include "engine/dataset.h"

#include <QLineEdit>

namespace ui {

class FieldBinding;
class FieldLengthValidator;

class DBEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit DBEdit(QWidget* parent = nullptr);
    ~DBEdit() override;

    void bind(engine::Dataset* list, const QString& fieldName);
    engine::Dataset* dataset() const;
    const QString& fieldName() const { return fieldName_; }

    // Whether the operator typed something not yet written into the field.
    bool isTyped() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString fieldName_;
    bool stale_ = false;  // the value shown is not the field's: it was out of sight
    FieldLengthValidator* validator_;
    FieldBinding* binding_;
};

}  // namespace ui
