/*
 * Applies the shared palette, font and frame to widgets passed in by the caller, and positions
 * windows; nothing is kept here between calls.
 */
#include "ui/look.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace ui {

void applyWorkWindowLook(QWidget* window) {
    window->setFont(mingFont());
    // Blue in the active and inactive states only: disabled texts stay grey, so a disabled
    // button does not look usable.
    QPalette pal = window->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::WindowText, kTextBlue);
        pal.setColor(group, QPalette::Text, kTextBlue);
        pal.setColor(group, QPalette::ButtonText, kTextBlue);
    }
    window->setPalette(pal);
    // Replaces the whole set of flags, and Qt hides a visible window when they change, so this
    // belongs before show().
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint);
}

// The colours are set on the button itself, so they win over the blue inherited from its window.
void useMagentaCaption(QAbstractButton* button) {
    QPalette pal = button->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::ButtonText, kCaptionMagenta);
        pal.setColor(group, QPalette::WindowText, kCaptionMagenta);
    }
    button->setPalette(pal);
}

QPushButton* makeSmallButton(const QString& caption, const QString& objectName, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    // In a dialog, Enter would press a focused auto-default button.
    b->setAutoDefault(false);
    useMagentaCaption(b);
    return b;
}

void centreOnScreen(QWidget* window) {
    QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    // move() places the corner of the frame, not of the client area, so the frame's rectangle is
    // the one centred.
    window->move(frame.topLeft());
}

}  // namespace ui
