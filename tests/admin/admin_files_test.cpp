// Every file a dalou-admin command writes follows one rule: whole or not at all, 600, an
// existing file or a symbolic link refused unless --force (which replaces the link itself,
// never what it points to), the folder never made, '-' standard output for CSV, and a failed
// write naming the file and its cause in the same words however full the disk is.

#include "admin_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <sys/stat.h>
#include <unistd.h>

using admin_test::AdminHome;

namespace {

struct Writer {
    const char* name;
    QStringList args;  // FILE stands for the file written
    bool fileOnly;     // a copy of the SQLite file: not on a server
};

const Writer kWriters[] = {
    {"export", {"export", "house1", "FILE"}, false},
    {"log --csv", {"log", "--csv", "FILE"}, false},
    {"arrears --csv", {"arrears", "--csv", "FILE"}, false},
    {"billing accounts --csv", {"billing", "accounts", "--csv", "FILE"}, false},
    {"print bills --pdf", {"print", "bills", "115/12", "--pdf", "FILE"}, false},
    {"statement --csv", {"statement", "115/12", "--csv", "FILE"}, false},
    {"statement --pdf", {"statement", "115/12", "--pdf", "FILE"}, false},
    {"cash-report --csv", {"cash-report", "115/12/20", "--csv", "FILE"}, false},
    {"cash-report --pdf", {"cash-report", "115/12/20", "--pdf", "FILE"}, false},
    {"print receipt --pdf", {"print", "receipt", "1", "--pdf", "FILE"}, false},
    {"backup", {"backup", "FILE"}, true},
};

QStringList argsFor(const Writer& w, const QString& file, bool force = false) {
    QStringList out = w.args;
    out.replaceInStrings(QRegularExpression(QStringLiteral("^FILE$")), file);
    if (force)
        out << QStringLiteral("--force");
    return out;
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Every name in a folder, hidden ones (a temporary file left behind) too.
QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A demo with a month billed, so that every command has rows to write.
class AdminFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(home.run({"demo", "--units", "300"}).exitCode, 0);
        ASSERT_EQ(home.run({"bill", "115/12"}).exitCode, 0);
        QDir().mkpath(home.path("out"));
    }
    bool skipped(const Writer& w) const { return w.fileOnly && home.onServer(); }
    AdminHome home;
};

TEST_F(AdminFiles, EveryWriterRefusesAnExistingFileUnlessForcedAndNeverMakesOrWritesAFolder) {
    for (const Writer& w : kWriters) {
        if (skipped(w))
            continue;
        SCOPED_TRACE(w.name);
        const QString folder = home.path(QStringLiteral("out/%1").arg(QString::fromLatin1(w.name).replace(u' ', u'_')));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/紙本");

        // A new file: whole, the owner's only, nothing else left in the folder.
        auto r = home.run(argsFor(w, file));
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(modeOf(file), 0600);
        EXPECT_EQ(namesIn(folder), QStringList{QStringLiteral("紙本")});
        const QByteArray first = contents(file);
        EXPECT_FALSE(first.isEmpty());

        // An existing file: refused, left as it was.
        QFile::remove(file);
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("an earlier file");
        }
        r = home.run(argsFor(w, file));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("檔案已經存在，不會覆寫：%1").arg(QFileInfo(file).absoluteFilePath())) ||
                    r.err.contains(QStringLiteral("檔案已經存在，不會覆寫：%1").arg(file)))
            << r.err.toStdString();
        EXPECT_EQ(contents(file), QByteArray("an earlier file"));
        // With --force: replaced whole.
        r = home.run(argsFor(w, file, true));
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(contents(file).size() > 15, true);
        EXPECT_EQ(modeOf(file), 0600);
        EXPECT_EQ(namesIn(folder), QStringList{QStringLiteral("紙本")});

        // A missing folder: refused, never made (a backup disk not mounted).
        const QString nowhere = folder + QStringLiteral("/沒有的資料夾/紙本");
        r = home.run(argsFor(w, nowhere, true));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("資料夾不存在"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("沒有掛上"))) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/沒有的資料夾")));

        // A folder at the name: refused even with --force.
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/資料夾")));
        r = home.run(argsFor(w, folder + QStringLiteral("/資料夾"), true));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/資料夾")).isDir());

        // A folder that cannot be written: the file and the cause named. (Root writes anyway.)
        if (::geteuid() != 0) {
            ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            r = home.run(argsFor(w, folder + QStringLiteral("/新的"), true));
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_TRUE(r.err.contains(QStringLiteral("新的"))) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("沒有寫入權限"))) << r.err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/新的")));
        }
    }
}

