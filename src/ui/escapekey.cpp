#include "ui/escapekey.h"

#include <QDialog>
#include <QKeyEvent>

namespace ui {
namespace {

class EscapeKeyFilter final : public QObject {
public:
    explicit EscapeKeyFilter(QDialog* window) : QObject(window), window_(window) { window->installEventFilter(this); }

protected:
    // A key no control used goes on to the window itself: Escape stops there.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::KeyPress)
            return false;
        return static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel);
    }

private:
    QDialog* window_;
};

}  // namespace

void keepOpenOnEscape(QDialog* window) { new EscapeKeyFilter(window); }

}  // namespace ui
