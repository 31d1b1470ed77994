#include "sqlite_copy.h"

#include "engine/error.h"
#include "engine/outputfile.h"
#include "engine/storagefile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <memory>
#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace admin {
namespace {

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

Connection openFile(const QString& path, int flags) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK)
        throw engine::Error(QStringLiteral("無法開啟 %1：%2").arg(path, QString::fromUtf8(sqlite3_errmsg(raw))));
    sqlite3_busy_timeout(raw, 3000);
    return db;
}

QString fileOf(sqlite3* db) { return QString::fromUtf8(sqlite3_db_filename(db, "main")); }

// The first column of every row of a statement, as text.
QStringList column(sqlite3* db, const char* sql) {
    QStringList out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        throw engine::Error(QStringLiteral("資料庫錯誤：%1：%2").arg(fileOf(db), QString::fromUtf8(sqlite3_errmsg(db))));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw engine::Error(QStringLiteral("資料庫錯誤：%1：%2").arg(fileOf(db), QString::fromUtf8(sqlite3_errmsg(db))));
    return out;
}

void copyPages(sqlite3* from, sqlite3* to) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        throw engine::Error(QStringLiteral("無法備份：%1").arg(QString::fromUtf8(sqlite3_errmsg(to))));
    int rc;
    int waits = 0;
    // Every page in one step: the copy is one consistent moment of the database. A program
    // storing at the same time keeps working (write-ahead log); a moment's lock is waited for.
    while ((rc = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED || rc == SQLITE_OK) {
        if (rc != SQLITE_OK && ++waits > 200)
            break;
        QThread::msleep(50);
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw engine::Error(QStringLiteral("無法備份：%1：%2").arg(fileOf(from), QString::fromUtf8(sqlite3_errstr(rc))));
}

// A failed write of the copy, told as such (not as an error of what it copies).
struct WriteFailed {
    QString message;
};

}  // namespace

QString missingFromSchema(const QString& path, const engine::Schema& schema) {
    Connection db = openFile(path, SQLITE_OPEN_READONLY);
    QStringList missing;
    for (const engine::TableDef& table : schema.tables()) {
        const QByteArray sql = QStringLiteral("SELECT lower(name) FROM pragma_table_info('%1')").arg(table.name()).toUtf8();
        const QStringList columns = column(db.get(), sql.constData());
        if (columns.isEmpty()) {
            missing << table.name();
            continue;
        }
        for (const auto& f : table.fields())
            if (!columns.contains(f.name.toLower()))
                missing << table.name() + u'.' + f.name;
    }
    return missing.join(QStringLiteral("、"));
}

QString copyToTemporary(const QString& source, const QString& folder, const engine::Schema& schema, const QString& target) {
    QByteArray temp = QFile::encodeName(folder + QStringLiteral("/.dalou-copy-XXXXXX"));
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        throw engine::Error(engine::writeFailure(target, errno));
    ::close(fd);
    const QString tempPath = QFile::decodeName(temp);
    try {
        {
            // Read through a writable connection where allowed: it only reads, and as the last
            // connection to close it removes the side files that reading makes.
            const bool writable = ::access(QFile::encodeName(source).constData(), W_OK) == 0;
            Connection from = openFile(source, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
            Connection to = openFile(tempPath, SQLITE_OPEN_READWRITE);
            try {
                copyPages(from.get(), to.get());
                // One file that stands alone: no write-ahead log beside it.
                column(to.get(), "PRAGMA journal_mode=DELETE");
            } catch (const engine::Error&) {
                // A copy that did not fit (a full disk, however full) or could not be written
                // is told as a failed write of the copy, with the system's cause.
                const int code = sqlite3_extended_errcode(to.get()) & 0xFF;
                if (code == SQLITE_FULL || code == SQLITE_IOERR) {
                    const int error = sqlite3_system_errno(to.get());
                    throw WriteFailed{engine::writeFailure(target, error != 0 ? error : ENOSPC)};
                }
                throw;
            }
            const QStringList check = column(to.get(), "PRAGMA integrity_check");
            if (check != QStringList{QStringLiteral("ok")})
                throw engine::Error(QStringLiteral("複本的完整性檢查沒有通過：%1").arg(check.join(u'；')));
        }
        if (const QString missing = missingFromSchema(tempPath, schema); !missing.isEmpty())
            throw engine::Error(QStringLiteral("複本缺少資料表或欄位：%1").arg(missing));
        engine::storagefile::syncToDisk(tempPath);
    } catch (const WriteFailed& failed) {
        QFile::remove(tempPath);
        QFile::remove(tempPath + QStringLiteral("-journal"));
        throw engine::Error(failed.message);
    } catch (const engine::Error& e) {
        QFile::remove(tempPath);
        QFile::remove(tempPath + QStringLiteral("-journal"));
        // The copy is named after what it copies: its own name is gone with it.
        throw engine::Error(QString(e.message()).replace(tempPath, source));
    } catch (...) {
        QFile::remove(tempPath);
        QFile::remove(tempPath + QStringLiteral("-journal"));
        throw;
    }
    return tempPath;
}

}  // namespace admin
