#pragma once
// The in-place editor of a grid cell: a frameless line edit, an editable drop-down for a
// column with a pick list, and a small "..." button at the right end for a column with an
// ellipsis button. The grid owns it, places it over the current cell and reads its keys.
// Its field binding (fieldbinding.h) ties the text to the cell's field of the grid's list.

#include "engine/tabledef.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace ui {

class FieldBinding;

class CellEditor : public QWidget {
    Q_OBJECT

public:
    explicit CellEditor(QWidget* parent);

    struct Setup {
        const engine::FieldDef* field = nullptr;  // for alignment and the length limit
        bool readOnly = false;
        bool hasPickList = false;
        QStringList pickList;
        bool ellipsis = false;
    };
    // Sets the editor up for a column.
    void configure(const Setup& setup);
    // Replaces the items of the pick list while it is in use, keeping the text.
    void setPickList(const QStringList& items);

    // Loads the cell's text: nothing typed, the whole text selected.
    void load(const QString& text);
    // Shows another stored value without disturbing the operator's cursor when it is the same.
    void refresh(const QString& text);
    QString text() const;
    // Whether the operator changed the text since it was loaded.
    bool isModified() const;
    void setModified(bool modified);
    FieldBinding& binding() const { return *binding_; }

    // The widget that takes the focus and the keys (the line edit or the drop-down).
    QWidget* keyTarget() const;
    QLineEdit* lineEdit() const { return line_; }
    // Selects the whole text with the caret at its start: a text longer than the cell shows
    // its beginning, as grids usually do.
    void selectText();
    // The drop-down, or nullptr when the column has no pick list.
    QComboBox* comboBox() const { return line_ == plain_ ? nullptr : combo_; }
    QToolButton* ellipsisButton() const { return dots_; }
    // The widgets the keys reach (the line edit, and the drop-down once there is one).
    QList<QWidget*> keyWidgets() const;
    // Filters the keys of every key widget, also of the drop-down made later.
    void setKeyFilter(QObject* filter);
    // The line edit's caret is at the start / end with nothing selected.
    bool caretAtStart() const;
    bool caretAtEnd() const;

signals:
    // The operator picked an item of the pick list (the text has changed already).
    void picked();
    // The "..." button was clicked.
    void ellipsisClicked();
    // The list refused the typed text (the error has been shown; the text stays).
    void refused();

private:
    void configureQuietly(const Setup& setup);
    QComboBox* ensureCombo();

    QLineEdit* plain_ = nullptr;   // the editor of a plain column
    QComboBox* combo_ = nullptr;   // the editor of a column with a pick list
    QLineEdit* line_ = nullptr;    // the one in use
    QToolButton* dots_ = nullptr;
    FieldBinding* binding_ = nullptr;
    QObject* keyFilter_ = nullptr;
};

}  // namespace ui
