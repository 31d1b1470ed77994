#pragma once
// The files a dalou-admin command writes (CSV, PDF) follow the program's one rule
// (engine/outputfile.h): whole or not at all, 600, never through a symbolic link, an existing
// file or link refused unless --force is given, the folder never made. "-" is standard output
// for every text a command writes (a CSV); a PDF always goes to a file.

#include "engine/csv.h"
#include "engine/outputfile.h"

#include <QString>
#include <functional>

namespace printing { class Sheet; }

namespace admin {

class Args;

// Replace with --force, else Refuse.
engine::Existing existingOf(const Args& args);
// Refuses, before any work, a place the file may not go (exit 1); `-` passes for text and is
// a usage error for a PDF.
void checkOutput(const Args& args, const QString& path, bool text = true);
// Writes the CSV rows `fill` writes to `path`, or to standard output for "-".
void writeCsv(const Args& args, const QString& path, const std::function<void(engine::CsvWriter&)>& fill);
// The rows of a table as CSV.
void writeCsv(const Args& args, const QString& path, const QList<QStringList>& rows);
// Writes the papers `draw` draws to the PDF `path`; returns its pages.
int writePdf(const Args& args, const QString& path, const QString& title, const std::function<void(printing::Sheet&)>& draw);

}  // namespace admin
