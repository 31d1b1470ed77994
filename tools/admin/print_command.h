#pragma once
// dalou-admin print: bills, a receipt or arrears notices as a PDF file, with no screen.

namespace admin { class Args; }

namespace admin {

extern const char kPrintHelp[];

// print bills MONTH [--unit NUMBER] | receipt SERIAL | arrears [--as-of MONTH], each with
// --pdf FILE [--force] [ALIAS]. Returns the exit code.
int printCommand(const Args& args);

}  // namespace admin