TEST_F(AdminFiles, ASymbolicLinkIsNeverWrittenThroughAndForceReplacesTheLinkItself) {
    for (const Writer& w : kWriters) {
        if (skipped(w))
            continue;
        SCOPED_TRACE(w.name);
        const QString folder = home.path(QStringLiteral("links/%1").arg(QString::fromLatin1(w.name).replace(u' ', u'_')));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString pointed = folder + QStringLiteral("/pointed");
        {
            QFile f(pointed);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("someone else's file");
        }
        ASSERT_TRUE(QFile::setPermissions(pointed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        const QString link = folder + QStringLiteral("/link");
        const QString dangling = folder + QStringLiteral("/dangling");
        ASSERT_TRUE(QFile::link(pointed, link));
        ASSERT_TRUE(QFile::link(folder + QStringLiteral("/not-there"), dangling));

        for (const QString& at : {link, dangling}) {
            const auto r = home.run(argsFor(w, at));
            EXPECT_EQ(r.exitCode, 1) << at.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("符號連結"))) << r.err.toStdString();
        }
        EXPECT_EQ(contents(pointed), QByteArray("someone else's file"));
        EXPECT_EQ(modeOf(pointed), 0604);
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/not-there")));

        for (const QString& at : {link, dangling}) {
            const auto r = home.run(argsFor(w, at, true));
            EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
            EXPECT_FALSE(QFileInfo(at).isSymLink());
            EXPECT_TRUE(QFileInfo(at).isFile());
            EXPECT_EQ(modeOf(at), 0600);
        }
        EXPECT_EQ(contents(pointed), QByteArray("someone else's file"));
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/not-there")));
        EXPECT_EQ(namesIn(folder), (QStringList{"dangling", "link", "pointed"}));
    }
}

TEST_F(AdminFiles, AMinusIsStandardOutputForTextAndRefusedForAPdf) {
    for (const Writer& w : kWriters) {
        if (skipped(w) || w.args.contains("backup"))
            continue;
        SCOPED_TRACE(w.name);
        QProcess p;
        p.setWorkingDirectory(home.path("out"));
        home.start(p, argsFor(w, QStringLiteral("-")));
        ASSERT_TRUE(p.waitForFinished(60000));
        const QByteArray out = p.readAllStandardOutput();
        if (w.args.contains("--pdf")) {
            EXPECT_EQ(p.exitCode(), 2);
            EXPECT_TRUE(out.isEmpty());
        } else {
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
            EXPECT_TRUE(out.startsWith("\xEF\xBB\xBF\"")) << out.left(40).toStdString();
            // The CSV alone: every line a CSV line, no report mixed in.
            for (const QByteArray& line : out.mid(3).split('\n'))
                EXPECT_TRUE(line.isEmpty() || line.startsWith('"')) << line.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(home.path("out/-")));
    }
}

// Runs dalou-admin with its output folder on a small disk of its own, filled up to `free`
// bytes free: a tmpfs mounted in a mount namespace of the run's own (unshare), or, where that
// cannot be made, a file-size limit of the same bytes on the process (ulimit -f). Returns the
// run and, after '@@left:', the names left in the folder besides the filler.
struct FullRun {
    int exitCode = -1;
    QString err, left;
};

