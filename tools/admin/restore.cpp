// dalou-admin restore FILE [ALIAS]: puts a backup in the place of the database, keeping the
// database it replaces beside it.

#include "maintenance.h"

#include "command_line.h"
#include "output.h"
#include "sqlite_copy.h"

#include "data/tables.h"
#include "engine/aliases.h"
#include "engine/error.h"
#include "engine/knownfiles.h"
#include "engine/leftovers.h"
#include "engine/storagefile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace admin {

const char kRestoreHelp[] =
    "Replaces the database that ALIAS (default 大樓) names with the backup FILE.\n"
    "Refused while a program has the database open (end dalou first), and refused\n"
    "when FILE is not a dalou database that passes SQLite's integrity check. The\n"
    "replaced database is kept beside it as NAME.before-restore-YYYYMMDD-HHMMSS,\n"
    "with the last stores of its -wal file written into it first. The new file takes\n"
    "the database's name in one step: at no moment is the name missing or half\n"
    "written. FILE itself (and any -wal or -shm beside it) is left as it is: it is\n"
    "read from a private copy. A database that is a symbolic link is restored where\n"
    "the link points, and the link stays. Side files (-wal, -shm, -journal) that\n"
    "no database of that name should have are moved aside, never applied to the\n"
    "restored file, and the command says so.\n";

namespace {

// Writes what the write-ahead log holds into the database file itself and closes it, so the
// file can be kept alone and no -wal or -shm of it is left to be applied to its replacement.
// Refuses (an engine::Error) while another program uses the database. A database SQLite cannot
// settle for another reason (a damaged file, say) is left as it is: the reason is returned, and
// its side files go with it into the kept copy.
QString settleDatabase(const QString& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 0);
        // Closing must not copy the log into a file that could not be settled, nor delete it:
        // a damaged database is kept exactly as it was, with its log.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // An exclusive transaction is refused while another connection reads or writes.
        for (const char* sql : {"BEGIN EXCLUSIVE; COMMIT;", "PRAGMA wal_checkpoint(TRUNCATE)", "PRAGMA journal_mode=DELETE"})
            if ((rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr)) != SQLITE_OK)
                break;
    }
    const QString reason = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
        throw engine::Error(QStringLiteral("資料庫正被程式使用中，不能還原：%1（%2）\n請先結束 dalou（以及其他開著它的程式），再還原。")
                                .arg(path, reason));
    if (rc != SQLITE_OK)
        return reason;
    for (const QString& side : {engine::storagefile::walFile(path), engine::storagefile::shmFile(path)})
        if (QFileInfo::exists(side) && !QFile::remove(side))
            throw engine::Error(QStringLiteral("無法移除附屬檔案：%1").arg(side));
    return QString();
}

// A private copy of the backup and of the side files that hold part of it (-wal, -journal), so
// that reading and checking it never changes the backup or its side files.
QString snapshotOf(const QString& backup, const QTemporaryDir& dir) {
    if (!dir.isValid())
        throw engine::Error(QStringLiteral("無法建立暫存資料夾：%1").arg(dir.errorString()));
    const QString copy = dir.filePath(QStringLiteral("backup.sqlite"));
    if (!QFile::copy(backup, copy))
        throw engine::Error(QStringLiteral("無法讀取備份檔：%1").arg(backup));
    for (const QString& side : engine::leftovers::sideFiles(backup)) {
        const QString suffix = side.mid(backup.size());
        if (suffix != QLatin1String("-shm") && !QFile::copy(side, copy + suffix))
            throw engine::Error(QStringLiteral("無法讀取備份檔的附屬檔案：%1").arg(side));
    }
    return copy;
}

