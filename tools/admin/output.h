#pragma once
// What dalou-admin writes for a person or a script to read: lines on standard output, and
// messages on standard error. Every command writes through these, so a failed write to
// standard output (a full disk behind a redirection, a closed pipe) is noticed once, at the end.

#include <QString>
#include <QStringList>
#include <initializer_list>

namespace admin {

// A line (or lines) on standard output.
void say(const QString& line);
void say(const QStringList& lines);
// "dalou-admin: MESSAGE" on standard error.
void warn(const QString& message);
// Text as it stands (already ending in a newline) on standard output.
void sayText(const QString& text);
// A table (the rows a command also writes as CSV) for a person: a line a row, its cells
// separated by tabs, and the whole numbers of the columns `numbers` with thousands separators
// (the CSV keeps plain numbers for the spreadsheet; headings and empty cells stay as they are).
void sayTable(const QList<QStringList>& table, std::initializer_list<int> numbers);
// A count as people read it, with thousands separators and the word in the right number:
// counted(1, "row", "rows") is "1 row", counted(12345, ...) "12,345 rows".
QString counted(qint64 n, const char* one, const char* many);
// Asks a yes/no question on the terminal; only "y", "Y" or "yes" is yes.
bool askYes(const QString& question);
// Whether everything written to standard output reached it. A reader that closed the pipe
// early (`dalou-admin arrears | head`) took what it wanted: that counts as written, and the
// rest of the output is quietly dropped.
bool standardOutputWritten();
// Whether standard output is a pipe whose reader has gone.
bool readerClosedOutput();

}  // namespace admin
