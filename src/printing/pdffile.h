#pragma once
// A PDF file written by the rule of every file the program writes (engine/outputfile.h): the
// pages are streamed into a temporary file beside its place (600, since papers carry names and
// addresses) and renamed into place once complete. A failure on the way (an error while
// drawing, a full disk) leaves any earlier file of that name exactly as it was and no temporary
// file behind; a full disk is reported as such, whichever page did not fit.

#include "engine/outputfile.h"

#include <QString>
#include <functional>

namespace printing {

class Sheet;

using Existing = engine::Existing;

// Draws the papers through `draw` into the PDF at `path` (A4, the Ming face embedded) and
// returns the number of pages. An existing file is refused unless `existing` is Replace.
// Failures are an engine::Error naming the file; an error thrown by `draw` goes on to the
// caller after the temporary file is removed.
int writePdf(const QString& path, Existing existing, const QString& title, const std::function<void(Sheet&)>& draw);

}  // namespace printing
