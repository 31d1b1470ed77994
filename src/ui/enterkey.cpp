/*
 * Turns a plain Enter press into a move to the next control of one window. An application-wide
 * event filter picks out the key, controlOf() widens the focused widget to its whole control, and
 * focusNextControl() walks the focus chain from there.
 */
#include "ui/enterkey.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

namespace ui {

EnterKeyFilter* EnterKeyFilter::install(QWidget* window) { return new EnterKeyFilter(window); }

EnterKeyFilter::EnterKeyFilter(QWidget* window) : QObject(window), window_(window) {
    // Keys go to the focused control; only an application filter sees them first.
    qApp->installEventFilter(this);
}

bool EnterKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != window_)
        return false;
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != window_)
        focus = w;
    focusNextControl(controlOf(focus));
    // Swallowed whether or not the focus moved, so the control does not see this Enter.
    return true;
}

QWidget* controlOf(QWidget* focusWidget) {
    QWidget* control = focusWidget;
    // The loop does not stop at the first match, so the outermost one wins: a spin box inside a
    // grid resolves to the grid.
    for (QWidget* w = focusWidget; w && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w))
            control = w;
    }
    return control;
}

bool focusNextControl(QWidget* from, bool forward) {
    if (!from)
        return false;
    QWidget* window = from->window();
    QWidget* w = from;
    // Walk the focus chain (the tab order) until a control that takes the focus by Tab.
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        // The chain is a ring, so arriving back at the start means nothing else qualified.
        if (!w || w == from)
            return false;
        // Children of the starting control are passed over, or leaving a grid could land on its
        // own cell editor.
        if (w->window() != window || from->isAncestorOf(w) || w->focusProxy())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !w->isVisible() || !w->isEnabled())
            continue;
        w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return false;
}

}  // namespace ui
