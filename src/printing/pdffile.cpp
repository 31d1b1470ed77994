/*
 * Streams the drawn pages through a PDF writer into an engine::WholeFile, and commits it only once
 * painting has ended without an error.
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

int writePdf(const QString& path, Existing existing, const QString& title, const std::function<void(Sheet&)>& draw) {
    // Declared outside the try block so that it outlives the writer and the sheet: both are gone
    // before failure() is read or commit() is called.
    engine::WholeFile file(path, existing);
    int pages = 0;
    try {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("dalou"));
        writer.setResolution(300);
        Sheet sheet(writer);
        draw(sheet);
        // Thrown before commit(), so an empty drawing never replaces a file.
        if (sheet.halves() == 0)
            throw engine::Error(QStringLiteral("沒有可列印的資料"));
        pages = sheet.pages();
        sheet.finish();
    } catch (const engine::Error&) {
        // A page that could not be started or ended because the disk is full: say that.
        if (file.failure())
            throw engine::Error(engine::writeFailure(path, file.failure()));
        throw;
    }
    file.commit();
    return pages;
}

}  // namespace printing
