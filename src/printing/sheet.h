#pragma once
// Paper, half an A4 page at a time: every paper (bill, receipt, notice) takes one or more
// halves, two to a page with a dashed cut line between them. Pages are finished as they fill
// (QPagedPaintDevice::newPage), so a long run never holds more than the page being drawn.
//
// Positions are in millimetres from the top left of the current half; the sheet turns them
// into the device's pixels, so one layout serves a PDF writer, a printer and a preview alike.
// Texts are drawn in the Ming face of the windows (新細明體 through the program's font
// substitution), which a PDF then embeds.

#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

namespace printing {

class Sheet {
public:
    // Starts painting on the device (A4 portrait is set on a device that allows it). An
    // engine::Error when the device cannot be painted on.
    explicit Sheet(QPagedPaintDevice& device);
    ~Sheet();
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    // Moves to the next half page: the lower half of this page, or the upper half of a new one.
    void nextHalf();
    // Takes a whole new page (no cut line; positions run down to pageHeight()), for a paper
    // that fills a page on its own. The next half after it starts a new page.
    void nextPage();
    double pageHeight() const { return 2 * halfHeightMm_; }
    // Width and height of a half page, in millimetres.
    double halfWidth() const { return widthMm_; }
    double halfHeight() const { return halfHeightMm_; }
    // Halves and pages begun so far.
    int halves() const { return halves_; }
    int pages() const { return (halves_ + 1) / 2; }

    // Draws the text in the box on one line, at `points` or smaller until it fits its width;
    // below a legible size it breaks the text over the lines the box's height holds instead.
    // What does not fit even so is listed in overflow().
    void text(const QRectF& boxMm, const QString& text, double points, Qt::Alignment align = Qt::AlignLeft,
              bool bold = false);
    void line(double x1, double y1, double x2, double y2, double widthMm = 0.2, Qt::PenStyle style = Qt::SolidLine);
    // A rectangle filled with the colour, outlined in black.
    void box(const QRectF& boxMm, const QColor& fill, double outlineMm = 0.15);
    // Fills the box black, edges exact (the bars of a barcode).
    void fill(const QRectF& boxMm);
    // Width in millimetres that the text takes at the size.
    double widthOf(const QString& text, double points, bool bold = false) const;

    // Ends painting; an engine::Error when the device reports a failure.
    void finish();

    // Texts that did not fit their box even at the smallest size (empty in a tidy layout).
    const QStringList& overflow() const { return overflow_; }
    // The smallest size text() shrinks a line to, and the smallest it breaks lines at.
    static constexpr double kMinSingleLinePoints = 6.5;
    static constexpr double kMinPoints = 5.0;

private:
    QFont font(double points, bool bold) const;
    double px(double mm) const { return mm * pxPerMm_; }
    void cutLine();

    QPagedPaintDevice& device_;
    QPainter painter_;
    double pxPerMm_ = 1;
    double pxPerPoint_ = 1;
    double widthMm_ = 0, halfHeightMm_ = 0;
    int halves_ = 0;
    bool finished_ = false;
    QStringList overflow_;
};

}  // namespace printing
