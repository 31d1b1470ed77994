#pragma once
// Fonts and colours shared by the windows.

#include <QColor>
#include <QFont>

class QAbstractButton;
class QPushButton;
class QWidget;

namespace ui {

// Maps the Windows font families the windows name to installed Traditional Chinese fonts:
// 新細明體 -> AR PL UMing TW, 標楷體 -> AR PL UKai TW, MS Sans Serif -> a plain sans serif.
// Call once before any window is made.
void installFontSubstitutions();

// "新細明體" at 12 pixels (9 point): the text font of every work window.
QFont mingFont(int pixelSize = 12, bool bold = false);
// "標楷體" at the given pixel size.
QFont kaiFont(int pixelSize);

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
