#pragma once
// A PDF file written whole or not at all: the pages are streamed into a temporary file beside
// its place (readable by its owner only, since papers carry names and addresses) and renamed
// into place once complete. A failure on the way (an error while drawing, a full disk) leaves
// any earlier file of that name exactly as it was and no temporary file behind.

#include <QString>
#include <functional>

namespace printing {

class Sheet;

enum class Existing { Refuse, Replace };

// Draws the papers through `draw` into the PDF at `path` (A4, the Ming face embedded) and
// returns the number of pages. An existing file is refused unless `existing` is Replace.
// Failures are an engine::Error naming the file; an error thrown by `draw` goes on to the
// caller after the temporary file is removed.
int writePdf(const QString& path, Existing existing, const QString& title, const std::function<void(Sheet&)>& draw);

}  // namespace printing
