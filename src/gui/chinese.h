#pragma once
// Chinese all the way: Qt's own texts (the buttons of message boxes, Page Setup, Print, the
// file dialog, a text field's context menu) in Traditional Chinese, whatever language the
// desk's session is set to, and no warning about a missing runtime folder on stderr.

#include <QString>

namespace gui {

// Call before the application object is made: drops Qt's warning that XDG_RUNTIME_DIR is not
// set (Qt then uses a private folder of its own, which is all we need; cron mailed the warning
// for every print run). Every other message goes on to Qt's handler as before.
void quietRuntimeFolderWarning();

// Call once the application object exists: the program's locale becomes 中文（台灣） and Qt's
// translations for it (qtbase_zh_TW.qm from Qt's translations folder) are loaded. Returns false
// when the translations are not installed; the program then works with Qt's English texts.
bool useTraditionalChinese();

// Where Qt's translations for Traditional Chinese are looked for.
QString qtTranslationsFolder();

}  // namespace gui