// The unshare options that give a run a mount namespace of its own where a tmpfs can be
// mounted, or nothing. As another user than root, in a user namespace too (root does without:
// its files and the test server's socket keep their owners). In a chroot, whose root is no
// mount point, the namespace keeps the mounts' propagation: only where no mount is shared, so
// that the tmpfs can never show outside the run.
QStringList unshareArgs() {
    static const QStringList args = [] {
        QList<QStringList> tries{{::geteuid() == 0 ? QStringLiteral("-m") : QStringLiteral("-rm")}};
        QFile mounts(QStringLiteral("/proc/self/mountinfo"));
        if (::geteuid() == 0 && mounts.open(QIODevice::ReadOnly) && !mounts.readAll().contains("shared:"))
            tries << QStringList{QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("unchanged")};
        if (qEnvironmentVariable("DALOU_TEST_SMALL_DISK") == QLatin1String("ulimit"))
            tries.clear();
        for (const QStringList& t : tries) {
            QProcess p;
            p.start(QStringLiteral("unshare"),
                    t + QStringList{"sh", "-c", "d=$(mktemp -d) && mount -t tmpfs -o size=64k tmpfs \"$d\" && umount \"$d\" && rmdir \"$d\""});
            if (p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
                return t;
        }
        return QStringList();
    }();
    return args;
}

// How the small disk is made here: "tmpfs" or "ulimit".
QString smallDiskKind() { return unshareArgs().isEmpty() ? QStringLiteral("ulimit") : QStringLiteral("tmpfs"); }

FullRun runOnSmallDisk(const AdminHome& home, const QString& folder, qint64 free, QStringList args) {
    const QString file = folder + QStringLiteral("/紙本");
    args.replaceInStrings(QRegularExpression(QStringLiteral("^FILE$")), file);
    QString script;
    if (smallDiskKind() == QLatin1String("tmpfs")) {
        // The disk: the free bytes asked for plus a filler taking the rest.
        const qint64 size = 1 << 20;
        script = QStringLiteral("mount -t tmpfs -o size=%1 tmpfs \"$D\" || exit 99; "
                                "head -c %2 /dev/zero > \"$D/filler\" 2>/dev/null; "
                                "\"$A\" \"$@\"; rc=$?; echo \"@@left:$(ls -A \"$D\" | grep -vx filler | tr '\\n' ' ')\"; exit $rc")
                     .arg(size)
                     .arg(size - free);
    } else {
        script = QStringLiteral("trap '' XFSZ; ulimit -f %1; \"$A\" \"$@\"; rc=$?; "
                                "echo \"@@left:$(ls -A \"$D\" | tr '\\n' ' ')\"; exit $rc")
                     .arg(qMax<qint64>(free / 1024, 1));
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.configDir());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.dataDir());
    env.insert(QStringLiteral("A"), QStringLiteral(DALOU_ADMIN_PATH));
    env.insert(QStringLiteral("D"), folder);
    p.setProcessEnvironment(env);
    QStringList command;
    if (smallDiskKind() == QLatin1String("tmpfs"))
        command << QStringLiteral("unshare") << unshareArgs();
    command << QStringLiteral("sh") << QStringLiteral("-c") << script << QStringLiteral("sh") << args;
    p.start(command.takeFirst(), command);
    FullRun r;
    if (!p.waitForFinished(120000))
        return r;
    r.exitCode = p.exitCode();
    r.err = QString::fromUtf8(p.readAllStandardError());
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    r.left = out.section(QStringLiteral("@@left:"), 1).trimmed();
    return r;
}

