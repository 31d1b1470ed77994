/*
 * Disables a control and installs an event filter on it that undoes later enabling, so other code
 * may go on calling setEnabled(true) without effect.
 */
#include "ui/rightgate.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace ui {
namespace {

// Turns the control off again whenever it is turned on.
class KeepOff : public QObject {
public:
    explicit KeepOff(QWidget* control) : QObject(control) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange) {
            auto* w = static_cast<QWidget*>(watched);
            // The setEnabled(false) below sends another EnabledChange through this filter; the
            // test ends the recursion there.
            if (w->isEnabled())
                w->setEnabled(false);
        }
        return false;
    }
};

}  // namespace

void gate(QWidget* control, bool allowed, const QString& needed) {
    if (allowed || !control)
        return;
    const QString tip = control->toolTip();
    control->setToolTip(tip.isEmpty() ? needed : tip + u'（' + needed + u'）');
    control->setEnabled(false);
    control->installEventFilter(new KeepOff(control));
}

}  // namespace ui
