#include "engine/storagefile.h"

#include "engine/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::storagefile {
namespace {

// What to do with a file that an interrupted creation (of an older version) may have left.
const QString kLeftover = QStringLiteral("若它是建立資料庫時中斷留下的，請把它移走，再執行「dalou-admin init」建立資料庫。");

QByteArray native(const QString& path) { return QFile::encodeName(path); }

QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

bool writable(const QString& path) { return ::euidaccess(native(path).constData(), W_OK) == 0; }

QString modeText(mode_t mode) { return QStringLiteral("%1").arg(mode & 0777, 3, 8, QLatin1Char('0')); }

// The first 100 bytes of an SQLite file hold its header: the magic text, the journal kind and
// the application id (big-endian, at offset 68).
struct Header {
    qint64 size = 0;
    bool sqlite = false;
    quint32 applicationId = 0;
};

Header readHeader(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("無法讀取資料庫檔案（沒有讀取權限）：%1").arg(path));
    Header h;
    h.size = f.size();
    const QByteArray bytes = f.read(100);
    h.sqlite = bytes.size() == 100 && bytes.startsWith(QByteArrayLiteral("SQLite format 3\0"));
    if (h.sqlite) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData()) + 68;
        h.applicationId = quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
    }
    return h;
}

// Whether an SQLite file without our application id holds any table of the schema (databases
// made before the id was written). Read through a read-only connection; when no write-ahead log
// lies beside the file, everything is in the file itself and it is read as unchanging, which
// makes no side files.
bool holdsOurTables(const QString& path, const Schema& schema) {
    sqlite3* db = nullptr;
    bool found = false;
    const bool alone = !QFileInfo::exists(walFile(path));
    const QByteArray name = alone ? "file:" + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/") + "?immutable=1"
                                  : native(path);
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY | (alone ? SQLITE_OPEN_URI : 0), nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr) == SQLITE_OK) {
            while (!found && sqlite3_step(st) == SQLITE_ROW) {
                const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                found = name && schema.find(QString::fromUtf8(name).toLower()) != nullptr;
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return found;
}

}  // namespace

QString walFile(const QString& path) { return path + QStringLiteral("-wal"); }
QString shmFile(const QString& path) { return path + QStringLiteral("-shm"); }

void requireRegularFile(const QString& path) {
    struct stat st {};
    if (::stat(native(path).constData(), &st) != 0) {
        if (errno == EACCES)
            throw Error(QStringLiteral("無法進入資料庫所在的資料夾（沒有權限）：%1").arg(path));
        throw Error(QStringLiteral("找不到資料庫檔案：%1").arg(path));
    }
    if (S_ISREG(st.st_mode))
        return;
    QString what;
    if (S_ISDIR(st.st_mode))
        what = QStringLiteral("一個資料夾");
    else if (S_ISFIFO(st.st_mode))
        what = QStringLiteral("一個具名管線（FIFO）");
    else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        what = QStringLiteral("一個裝置");
    else if (S_ISSOCK(st.st_mode))
        what = QStringLiteral("一個通訊端（socket）");
    else
        what = QStringLiteral("一個特殊檔案");
    throw Error(QStringLiteral("資料庫的位置是%1，不是資料庫檔案：%2").arg(what, path));
}