TEST_F(AdminFiles, AFullDiskIsTheSameMessageNamingTheFileWhateverTheFillLevel) {
    const QString kind = smallDiskKind();
    RecordProperty("small_disk", kind.toStdString());
    std::printf("[ small disk ] %s\n", qPrintable(kind));
    for (const Writer& w : kWriters) {
        if (skipped(w))
            continue;
        SCOPED_TRACE(w.name);
        // How large the file is, written where there is room.
        const QString roomy = home.path(QStringLiteral("roomy/%1").arg(QString::fromLatin1(w.name).replace(u' ', u'_')));
        ASSERT_TRUE(QDir().mkpath(roomy));
        ASSERT_EQ(home.run(argsFor(w, roomy + QStringLiteral("/紙本"))).exitCode, 0);
        const qint64 size = QFileInfo(roomy + QStringLiteral("/紙本")).size();
        // Full, and with room for about a third and two thirds of it (in whole pages of 4 KiB).
        // A file-size limit holds for every file the run writes, the database's side files
        // too (its -shm is 32 KiB): there only limits of 64 KiB and more are tried.
        const qint64 least = kind == QLatin1String("tmpfs") ? 0 : 65536;
        QList<qint64> levels;
        if (least == 0)
            levels << 0;
        for (const qint64 part : {size / 3, size * 2 / 3})
            if (const qint64 free = part / 4096 * 4096; free > 0 && free >= least && !levels.contains(free))
                levels << free;
        if (levels.isEmpty()) {
            std::printf("[ small disk ] %s: %lld bytes, too small for a file-size limit\n", w.name, qint64(size));
            continue;
        }
        const QString folder = home.path(QStringLiteral("small/%1").arg(QString::fromLatin1(w.name).replace(u' ', u'_')));
        ASSERT_TRUE(QDir().mkpath(folder));
        QString words;
        for (const qint64 free : levels) {
            SCOPED_TRACE(free);
            const FullRun r = runOnSmallDisk(home, folder, free, w.args);
            ASSERT_NE(r.exitCode, 99) << "no tmpfs could be mounted";
            EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
            // The failure's line (a warning, such as backup's same-disk one, may come first).
            QString line;
            for (const QString& l : r.err.split(u'\n'))
                if (line.isEmpty() && l.startsWith(QStringLiteral("dalou-admin: 無法")))
                    line = l;
            EXPECT_TRUE(line.startsWith(QStringLiteral("dalou-admin: 無法寫入檔案 %1/紙本：").arg(folder))) << r.err.toStdString();
            const QString cause = line.section(QStringLiteral("紙本："), 1);
            if (words.isEmpty())
                words = cause;
            EXPECT_EQ(cause, words);
            if (kind == QLatin1String("tmpfs"))
                EXPECT_EQ(cause, QStringLiteral("磁碟已滿"));
            EXPECT_EQ(r.left, QString()) << "nothing left behind";
        }
        EXPECT_EQ(namesIn(folder), QStringList());
    }
}

TEST_F(AdminFiles, BackupWarnsOnTheDatabasesOwnDiskAndRefusesAMissingFolderCreatingNothing) {
    SKIP_FILE_ONLY();
    const QString mounted = home.path(QStringLiteral("media/backup"));
    auto r = home.run({"backup", mounted + QStringLiteral("/大樓-115-12-31.sqlite")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("備份碟可能沒有掛上"))) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral("media"))));

    ASSERT_TRUE(QDir().mkpath(mounted));
    r = home.run({"backup", mounted + QStringLiteral("/大樓-115-12-31.sqlite")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The test's home is on one disk: the copy is taken, with a warning that it does not
    // survive that disk.
    EXPECT_TRUE(r.err.contains(QStringLiteral("same disk as the database"))) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo(mounted + QStringLiteral("/大樓-115-12-31.sqlite")).isFile());

    // Restore likewise never makes the database's folder (its disk may not be mounted).
    ASSERT_TRUE(QDir().mkpath(home.configDir() + QStringLiteral("/dalou")));
    {
        QFile conf(home.configDir() + QStringLiteral("/dalou/aliases.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("大樓 = %1\n").arg(home.path(QStringLiteral("office/大樓.sqlite"))).toUtf8());
    }
    r = home.run({"restore", mounted + QStringLiteral("/大樓-115-12-31.sqlite")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("可能沒有掛上"))) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral("office"))));
}

}  // namespace
