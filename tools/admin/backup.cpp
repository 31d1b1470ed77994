// dalou-admin backup FILE [ALIAS]: a consistent copy of the database, made while the program
// may be running.

#include "maintenance.h"

#include "command_line.h"
#include "outfile.h"
#include "output.h"
#include "sqlite_copy.h"

#include "data/tables.h"
#include "engine/aliases.h"
#include "engine/error.h"
#include "engine/storagefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace admin {
namespace {

// Whether two paths are on one file system (one disk, as far as a backup is concerned).
bool sameDisk(const QString& a, const QString& b) {
    struct stat sa {}, sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev;
}

}  // namespace

const char kBackupHelp[] =
    "Writes a copy of the database that ALIAS (default 大樓) names to FILE, a new\n"
    "file (an existing FILE or a symbolic link is refused unless --force is given,\n"
    "which puts the copy in its place; a link is never written through). The copy is taken with SQLite's online\n"
    "backup, so it is one consistent moment of the database even while dalou is\n"
    "storing rows; it is a single file (no -wal or -shm beside it), readable by its\n"
    "owner only (600), and it must pass SQLite's integrity check and hold every table\n"
    "before it is given its name. FILE's folder must exist: it is never made, since a\n"
    "missing folder is most often the backup disk not mounted. A FILE on the same disk\n"
    "as the database is written with a warning on stderr: it does not survive that\n"
    "disk. Put the date in FILE, for instance\n"
    "  dalou-admin backup /media/backup/大樓-$(date +%F).sqlite\n";

int backupCommand(const Args& args) {
    const QString alias = args.alias(1);
    const QString target = QFileInfo(args.operand(0)).absoluteFilePath();

    const engine::Location where = engine::AliasTable::load().resolve(alias);
    if (!where.isFile())
        throw engine::Error(QStringLiteral("資料庫 %1 在 PostgreSQL 伺服器上（%2）；backup 只複製 SQLite 資料庫檔案。"
                                           "請在伺服器上用 pg_dump 備份，例如：pg_dump -Fc -f 大樓.dump dalou").arg(alias, where.path));
    engine::storagefile::requireRegularFile(where.path);
    engine::storagefile::requireOurs(where.path, data::schema());
    const QFileInfo targetInfo(target);
    // The folder must be there: a missing one is most often the backup disk not mounted, and
    // making it would put the night's copy on the very disk it is meant to outlive.
    if (!QFileInfo(targetInfo.absolutePath()).isDir())
        throw engine::Error(QStringLiteral("備份的資料夾不存在：%1（不會建立它；備份碟可能沒有掛上）").arg(targetInfo.absolutePath()));
    engine::checkOutputPlace(target, existingOf(args));
    if (sameDisk(where.path, targetInfo.absolutePath()))
        warn(QStringLiteral("warning: %1 is on the same disk as the database (%2); a copy there does not survive "
                            "that disk: keep backups on another disk").arg(target, where.path));

    const QString temp = copyToTemporary(where.path, targetInfo.absolutePath(), data::schema(), target);
    if (args.flag("--force")) {
        // rename() replaces the name itself: an existing link is replaced, never followed.
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
            const int error = errno;
            QFile::remove(temp);
            throw engine::Error(engine::writeFailure(target, error));
        }
    } else if (!engine::storagefile::renameNoReplace(temp, target)) {
        QFile::remove(temp);
        throw engine::Error(QStringLiteral("檔案已經存在，不會覆寫：%1（要取代它，請加上 --force）").arg(target));
    }
    engine::storagefile::syncToDisk(targetInfo.absolutePath());
    say(QStringLiteral("Backed up %1 (%2) to %3: %4, integrity check ok")
            .arg(alias, where.path, target, counted(QFileInfo(target).size(), "byte", "bytes")));
    return 0;
}

}  // namespace admin
