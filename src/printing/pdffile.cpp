/*
 * Writes a PDF through a temporary file next to the target and moves it into place at the end.
 * writePdf() lets the caller's function draw on a sheet, then checks the file, syncs it to disk
 * and renames it. A failure before the rename throws while the temporary file still removes
 * itself, so the order of steps matters.
 */
#include "printing/pdffile.h"

#include "engine/error.h"
#include "engine/storagefile.h"
#include "printing/sheet.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace printing {
namespace {

[[noreturn]] void fail(const QString& path, const QString& why) {
    throw engine::Error(QStringLiteral("無法寫入 PDF 檔 %1：%2").arg(path, why));
}

// Whether the file ends as a finished PDF does (a write that failed unnoticed leaves it short).
bool complete(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 16)
        return false;
    // A finished PDF ends with the %%EOF marker, perhaps with a line end after it, so the last 16
    // bytes are enough.
    f.seek(f.size() - 16);
    return f.read(16).contains("%%EOF");
}

}  // namespace

int writePdf(const QString& path, Existing existing, const QString& title, const std::function<void(Sheet&)>& draw) {
    // exists() follows links, so a link whose target is missing needs the second test.
    if (existing == Existing::Refuse && (QFileInfo::exists(path) || QFileInfo(path).isSymLink()))
        throw engine::Error(QStringLiteral("檔案 %1 已存在").arg(path));
    // Made owner-only (600) whatever the umask, in the folder of its place so the rename is atomic.
    QTemporaryFile temp(path + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        fail(path, temp.errorString());
    int pages = 0;
    {
        // The block ends the sheet before the writer, and both before the file is flushed and
        // checked.
        QPdfWriter writer(&temp);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("dalou"));
        writer.setResolution(300);
        Sheet sheet(writer);
        draw(sheet);
        if (sheet.halves() == 0)
            throw engine::Error(QStringLiteral("沒有可列印的資料"));
        pages = sheet.pages();
        sheet.finish();
    }
    if (temp.isOpen() && !temp.flush())
        fail(path, temp.errorString());
    if (temp.error() != QFileDevice::NoError)
        fail(path, temp.errorString());
    temp.close();
    if (!complete(temp.fileName()))
        fail(path, QStringLiteral("檔案沒有寫完（磁碟已滿？）"));
    // Synced before the rename, so the final name is not put on contents still waiting to be
    // written.
    engine::storagefile::syncToDisk(temp.fileName());
    const QByteArray from = QFile::encodeName(temp.fileName());
    const QByteArray to = QFile::encodeName(path);
    if (existing == Existing::Replace) {
        if (std::rename(from.constData(), to.constData()) != 0)
            fail(path, QString::fromLocal8Bit(std::strerror(errno)));
    } else if (!engine::storagefile::renameNoReplace(temp.fileName(), path)) {
        throw engine::Error(QStringLiteral("檔案 %1 已存在").arg(path));
    }
    // Until the rename has succeeded, auto-removal must stay on to clear up after a throw.
    temp.setAutoRemove(false);
    engine::storagefile::syncToDisk(QFileInfo(path).absolutePath());
    return pages;
}

}  // namespace printing
