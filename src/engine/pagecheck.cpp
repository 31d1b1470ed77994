/*
 * Runs SQLite's quick check on a worker thread and hands the faults to a callback. The worker
 * publishes its connection under a mutex while it is open, and the destructor sets the stop flag,
 * interrupts that connection and joins. The callback runs on the worker, so it must not destroy
 * the PageCheck: the thread would then join itself.
 */
#include "engine/pagecheck.h"

#include <QFile>
#include <sqlite3.h>

namespace engine {

namespace {
constexpr int kFaultsShown = 5;
}

QStringList PageCheck::run(const QString& path, const std::atomic<bool>* stop, const std::function<void(void*)>& opened) {
    QStringList faults;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        faults << QString::fromUtf8(db ? sqlite3_errmsg(db) : "cannot open");
        // A failed open can still leave a handle that needs closing; closing null does nothing.
        sqlite3_close_v2(db);
        return faults;
    }
    sqlite3_busy_timeout(db, 3000);
    if (opened)
        opened(db);
    sqlite3_stmt* st = nullptr;
    // A stop set before the handle was published found nothing to interrupt, so the flag is tested
    // after publishing.
    if (stop && stop->load()) {
        if (opened)
            opened(nullptr);
        sqlite3_close_v2(db);
        return faults;
    }
    const QByteArray sql = QByteArrayLiteral("PRAGMA quick_check(") + QByteArray::number(kFaultsShown) + ')';
    int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            if (line != QLatin1String("ok"))
                faults << line;
        }
    }
    // An interrupted step also ends in an error code; after a stop that is not damage.
    if (rc != SQLITE_DONE && rc != SQLITE_OK && !(stop && stop->load()))
        faults << QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    // Withdrawn before closing, so the destructor cannot interrupt a closed connection.
    if (opened)
        opened(nullptr);
    sqlite3_close_v2(db);
    return faults;
}

PageCheck::PageCheck(const QString& path, std::function<void(const QStringList&)> done) {
    thread_ = std::thread([this, path, done = std::move(done)] {
        const QStringList faults = run(path, &stop_, [this](void* handle) {
            std::lock_guard<std::mutex> lock(handleMutex_);
            handle_ = handle;
        });
        if (!stop_.load())
            done(faults);
    });
}

PageCheck::~PageCheck() {
    stop_.store(true);
    {
        std::lock_guard<std::mutex> lock(handleMutex_);
        if (handle_)
            sqlite3_interrupt(static_cast<sqlite3*>(handle_));
    }
    thread_.join();
}

}  // namespace engine
