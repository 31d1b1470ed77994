/*
 * Sends a command's CSV or PDF to where the user asked. A path goes to the engine's or the
 * printing writer together with the choice --force makes, while "-" goes to standard output
 * through a QFile laid over stdout. writePdf runs checkOutput itself; writeCsv does not, so a
 * command that wants a bad place refused before its work calls checkOutput first.
 */
#include "outfile.h"
#include "output.h"

#include "command_line.h"

#include "engine/error.h"
#include "printing/pdffile.h"

#include <QFile>
#include <cerrno>
#include <cstdio>

namespace admin {
namespace {

// Only the bare "-" counts, so "./-" still names a file.
bool isStandardOutput(const QString& path) { return path == QLatin1String("-"); }

}  // namespace

engine::Existing existingOf(const Args& args) {
    return args.flag("--force") ? engine::Existing::Replace : engine::Existing::Refuse;
}

void checkOutput(const Args& args, const QString& path, bool text) {
    // An empty path passes unchecked, so a command that needs a file has to test for that itself.
    if (path.isEmpty())
        return;
    if (isStandardOutput(path)) {
        if (!text)
            args.refuse(QStringLiteral("a PDF is written to a file, not to standard output ('-')"));
        return;
    }
    engine::checkOutputPlace(path, existingOf(args));
}

void writeCsv(const Args& args, const QString& path, const std::function<void(engine::CsvWriter&)>& fill) {
    if (!isStandardOutput(path)) {
        engine::writeCsvFile(path, existingOf(args), fill);
        return;
    }
    std::fflush(stdout);
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        throw engine::Error(QStringLiteral("無法寫入標準輸出：%1").arg(out.errorString()));
    // A reader that closed the pipe early (`--csv - | head`) has what it wanted: no error.
    try {
        engine::CsvWriter csv(out);
        fill(csv);
    } catch (const engine::Error&) {
        if (readerClosedOutput())
            return;
        throw engine::Error(QStringLiteral("無法寫入標準輸出：%1").arg(out.errorString()));
    }
    // Rows can still sit in the QFile's buffer after `fill` returns, so a full disk may show only
    // at this flush.
    if (!out.flush() && !readerClosedOutput())
        throw engine::Error(QStringLiteral("無法寫入標準輸出：%1").arg(out.errorString()));
}

void writeCsv(const Args& args, const QString& path, const QList<QStringList>& rows) {
    writeCsv(args, path, [&rows](engine::CsvWriter& out) {
        for (const QStringList& row : rows)
            out.writeRow(row);
    });
}

int writePdf(const Args& args, const QString& path, const QString& title, const std::function<void(printing::Sheet&)>& draw) {
    checkOutput(args, path, false);
    return printing::writePdf(path, existingOf(args), title, draw);
}

}  // namespace admin
