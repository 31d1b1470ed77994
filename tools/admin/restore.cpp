// dalou-admin restore FILE [ALIAS]: puts a backup in the place of the database, keeping the
// database it replaces beside it.

#include "maintenance.h"
#include "sqlite_copy.h"

#include "data/tables.h"
#include "engine/aliases.h"
#include "engine/error.h"
#include "engine/storagefile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <cstdio>
#include <unistd.h>

namespace admin {

const char kRestoreHelp[] =
    "Usage: dalou-admin restore FILE [ALIAS]\n"
    "\n"
    "Replaces the database that ALIAS (default 大樓) names with the backup FILE.\n"
    "Refused while a program has the database open (end dalou first), and refused\n"
    "when FILE is not a dalou database that passes SQLite's integrity check. The\n"
    "replaced database is kept beside it as NAME.before-restore-YYYYMMDD-HHMMSS,\n"
    "with the last stores of its -wal file written into it first. The new file takes\n"
    "the database's name in one step: at no moment is the name missing or half\n"
    "written. FILE itself is left as it is.\n";

namespace {

// Writes what the write-ahead log holds into the database file itself and closes it, so the
// file can be kept alone and no -wal or -shm of it is left to be applied to its replacement.
void settleDatabase(const QString& path) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_busy_timeout(db, 0);
        // An exclusive transaction is refused while another connection reads or writes.
        ok = sqlite3_exec(db, "BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK
             && sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr) == SQLITE_OK
             && sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    const QString reason = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    sqlite3_close_v2(db);
    if (!ok)
        throw engine::Error(QStringLiteral("無法整理要被取代的資料庫（是否有程式正在使用它？）：%1：%2").arg(path, reason));
    for (const QString& side : {engine::storagefile::walFile(path), engine::storagefile::shmFile(path)})
        if (QFileInfo::exists(side) && !QFile::remove(side))
            throw engine::Error(QStringLiteral("無法移除附屬檔案：%1").arg(side));
}

QString keptName(const QString& path) {
    const QString base = path + QStringLiteral(".before-restore-")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QStringLiteral("-%1").arg(n);
    return name;
}

}  // namespace

int restoreCommand(const QStringList& args) {
    QStringList plain;
    for (const QString& arg : args) {
        if (arg.startsWith(u'-'))
            return commandLineError(QStringLiteral("restore: unknown option '%1'").arg(arg), kRestoreHelp);
        plain << arg;
    }
    if (plain.isEmpty())
        return commandLineError(QStringLiteral("restore: FILE is missing"), kRestoreHelp);
    if (plain.size() > 2)
        return commandLineError(QStringLiteral("restore: too many arguments"), kRestoreHelp);
    const QString alias = plain.size() > 1 ? plain[1] : engine::kMainAlias;
    const QString backup = QFileInfo(plain[0]).absoluteFilePath();
    const engine::Location where = engine::AliasTable::load().resolve(alias);
    if (!where.isFile())
        throw engine::Error(QStringLiteral("資料庫 %1 在 PostgreSQL 伺服器上（%2）；restore 只還原 SQLite 資料庫檔案。"
                                           "請在伺服器上用 pg_restore 還原 pg_dump 的備份").arg(alias, where.path));
    const QString target = QFileInfo(where.path).absoluteFilePath();
    if (backup == target)
        throw engine::Error(QStringLiteral("備份檔就是資料庫本身：%1").arg(backup));

    // The backup: ours, whole and sound.
    engine::storagefile::requireRegularFile(backup);
    engine::storagefile::requireOurs(backup, data::schema());
    if (const QString missing = missingFromSchema(backup, data::schema()); !missing.isEmpty())
        throw engine::Error(QStringLiteral("備份檔缺少資料表或欄位，不能還原：%1（%2）").arg(backup, missing));

    // The database it replaces: nobody may be using it.
    const QFileInfo targetInfo(target);
    const bool replacing = targetInfo.exists() || targetInfo.isSymLink();
    if (replacing) {
        engine::storagefile::requireRegularFile(target);
        if (engine::storagefile::openElsewhere(target))
            throw engine::Error(QStringLiteral("資料庫正被程式使用中，不能還原：%1\n請先結束 dalou（以及其他開著它的程式），再還原。").arg(target));
    }
    engine::storagefile::makePrivateFolders(targetInfo.absolutePath());
    const QString temp = copyToTemporary(backup, targetInfo.absolutePath(), data::schema());
    QString kept;
    try {
        if (replacing) {
            if (engine::storagefile::isOurs(target, data::schema()))
                settleDatabase(target);
            // A second name for the old file first, then the new file takes the name in one
            // rename: the name always holds a whole database.
            kept = keptName(target);
            if (::link(QFile::encodeName(target).constData(), QFile::encodeName(kept).constData()) != 0)
                throw engine::Error(QStringLiteral("無法保留原來的資料庫為 %1").arg(kept));
            if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
                QFile::remove(kept);
                throw engine::Error(QStringLiteral("無法把備份放到 %1").arg(target));
            }
        } else if (!engine::storagefile::renameNoReplace(temp, target)) {
            throw engine::Error(QStringLiteral("資料庫檔案剛剛被建立了，沒有還原：%1").arg(target));
        }
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    engine::storagefile::syncToDisk(targetInfo.absolutePath());
    report(QStringLiteral("Restored %1 (%2) from %3").arg(alias, target, backup));
    if (!kept.isEmpty())
        report(QStringLiteral("The replaced database is kept as %1").arg(kept));
    return 0;
}

}  // namespace admin
