#pragma once
// Code 39 barcodes, encoded by libzint and drawn as filled rectangles: vector bars stay sharp in
// a PDF at any resolution and on any printer. The start and stop characters are added by the
// library; no check character of its own (the stores' barcodes carry theirs in the text).

#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace printing {

struct Bars {
    std::vector<QRectF> bars;  // x and width in modules, y and height as fractions of the height
    double modules = 0;        // the symbol's whole width, in modules
};

// The bars of the text; nothing (and `why` the library's reason) for a text Code 39 cannot hold.
std::optional<Bars> code39(const QString& text, QString* why = nullptr);

}  // namespace printing
