// dalou-admin backup FILE [ALIAS]: a consistent copy of the database, made while the program
// may be running.

#include "maintenance.h"

#include "command_line.h"
#include "output.h"
#include "sqlite_copy.h"

#include "data/tables.h"
#include "engine/aliases.h"
#include "engine/error.h"
#include "engine/storagefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace admin {

const char kBackupHelp[] =
    "Writes a copy of the database that ALIAS (default 大樓) names to FILE, a new\n"
    "file (an existing FILE is refused). The copy is taken with SQLite's online\n"
    "backup, so it is one consistent moment of the database even while dalou is\n"
    "storing rows; it is a single file (no -wal or -shm beside it), readable by its\n"
    "owner only (600), and it must pass SQLite's integrity check and hold every table\n"
    "before it is given its name. Put the date in FILE, for instance\n"
    "  dalou-admin backup /media/usb/大樓-$(date +%F).sqlite\n";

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
    if (targetInfo.exists() || targetInfo.isSymLink())
        throw engine::Error(QStringLiteral("備份檔已經存在，不會覆寫：%1（請換一個檔名，例如加上日期）").arg(target));
    engine::storagefile::makePrivateFolders(targetInfo.absolutePath());

    const QString temp = copyToTemporary(where.path, targetInfo.absolutePath(), data::schema());
    if (!engine::storagefile::renameNoReplace(temp, target)) {
        QFile::remove(temp);
        throw engine::Error(QStringLiteral("備份檔已經存在，不會覆寫：%1").arg(target));
    }
    engine::storagefile::syncToDisk(targetInfo.absolutePath());
    say(QStringLiteral("Backed up %1 (%2) to %3: %4 bytes, integrity check ok")
               .arg(alias, where.path, target).arg(QFileInfo(target).size()));
    return 0;
}

}  // namespace admin
