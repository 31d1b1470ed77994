#pragma once
// What binds a text control to one field of a list: the edit field (DBEdit) and the grid's cell
// editor both use it, so both answer the same way.
//
// - Edit request: typing into a browsing list puts its row into edit mode (on an empty list it
//   starts a new row); a list that refuses makes the typing do nothing.
// - Which keys and input type text (changesText): the same answer for every bound control.
// - Pending text: what the operator typed is written into the row's field when the control is
//   left, and before the list stores or settles the row, whoever asked for that (a button, a
//   move, a rule). A value the list refuses is reported; the text stays for correcting.
// - Any change of the control's text that the binding did not make itself counts as typing:
//   a key, a paste, an input method's commit, or a text set through the accessibility interface
//   (a screen reader, an on-screen keyboard). So the row always gets what the control shows.
// - Reload: the control shows the row's value again (the typing is dropped when forced).
//
// The list tells the binding when it goes away, and the binding lets go by itself.

#include "ui/listlink.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QEvent;
class QLineEdit;
class QWidget;

namespace ui {

class FieldBinding : public QObject {
    Q_OBJECT

public:
    struct Control {
        // Shows a value of the row; `force`: also when it is the same text (select it all).
        std::function<void(const QString& value, bool force)> show;
        // The list refused the typed text: the control keeps it and takes the focus back.
        std::function<void()> refused;
    };
    // `owner` is the widget over which errors are shown.
    FieldBinding(QWidget* owner, Control control);
    ~FieldBinding() override;

    // Binds to a field of a list, by name (resolved once the list has its table) or by index.
    void bind(engine::Dataset* list, const QString& fieldName);
    void bind(engine::Dataset* list, int field);
    engine::Dataset* list() const { return list_.get(); }
    // The field's index, or -1 when there is none (yet).
    int field();
    const engine::FieldDef* fieldDef();

    // The line edit whose text is the control's text (the grid switches between two).
    void setLine(QLineEdit* line);
    QLineEdit* line() const { return line_; }
    // When on, the binding shows the row's value by itself whenever the field changes, the row
    // moves, or the row is stored, cancelled or started (the edit field). The grid drives this
    // from its own view of the rows.
    void setFollowsList(bool follow);

    // Whether the key or input changes text (and so needs the row in edit mode).
    static bool changesText(const QEvent* event);

    // The edit request; true when the row is now being edited or inserted.
    bool requestEdit();
    // The same on a list, for a control that knows by itself that it may type (a grid that has
    // the key before its cell editor shows). Errors are shown over `owner`.
    static bool requestEdit(engine::Dataset& list, QWidget* owner);
    // The operator typed something not yet written into the field.
    bool isTyped() const { return typed_; }
    void setTyped(bool typed) { typed_ = typed; }
    // Writes the typed text into the field; false when the list refused it.
    bool writePending();
    // Shows the row's value; unless forced, not while something is typed.
    void reload(bool force);
    // Runs a change of the control's text that is not the operator's.
    void quietly(const std::function<void()>& change);

private:
    void onTextChanged();

    QWidget* owner_;
    Control control_;
    ListLink list_;
    QString fieldName_;
    int field_ = -1;
    QPointer<QLineEdit> line_;
    bool typed_ = false;
    int quiet_ = 0;
    bool follows_ = false;
    engine::Subscription aboutToStore_, onData_, onMode_;
};

}  // namespace ui
