#pragma once
// dalou-admin print: bills, a receipt or arrears notices as a PDF file, with no screen.

#include <QStringList>

namespace admin {

extern const char kPrintHelp[];

// Whether the command line asks for printing: the program then starts Qt's GUI part on the
// offscreen platform, which draws fonts without any display.
bool isPrintCommand(int argc, char** argv);
void preparePrintPlatform();

// print bills MONTH [--unit NUMBER] | receipt SERIAL | arrears [--as-of DAY|MONTH], each with
// --pdf FILE [--force] [ALIAS]. Returns the exit code (2 for a wrong command line).
int printCommand(const QStringList& args);

}  // namespace admin
