#include "app/startupchecks.h"

#include "engine/database.h"
#include "engine/error.h"
#include "engine/pagecheck.h"
#include "engine/storagefile.h"
#include "ui/dialogs.h"

#include <QApplication>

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

std::unique_ptr<engine::PageCheck> startPageCheck(engine::Database& db) {
    if (!db.location().isFile())
        return nullptr;  // a server looks after its own pages
    const QString path = db.path();
    return std::make_unique<engine::PageCheck>(path, [path](const QStringList& faults) {
        if (faults.isEmpty())
            return;
        // Said on the window thread, between two events: no store is open then.
        QMetaObject::invokeMethod(qApp, [path, faults] {
            ui::dialogs().error(QApplication::activeWindow(),
                                QStringLiteral("資料庫檔案已經損壞：%1\n%2\n"
                                               "請不要在這個檔案上繼續工作，程式現在結束。請用「dalou-admin restore 備份檔」"
                                               "從最近的備份還原（被取代的檔案會保留在旁邊）；「dalou-admin check」會列出損壞的地方。")
                                    .arg(path, faults.join(u'\n')));
            QCoreApplication::exit(1);
        }, Qt::QueuedConnection);
    });
}

}  // namespace app
