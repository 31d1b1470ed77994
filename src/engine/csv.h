#pragma once
// CSV text that spreadsheet programs (Excel, LibreOffice) open with the Chinese intact:
// UTF-8 with a byte-order mark first, every field in double quotes (a quote inside a field is
// doubled), fields separated by commas and lines ending in CR LF. A line break inside a field
// stays inside its quotes. A text a spreadsheet would run as a formula (it starts with = + - @,
// a tab or a carriage return, and is not a plain number) is written with an apostrophe in front.
// A file is created readable by its owner only.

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

// Writes a CSV file whose rows `fill` writes. The file appears whole or not at all: it is
// written beside its place and renamed at the end, so a failure (an error thrown by `fill`, a
// full disk, a folder that cannot be written) leaves an earlier file of that name untouched.
// Failures are an engine::Error naming the file.
void writeCsvFile(const QString& path, const std::function<void(CsvWriter&)>& fill);

}  // namespace engine
