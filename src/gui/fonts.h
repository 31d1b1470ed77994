#pragma once
// The fonts of the windows and of the papers, on Qt Gui alone: the printing room and the
// command line draw in the same faces as the windows without linking any widget.

#include <QFont>

namespace gui {

// Maps the Windows font families the windows and papers name to installed Traditional Chinese
// fonts: 新細明體 -> AR PL UMing TW, 標楷體 -> AR PL UKai TW, MS Sans Serif -> a plain sans
// serif. Call once before any window is made or any paper is drawn.
void installFontSubstitutions();

// "新細明體" at 12 pixels (9 point): the text font of every work window and of the papers.
QFont mingFont(int pixelSize = 12, bool bold = false);
// "標楷體" at the given pixel size.
QFont kaiFont(int pixelSize);

}  // namespace gui
