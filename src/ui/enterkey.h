#pragma once
// The Enter key of the house window and the parking window: the window sees the key before
// the focused control, swallows it, and moves the focus to the next control in the window's
// tab order (inside a grid too: Enter leaves the grid, where Tab moves between cells).
// Ctrl+Enter is left to the control (a grid cell's ellipsis button).

#include <QObject>

class QWidget;

namespace ui {

class EnterKeyFilter : public QObject {
    Q_OBJECT

public:
    // Installs the filter for a window; it lives as long as the window.
    static EnterKeyFilter* install(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit EnterKeyFilter(QWidget* window);
    QWidget* window_;
};

// The control that holds the focus widget: a grid, a drop-down or a spin box rather than the
// editor inside it.
QWidget* controlOf(QWidget* focusWidget);

// Moves the focus from a control to the next (or previous) control in its window's tab order
// that can take it, as the dialog's next-control command does. False when there is none.
bool focusNextControl(QWidget* from, bool forward = true);

}  // namespace ui
