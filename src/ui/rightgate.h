#pragma once
// A control the login may not use: disabled for good (whatever enables it later, as the
// window's own enabling rule does), its tooltip saying which role it needs.

#include <QString>

class QWidget;

namespace ui {

// Keeps `control` disabled when `allowed` is false, with `needed` ("需要資料庫角色 …") added
// to its tooltip; does nothing when allowed.
void gate(QWidget* control, bool allowed, const QString& needed);

}  // namespace ui
