#pragma once
// Fonts and colours shared by the windows.

#include "gui/fonts.h"

#include <QColor>
#include <QFont>

class QAbstractButton;
class QPushButton;
class QWidget;

namespace ui {

// The fonts come from the Gui-only unit the papers use too.
using gui::installFontSubstitutions;
using gui::kaiFont;
using gui::mingFont;

inline const QColor kTextBlue{0, 0, 255};
inline const QColor kCaptionMagenta{255, 0, 255};

// The look of a work window: Ming 9 pt in blue for the window and everything in it, a fixed
// single border with only the close box.
void applyWorkWindowLook(QWidget* window);

// Gives a button the magenta caption of the small buttons that stand above grids.
void useMagentaCaption(QAbstractButton* button);

// A small captioned button of that kind ("閒置", "編號" ...), named for the tests and the tab
// order. Buttons that Tab skips are made by the caller with setFocusPolicy(Qt::ClickFocus).
QPushButton* makeSmallButton(const QString& caption, const QString& objectName, QWidget* parent);

// Places a top-level window in the middle of the screen it is on (or the primary screen).
void centreOnScreen(QWidget* window);

}  // namespace ui