// What SQLite's quick check finds wrong in the database at `path` with its write-ahead log, read
// from copies of the two in `dir`; empty when it is whole.
QString damageOf(const QString& path, const QTemporaryDir& dir) {
    const QString copy = dir.filePath(QStringLiteral("judged.sqlite"));
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral("-wal"));
    if (!QFile::copy(path, copy))
        return QStringLiteral("無法讀取資料庫檔案");
    if (QFileInfo::exists(engine::storagefile::walFile(path)) && !QFile::copy(engine::storagefile::walFile(path), copy + QStringLiteral("-wal")))
        return QStringLiteral("無法讀取資料庫的 -wal 檔案");
    sqlite3* db = nullptr;
    QString found;
    if (sqlite3_open_v2(QFile::encodeName(copy).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        found = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
            found = QString::fromUtf8(sqlite3_errmsg(db));
        } else {
            QStringList lines;
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            if (rc != SQLITE_DONE)
                lines << QString::fromUtf8(sqlite3_errmsg(db));
            if (lines != QStringList{QStringLiteral("ok")})
                found = lines.mid(0, 3).join(QStringLiteral("；"));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    for (const QString& side : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(copy + side);
    return found;
}

void sayMovedSideFiles(const QStringList& moved) {
    for (const QString& line : moved)
        say(QStringLiteral("  moved: ") + line);
}

}  // namespace

int restoreCommand(const Args& args) {
    const QString alias = args.alias(1);
    const QString backup = QFileInfo(args.operand(0)).absoluteFilePath();
    const engine::Location where = engine::AliasTable::load().resolve(alias);
    if (!where.isFile())
        throw engine::Error(QStringLiteral("資料庫 %1 在 PostgreSQL 伺服器上（%2）；restore 只還原 SQLite 資料庫檔案。"
                                           "請在伺服器上用 pg_restore 還原 pg_dump 的備份").arg(alias, where.path));
    QString target = QFileInfo(where.path).absoluteFilePath();
    // A database reached through a symbolic link is restored where the link points, and the
    // replaced file is kept there: the link stays a link.
    QString link;
    if (QFileInfo(target).isSymLink()) {
        const QString real = QFileInfo(target).canonicalFilePath();
        if (real.isEmpty())
            throw engine::Error(QStringLiteral("資料庫是一個符號連結，指向的檔案不存在：%1 → %2\n請修正連結，或刪除連結後再還原。")
                                    .arg(target, QFileInfo(target).symLinkTarget()));
        link = target;
        target = real;
    }
    if (backup == target || QFileInfo(backup).canonicalFilePath() == target)
        throw engine::Error(QStringLiteral("備份檔就是資料庫本身：%1").arg(backup));

    // The backup: ours, whole and sound, read from a private copy.
    engine::storagefile::requireRegularFile(backup);
    engine::storagefile::requireOurs(backup, data::schema());
    const QFileInfo targetInfo(target);
    // The database's folder must be there: restore never makes it (a missing folder is most
    // often the disk not mounted, and a restore there would land on the wrong disk).
    if (!QFileInfo(targetInfo.absolutePath()).isDir())
        throw engine::Error(QStringLiteral("資料庫的資料夾不存在：%1（不會建立它；資料庫所在的磁碟可能沒有掛上）")
                                .arg(targetInfo.absolutePath()));
    const QTemporaryDir scratch(targetInfo.absolutePath() + QStringLiteral("/.dalou-restore-XXXXXX"));
    const QString snapshot = snapshotOf(backup, scratch);
    QString missing;
    try {
        missing = missingFromSchema(snapshot, data::schema());
    } catch (const engine::Error& e) {
        throw engine::Error(QStringLiteral("備份檔不能還原：%1\n%2").arg(backup, QString(e.message()).replace(snapshot, backup)));
    }
    if (!missing.isEmpty())
        throw engine::Error(QStringLiteral("備份檔缺少資料表或欄位，不能還原：%1（%2）").arg(backup, missing));

    // The database it replaces: nobody may be using it.
    const bool replacing = targetInfo.exists();
    if (replacing) {
        engine::storagefile::requireRegularFile(target);
        if (engine::storagefile::openElsewhere(target))
            throw engine::Error(QStringLiteral("資料庫正被程式使用中，不能還原：%1\n請先結束 dalou（以及其他開著它的程式），再還原。").arg(target));
    }
    QString temp;
    try {
        temp = copyToTemporary(snapshot, targetInfo.absolutePath(), data::schema(), target);
    } catch (const engine::Error& e) {
        throw engine::Error(QStringLiteral("備份檔不能還原：%1\n%2").arg(backup, QString(e.message()).replace(snapshot, backup)));
    }
    QString kept, unsettled;
    QStringList moved;
    try {
        if (replacing) {
            QString why;
            // A damaged database is kept exactly as it is, its -wal and -shm with it: nothing is
            // written into it. Whether it is whole is judged on a private copy, so that even the
            // looking leaves its three files as they were.
            unsettled = !engine::storagefile::isOurs(target, data::schema(), &why) ? why : damageOf(target, scratch);
            if (unsettled.isEmpty())
                unsettled = settleDatabase(target);
            // A second name for the old file first, with whatever side files are still beside
            // it, then the new file takes the name in one rename: the name always holds a whole
            // database, and nothing of the old one is applied to the new.
            kept = engine::leftovers::keptName(target, QStringLiteral("before-restore"));
            if (::link(QFile::encodeName(target).constData(), QFile::encodeName(kept).constData()) != 0)
                throw engine::Error(QStringLiteral("無法保留原來的資料庫為 %1（%2）").arg(kept, QString::fromLocal8Bit(std::strerror(errno))));
            try {
                moved = engine::leftovers::moveSideFiles(target, kept);
            } catch (...) {
                QFile::remove(kept);
                throw;
            }
            if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
                engine::leftovers::moveSideFiles(kept, target);
                QFile::remove(kept);
                throw engine::Error(QStringLiteral("無法把備份放到 %1（%2）").arg(target, QString::fromLocal8Bit(std::strerror(errno))));
            }
        } else {
            moved = engine::leftovers::moveAsideBeforeCreating(target);
            if (!engine::storagefile::renameNoReplace(temp, target))
                throw engine::Error(QStringLiteral("資料庫檔案剛剛被建立了，沒有還原：%1").arg(target));
        }
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    engine::storagefile::syncToDisk(targetInfo.absolutePath());
    engine::knownfiles::remember(target);
    say(QStringLiteral("Restored %1 (%2) from %3").arg(alias, link.isEmpty() ? target : link + QStringLiteral(" → ") + target, backup));
    if (!kept.isEmpty())
        say(QStringLiteral("The replaced database is kept as %1").arg(kept));
    if (!unsettled.isEmpty())
        say(QStringLiteral("  It was kept as it was, without writing its -wal into it, since it could not be read whole (%1);"
                              " its side files are kept beside it.").arg(unsettled));
    if (!moved.isEmpty()) {
        say(kept.isEmpty() ? QStringLiteral("Files of an earlier database were left at that name; they were moved aside, "
                                               "so that they are not mixed into the restored database:")
                              : QStringLiteral("Side files of the replaced database went with it:"));
        sayMovedSideFiles(moved);
    }
    return 0;
}

}  // namespace admin
