/*
 * Draws on an A4 device in millimetres, handing out the page in halves. Callers ask for a half or
 * a whole page first, which sets the painter's origin, and the drawing methods then convert their
 * coordinates with px(). halves_ drives the paging: an odd count means the upper half is in use,
 * an even one that the page is full. finish() ends the painting and reports a failure, which the
 * destructor does not.
 */
#include "printing/sheet.h"

#include "engine/error.h"
#include "gui/fonts.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPen>

namespace printing {

Sheet::Sheet(QPagedPaintDevice& device) : device_(device) {
    device_.setPageSize(QPageSize(QPageSize::A4));
    device_.setPageOrientation(QPageLayout::Portrait);
    if (!painter_.begin(&device_))
        throw engine::Error(QStringLiteral("無法開始列印（輸出裝置無法使用）"));
    // At 300 dots per inch a millimetre is 300 / 25.4 = 11.8 pixels and a point 300 / 72 = 4.17.
    pxPerMm_ = device_.logicalDpiX() / 25.4;
    pxPerPoint_ = device_.logicalDpiY() / 72.0;
    widthMm_ = device_.width() / pxPerMm_;
    halfHeightMm_ = device_.height() / pxPerMm_ / 2;
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::TextAntialiasing);
}

Sheet::~Sheet() {
    if (painter_.isActive())
        painter_.end();
}

void Sheet::nextHalf() {
    // Beginning the painter already opened the first page, so a new one is needed only before
    // halves 3, 5 and so on.
    if (halves_ > 0 && halves_ % 2 == 0) {
        if (!device_.newPage())
            throw engine::Error(QStringLiteral("無法開始新的一頁"));
    }
    ++halves_;
    // The lower half draws from the middle of the page, below the cut line.
    painter_.resetTransform();
    if (halves_ % 2 == 0) {
        // Drawn before the translation, as its y is measured from the top of the page.
        cutLine();
        painter_.translate(0, px(halfHeightMm_));
    }
}

void Sheet::nextPage() {
    if (halves_ > 0 && !device_.newPage())
        throw engine::Error(QStringLiteral("無法開始新的一頁"));
    // Rounds a half-used page up to a full one, then adds two: 0 becomes 2, 1 and 2 become 4, 3
    // becomes 6. The next nextHalf() therefore starts another page.
    halves_ = (halves_ + 1) / 2 * 2 + 2;  // both halves of the new page taken
    painter_.resetTransform();
}

void Sheet::box(const QRectF& boxMm, const QColor& fill, double outlineMm) {
    QPen pen(Qt::black);
    pen.setWidthF(px(outlineMm));
    painter_.setPen(pen);
    painter_.setBrush(fill);
    painter_.drawRect(QRectF(px(boxMm.x()), px(boxMm.y()), px(boxMm.width()), px(boxMm.height())));
    // The painter keeps its brush, so it is cleared to keep this fill out of later shapes.
    painter_.setBrush(Qt::NoBrush);
}

void Sheet::cutLine() {
    line(4, halfHeightMm_, widthMm_ - 4, halfHeightMm_, 0.2, Qt::DashLine);
}

QFont Sheet::font(double points, bool bold) const {
    // The device's pixels per point: a printer and a PDF writer at any resolution give the
    // same size on paper.
    QFont f = gui::mingFont(12, bold);
    // Pixel sizes are whole and must be above 0: 10 points at 300 dots per inch is 41.67, set as
    // 42.
    f.setPixelSize(qMax(1, qRound(points * pxPerPoint_)));
    return f;
}

double Sheet::widthOf(const QString& text, double points, bool bold) const {
    return QFontMetricsF(font(points, bold), &device_).horizontalAdvance(text) / pxPerMm_;
}

void Sheet::text(const QRectF& boxMm, const QString& text, double points, Qt::Alignment align, bool bold) {
    if (text.isEmpty())
        return;
    const QRectF box(px(boxMm.x()), px(boxMm.y()), px(boxMm.width()), px(boxMm.height()));
    painter_.setPen(Qt::black);
    int flags = int(align | Qt::AlignVCenter) | Qt::TextDontClip;
    // One line, made smaller as far as it stays easy to read.
    double size = points;
    // Shrinks by half a point at a time and stops exactly at the limit; a text asked for below the
    // limit keeps its size.
    while (size > kMinSingleLinePoints && widthOf(text, size, bold) > boxMm.width())
        size = qMax(kMinSingleLinePoints, size - 0.5);
    if (widthOf(text, size, bold) > boxMm.width()) {
        // Then broken over lines in the box's height (anywhere: Chinese has no spaces).
        for (double s = qMin(points, kMinSingleLinePoints); s >= kMinPoints; s -= 0.5) {
            const QFont f = font(s, bold);
            const QRectF need = QFontMetricsF(f, &device_).boundingRect(
                QRectF(0, 0, box.width(), 1e6), Qt::TextWrapAnywhere, text);
            if (need.width() <= box.width() && need.height() <= box.height()) {
                painter_.setFont(f);
                painter_.drawText(box, flags | Qt::TextWrapAnywhere, text);
                return;
            }
        }
        // No wrapped size fitted, so the text goes on one line at the smallest size. If even that
        // is too wide it is noted in overflow_ and still drawn, running past the box because of
        // TextDontClip.
        size = kMinPoints;
        if (widthOf(text, size, bold) > boxMm.width())
            overflow_ << text;
    }
    painter_.setFont(font(size, bold));
    painter_.drawText(box, flags | Qt::TextSingleLine, text);
}

void Sheet::line(double x1, double y1, double x2, double y2, double widthMm, Qt::PenStyle style) {
    QPen pen(Qt::black);
    pen.setWidthF(px(widthMm));
    pen.setStyle(style);
    painter_.setPen(pen);
    painter_.drawLine(QPointF(px(x1), px(y1)), QPointF(px(x2), px(y2)));
}

void Sheet::fill(const QRectF& boxMm) {
    // Without smoothing, so a bar's edges stay where the barcode puts them.
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.fillRect(QRectF(px(boxMm.x()), px(boxMm.y()), px(boxMm.width()), px(boxMm.height())), Qt::black);
    painter_.restore();
}

void Sheet::finish() {
    if (finished_)
        return;
    // Set before ending, so a second call does nothing even if the first one threw.
    finished_ = true;
    if (!painter_.end())
        throw engine::Error(QStringLiteral("無法完成列印"));
}

}  // namespace printing
