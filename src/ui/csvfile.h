#pragma once
// Asking where to save a CSV file and saving it there: the grid's 另存為 CSV 檔… and any other
// list that offers the same. The file name suggested is the window's caption, in the home
// folder; a failure is shown in the error box.

#include <QString>
#include <functional>

class QWidget;

namespace ui {

// The file dialog 另存為 CSV 檔 over `from`; on a chosen path, runs save(path) under the wait
// cursor. An engine::Error from save is shown in the error box.
void saveCsvAsked(QWidget* from, const std::function<void(const QString&)>& save);

}  // namespace ui
