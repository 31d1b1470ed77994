#include "app/startupchecks.h"

#include "engine/database.h"
#include "engine/error.h"
#include "engine/storagefile.h"
#include "ui/dialogs.h"

namespace app {

void checkDatabaseAtStart(engine::Database& db) {
    // Opening has already refused a read-only file or folder. A held write lock would make the
    // first store wait and fail, so it is said now.
    if (db.writeLockedElsewhere())
        throw engine::Error(QStringLiteral("資料庫正被其他程式寫入（鎖定中）：%1\n請先結束那個程式，再重新啟動。").arg(db.path()));
    if (!db.location().isFile())
        return;  // a server database: the server's own access rules protect it
    const QStringList open = engine::storagefile::exposure(db.path());
    if (!open.isEmpty())
        ui::dialogs().message(nullptr,
                              QStringLiteral("資料庫存有身分證字號，應該只有擁有者能讀寫：\n%1\n"
                                             "請用「dalou-admin check --repair」把權限改為只有擁有者能讀寫。")
                                  .arg(open.join(u'\n')),
                              QStringLiteral("注意"));
}

}  // namespace app
