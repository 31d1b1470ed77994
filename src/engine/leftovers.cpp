/*
 * Clears the surroundings of a database name in two ways. Side files are renamed to a time-stamped
 * name, since they may hold the last data of an earlier database; temporary files of dead
 * creations are deleted. A lock tells dead from running: the creation and the cleanup both take it
 * through the same function, so the cleanup deletes a file only once it holds that file's lock.
 */
#include "engine/leftovers.h"

#include "engine/error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>
#include <vector>

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine::leftovers {
namespace {

const char* const kSideSuffixes[] = {"-wal", "-shm", "-journal"};

QString temporaryPrefix(const QString& path) {
    return QStringLiteral(".") + QFileInfo(path).fileName() + QStringLiteral(".new-");
}

}  // namespace

QStringList sideFiles(const QString& path) {
    QStringList out;
    for (const char* suffix : kSideSuffixes) {
        const QString side = path + QLatin1String(suffix);
        const QFileInfo info(side);
        // exists() follows links and is false for one whose target is gone, so isSymLink() is
        // asked too.
        if (info.exists() || info.isSymLink())
            out << side;
    }
    return out;
}

QString keptName(const QString& path, const QString& what) {
    const QString base = path + u'.' + what + u'-'
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // A name is free only if its side-file names are free as well, because moveSideFiles appends
    // the same suffixes to it.
    auto taken = [](const QString& name) {
        if (QFileInfo::exists(name) || QFileInfo(name).isSymLink())
            return true;
        for (const char* suffix : kSideSuffixes)
            if (QFileInfo::exists(name + QLatin1String(suffix)))
                return true;
        return false;
    };
    QString name = base;
    for (int n = 2; taken(name); ++n)
        name = base + QStringLiteral("-%1").arg(n);
    return name;
}

QStringList moveSideFiles(const QString& path, const QString& keptPath) {
    QStringList said;
    std::vector<std::pair<QString, QString>> moved;
    for (const char* suffix : kSideSuffixes) {
        const QString from = path + QLatin1String(suffix);
        const QFileInfo info(from);
        if (!info.exists() && !info.isSymLink())
            continue;
        const QString to = keptPath + QLatin1String(suffix);
        // rename() silently replaces an existing target, so the target is tested first.
        if (QFileInfo::exists(to) || ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
            // Undo the earlier moves, so that a failure does not split the set between the two
            // names.
            for (const auto& [back, now] : moved)
                ::rename(QFile::encodeName(now).constData(), QFile::encodeName(back).constData());
            throw Error(QStringLiteral("無法把資料庫旁留下的附屬檔案移開：%1 → %2\n"
                                       "請把它移走（它可能存有舊資料庫最後的資料），再試一次。").arg(from, to));
        }
        moved.emplace_back(from, to);
        said << QStringLiteral("%1 → %2").arg(from, to);
    }
    return said;
}

QStringList moveAsideBeforeCreating(const QString& path) {
    if (sideFiles(path).isEmpty())
        return {};
    return moveSideFiles(path, keptName(path, QStringLiteral("leftover")));
}

QByteArray temporaryPattern(const QString& path) {
    // For /data/a.db this gives /data/.a.db.new-XXXXXX; mkstemp fills in the six X's, which is why
    // removeStaleTemporaries accepts exactly six characters after the prefix.
    return QFile::encodeName(QFileInfo(path).absolutePath() + u'/' + temporaryPrefix(path) + QStringLiteral("XXXXXX"));
}

bool lockTemporary(int fd) {
    // flock, not fcntl: SQLite's own locks on the file are fcntl locks, which this must not touch.
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

void removeStaleTemporaries(const QString& path) {
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    const QString prefix = temporaryPrefix(path);
    for (const QString& name : folder.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.size() != prefix.size() + 6)
            continue;  // a side file goes with its temporary file below; other names are not ours
        const QString temp = folder.filePath(name);
        const int fd = ::open(QFile::encodeName(temp).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (!lockTemporary(fd)) {
            ::close(fd);
            continue;  // a creation that is still running holds it
        }
        // The descriptor stays open until the side files are gone too, as closing it releases the
        // lock.
        QFile::remove(temp);
        for (const char* suffix : kSideSuffixes)
            QFile::remove(temp + QLatin1String(suffix));
        ::close(fd);
    }
}

}  // namespace engine::leftovers