bool isOurs(const QString& path, const Schema& schema, QString* why) {
    auto no = [&](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const Header h = readHeader(path);
    if (h.size == 0)
        return no(QStringLiteral("資料庫檔案是空的（0 位元組），不是本系統的資料庫：%1\n%2").arg(path, kLeftover));
    if (!h.sqlite)
        return no(QStringLiteral("資料庫檔案不是資料庫，或已經損壞：%1").arg(path));
    if (h.applicationId == kApplicationId)
        return true;
    if (h.applicationId != 0)
        return no(QStringLiteral("這是別的程式的 SQLite 資料庫，不是本系統的資料庫；檔案沒有被更動：%1").arg(path));
    if (!holdsOurTables(path, schema))
        return no(QStringLiteral("這個 SQLite 檔案沒有本系統的資料表，不是本系統的資料庫；檔案沒有被更動：%1\n%2")
                      .arg(path, kLeftover));
    return true;
}

void requireOurs(const QString& path, const Schema& schema) {
    QString why;
    if (!isOurs(path, schema, &why))
        throw Error(why);
}

void requireWritable(const QString& path) {
    const QString folder = folderOf(path);
    if (!writable(path))
        throw Error(QStringLiteral("資料庫檔案是唯讀的，無法寫入：%1\n請讓目前的使用者可以寫入這個檔案，再重新啟動。").arg(path));
    if (::euidaccess(native(folder).constData(), W_OK | X_OK) != 0)
        throw Error(QStringLiteral("資料庫所在的資料夾是唯讀的：%1\n資料庫需要在同一個資料夾寫入它的附屬檔案（-wal、-shm），"
                                   "請讓目前的使用者可以寫入這個資料夾，再重新啟動。").arg(folder));
    for (const QString& side : {walFile(path), shmFile(path)}) {
        if (!QFileInfo::exists(side) || writable(side))
            continue;
        // A side file of ours left read-only (made while the database itself was read-only)
        // would make every store fail: it is made writable by its owner again.
        struct stat st {};
        if (::stat(native(side).constData(), &st) == 0 && st.st_uid == ::geteuid()
            && ::chmod(native(side).constData(), 0600) == 0 && writable(side))
            continue;
        throw Error(QStringLiteral("資料庫的附屬檔案是唯讀的：%1\n請讓目前的使用者可以寫入它（或在沒有程式使用資料庫時刪除它），再重新啟動。")
                            .arg(side));
    }
}

QStringList exposure(const QString& path) {
    QStringList out;
    auto look = [&out](const QString& file, const QString& what) {
        struct stat st {};
        if (::stat(native(file).constData(), &st) != 0)
            return;
        if (st.st_mode & 066)
            out << QStringLiteral("%1 %2 的權限是 %3，其他使用者可以讀取或寫入").arg(what, file, modeText(st.st_mode));
    };
    look(path, QStringLiteral("資料庫檔案"));
    look(walFile(path), QStringLiteral("附屬檔案"));
    look(shmFile(path), QStringLiteral("附屬檔案"));
    // A folder others can only list (755, as a home folder's subfolders often are) shows the
    // names of private files, not their contents; one that others can write lets them replace
    // or remove the database.
    struct stat st {};
    if (::stat(native(folderOf(path)).constData(), &st) == 0 && (st.st_mode & 022))
        out << QStringLiteral("資料夾 %1 的權限是 %2，其他使用者可以寫入").arg(folderOf(path), modeText(st.st_mode));
    return out;
}

QStringList makePrivate(const QString& path) {
    QStringList changed;
    auto tighten = [&changed](const QString& file, mode_t exposed, mode_t keep, mode_t want) {
        struct stat st {};
        if (::stat(native(file).constData(), &st) != 0 || !(st.st_mode & exposed))
            return;
        const mode_t mode = (st.st_mode & keep) | want;
        if (::chmod(native(file).constData(), mode) != 0) {
            changed << QStringLiteral("無法變更 %1 的權限（%2）：%3")
                           .arg(file, modeText(st.st_mode), QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        changed << QStringLiteral("%1：權限 %2 → %3").arg(file, modeText(st.st_mode), modeText(mode));
    };
    tighten(path, 066, 0700, 0600);
    tighten(walFile(path), 066, 0700, 0600);
    tighten(shmFile(path), 066, 0700, 0600);
    tighten(folderOf(path), 022, 0700, 0700);
    return changed;
}

void makePrivateFolders(const QString& folder) {
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList missing;
    for (QString at = clean; !QFileInfo::exists(at); at = QFileInfo(at).absolutePath()) {
        missing.prepend(at);
        if (QFileInfo(at).absolutePath() == at)
            break;
    }
    for (const QString& dir : missing) {
        // mkdir's mode is cut by the umask, never widened; chmod makes it exactly 700.
        if (::mkdir(native(dir).constData(), 0700) != 0 && errno != EEXIST)
            throw Error(QStringLiteral("無法建立資料夾：%1（%2）").arg(dir, QString::fromLocal8Bit(std::strerror(errno))));
        ::chmod(native(dir).constData(), 0700);
    }
    if (!QFileInfo(clean).isDir())
        throw Error(QStringLiteral("無法建立資料夾：%1").arg(clean));
}

bool openElsewhere(const QString& path) {
    const int fd = ::open(native(shmFile(path)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Every connection in write-ahead-log mode holds a read lock on the shared-memory file's
    // lock bytes (offsets 120 to 128) for as long as it is open.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 120;
    lock.l_len = 9;
    const bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

void syncToDisk(const QString& path) {
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool renameNoReplace(const QString& from, const QString& to) {
    if (::renameat2(AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // File systems without that call: a hard link fails the same way when the name is taken.
    if (::link(native(from).constData(), native(to).constData()) != 0) {
        if (errno == EEXIST)
            return false;
        throw Error(QStringLiteral("無法把 %1 改名為 %2：%3").arg(from, to, QString::fromLocal8Bit(std::strerror(errno))));
    }
    ::unlink(native(from).constData());
    return true;
}

}  // namespace engine::storagefile
