#pragma once
// CSV text that spreadsheet programs (Excel, LibreOffice) open with the Chinese intact:
// UTF-8 with a byte-order mark first, every field in double quotes (a quote inside a field is
// doubled), fields separated by commas and lines ending in CR LF. A line break inside a field
// stays inside its quotes. A text a spreadsheet would run as a formula (it starts with = + - @,
// a tab or a carriage return, and is not a plain number) is written with an apostrophe in front.
// A file is created readable by its owner only.

#include "engine/outputfile.h"

#include <QStringList>
#include <functional>

class QIODevice;

namespace engine {

class CsvWriter {
public:
    // Starts the text on an open device: writes the byte-order mark.
    explicit CsvWriter(QIODevice& out);
    // One line of fields. A failed write is an engine::Error.
    void writeRow(const QStringList& fields);

private:
    QIODevice& out_;
};

// Writes a CSV file whose rows `fill` writes, by the rule of every file the program writes
// (engine/outputfile.h): whole or not at all, 600, an existing file or a link refused unless
// replaced, never written through a link. Failures are an engine::Error naming the file.
void writeCsvFile(const QString& path, Existing existing, const std::function<void(CsvWriter&)>& fill);
// The same, replacing an existing file (a save dialog has asked).
void writeCsvFile(const QString& path, const std::function<void(CsvWriter&)>& fill);

}  // namespace engine
