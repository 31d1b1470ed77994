/*
 * Writes a file under a hidden temporary name and renames it into place once its data is on disk.
 * writeWholeFile() drives the sequence: the WholeFile constructor checks the target and opens the
 * temporary file, the caller's function writes through QIODevice into writeData(), and commit()
 * syncs, closes and renames. The first errno is kept in failure_, which blocks later writes and
 * makes commit() throw instead of renaming. If commit() is never reached, the destructor closes
 * and unlinks the temporary file.
 */
#include "engine/outputfile.h"

#include "engine/error.h"
#include "engine/storagefile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

QString cause(int error) {
    switch (error) {
    case ENOSPC:
        return QStringLiteral("磁碟已滿");
    case EDQUOT:
        return QStringLiteral("磁碟配額已用完");
    case EFBIG:
        return QStringLiteral("檔案超過系統允許的大小");
    case EACCES:
    case EPERM:
        return QStringLiteral("沒有寫入權限");
    case EROFS:
        return QStringLiteral("磁碟是唯讀的");
    case EIO:
        return QStringLiteral("磁碟讀寫錯誤");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

}  // namespace

QString writeFailure(const QString& path, int error) {
    // Both values go into one arg() call, so a "%2" inside the path is not taken for a
    // placeholder.
    return QStringLiteral("無法寫入檔案 %1：%2").arg(path, cause(error));
}

void checkOutputPlace(const QString& path, Existing existing) {
    const QFileInfo place(path);
    const QString folder = place.absolutePath();
    struct stat st {};
    if (::stat(native(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw Error(QStringLiteral("資料夾不存在：%1（不會建立它；磁碟可能沒有掛上）").arg(folder));
    // lstat() looks at the name itself, so a link whose target is missing still counts as
    // existing.
    if (::lstat(native(path).constData(), &st) != 0)
        return;  // a new name
    if (S_ISLNK(st.st_mode)) {
        if (existing == Existing::Refuse)
            throw Error(QStringLiteral("%1 是符號連結，不會經由它寫入（要以新檔取代這個連結，請加上 --force）").arg(path));
        return;
    }
    if (!S_ISREG(st.st_mode))
        throw Error(QStringLiteral("%1 已經存在，而且不是一般檔案（資料夾或裝置），不會寫入").arg(path));
    if (existing == Existing::Refuse)
        throw Error(QStringLiteral("檔案已經存在，不會覆寫：%1（要取代它，請加上 --force）").arg(path));
}

WholeFile::WholeFile(const QString& path, Existing existing) : path_(path), existing_(existing) {
    checkOutputPlace(path, existing);
    const QFileInfo place(path);
    // A hidden name of our own in the same folder, so the rename is one step on one disk.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        // For list.csv and the number 0x1a2b the name is ".list.csv.00001a2b.tmp"; arg() applies
        // to the last literal only, so a "%1" in the file name stays as it is.
        temp_ = place.absolutePath() + QStringLiteral("/.") + place.fileName() +
                QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        fd_ = ::open(native(temp_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a name collision is worth another random number; any other error would come back on
        // each attempt.
        if (fd_ < 0 && errno != EEXIST)
            throw Error(writeFailure(path, errno));
    }
    if (fd_ < 0)
        throw Error(writeFailure(path, EEXIST));
    ::fchmod(fd_, 0600);  // the umask may have taken more away, never less
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

WholeFile::~WholeFile() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !temp_.isEmpty())
        ::unlink(native(temp_).constData());
}

qint64 WholeFile::writeData(const char* data, qint64 size) {
    if (failure_)
        return -1;
    qint64 done = 0;
    while (done < size) {
        // write() may take fewer bytes than asked: of 10000, if 4096 go out, the next round sends
        // 5904 from data + 4096.
        const ssize_t n = ::write(fd_, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so it is recorded as a full disk; otherwise failure_
            // could stay 0 and the loss would go unnoticed.
            failure_ = n < 0 ? errno : ENOSPC;
            setErrorString(cause(failure_));
            return -1;
        }
        done += n;
    }
    return done;
}

void WholeFile::commit() {
    QIODevice::close();
    if (!failure_ && ::fsync(fd_) != 0)
        failure_ = errno;
    // The descriptor is closed even after a failure, but an error here never replaces an earlier
    // one.
    if (::close(fd_) != 0 && !failure_)
        failure_ = errno;
    // Keeps the destructor from closing the same number again, which might by then belong to
    // another open file.
    fd_ = -1;
    if (failure_) {
        ::unlink(native(temp_).constData());
        throw Error(writeFailure(path_, failure_));
    }
    if (existing_ == Existing::Replace) {
        // rename() replaces the name itself: a link at the name is replaced, not followed.
        if (std::rename(native(temp_).constData(), native(path_).constData()) != 0) {
            // Saved first, because unlink() may overwrite errno.
            const int error = errno;
            ::unlink(native(temp_).constData());
            throw Error(writeFailure(path_, error));
        }
    } else {
        bool renamed = false;
        try {
            renamed = storagefile::renameNoReplace(temp_, path_);
        } catch (...) {
            ::unlink(native(temp_).constData());
            throw;
        }
        // False means the name was taken after the constructor's check had found it free.
        if (!renamed) {
            ::unlink(native(temp_).constData());
            throw Error(QStringLiteral("檔案剛剛被建立了，不會覆寫：%1").arg(path_));
        }
    }
    committed_ = true;
    storagefile::syncToDisk(QFileInfo(path_).absolutePath());
}

void writeWholeFile(const QString& path, Existing existing, const std::function<void(QIODevice&)>& fill) {
    WholeFile file(path, existing);
    try {
        fill(file);
    } catch (const Error&) {
        // A nonzero failure() means a write to disk failed before the error was thrown, so its
        // errno supplies the message; with 0 the writer's own error passes on unchanged.
        if (file.failure())
            throw Error(writeFailure(path, file.failure()));
        throw;
    }
    file.commit();
}

}  // namespace engine
