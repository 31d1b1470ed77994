/*
 * Paints the icons for record actions, row marks, the ellipsis and the date button with QPainter
 * at run time, so no image files are loaded. The public functions look in a static cache first; on
 * a miss a drawing lambda goes to paint(), which runs it on a 16-unit canvas and adds a faded
 * version for the disabled state. The caches have no locking and the pictures are pixmaps, so
 * calls belong on the GUI thread once the application object exists.
 */
#include "ui/pictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace ui {
namespace {

const QColor kNavy(0, 0, 128);
const QColor kGreen(0, 128, 0);
const QColor kRed(192, 0, 0);

// Draws on a unit square scaled to the picture: coordinates below run from 0 to 16.
template <typename Draw>
QIcon paint(int size, Draw draw) {
    QPixmap pm(size, size);
    // A new pixmap has undefined contents, so it is cleared before shapes are blended onto it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // With size 24 the scale is 1.5, so a shape centred on (8, 8) is centred on pixel position
    // (12, 12).
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    // Painting must be finished before the second painter below reads this pixmap.
    p.end();
    // Disabled: the same picture, faint, so an unusable button reads as such at a glance.
    QPixmap faint(size, size);
    faint.fill(Qt::transparent);
    QPainter f(&faint);
    f.setOpacity(0.3);
    f.drawPixmap(0, 0, pm);
    f.end();
    QIcon icon(pm);
    icon.addPixmap(faint, QIcon::Disabled);
    return icon;
}

void triangle(QPainter& p, qreal tipX, qreal baseX) {
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    p.drawPolygon(QPolygonF{QPointF(tipX, 8), QPointF(baseX, 3), QPointF(baseX, 13)});
}

void bar(QPainter& p, qreal x) {
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    p.drawRect(QRectF(x, 3, 2, 10));
}

QIcon drawRecordPicture(RecordAction action, int size) {
    switch (action) {
    case RecordAction::New:
        return paint(size, [](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(kGreen);
            p.drawRect(QRectF(6.5, 2, 3, 12));
            p.drawRect(QRectF(2, 6.5, 12, 3));
        });
    case RecordAction::Edit:
        return paint(size, [](QPainter& p) {
            // A pencil lying from bottom left to top right.
            p.translate(8, 8);
            // A negative angle turns anticlockwise, so the local x axis now runs up to the right:
            // the pencil's point at x = -7.5 ends near (2.7, 13.3).
            p.rotate(-45);
            p.setPen(QPen(QColor(90, 60, 0), 0.8));
            p.setBrush(QColor(240, 200, 40));
            p.drawRect(QRectF(-4, -1.8, 9, 3.6));
            p.setBrush(QColor(230, 120, 120));
            p.drawRect(QRectF(5, -1.8, 2, 3.6));
            p.setBrush(QColor(240, 220, 170));
            p.drawPolygon(QPolygonF{QPointF(-4, -1.8), QPointF(-7.5, 0), QPointF(-4, 1.8)});
            p.setBrush(Qt::black);
            p.drawPolygon(QPolygonF{QPointF(-6.3, -0.6), QPointF(-7.5, 0), QPointF(-6.3, 0.6)});
        });
    case RecordAction::Delete:
        return paint(size, [](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(kRed);
            p.drawRect(QRectF(2, 6.5, 12, 3));
        });
    case RecordAction::Post:
        return paint(size, [](QPainter& p) {
            p.setPen(QPen(kGreen, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF{QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)});
        });
    case RecordAction::Cancel:
        return paint(size, [](QPainter& p) {
            p.setPen(QPen(kRed, 2.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
            p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        });
    case RecordAction::First:
        // The bar covers 3 to 5 and the tip starts at 5.5, a gap of half a unit; Last mirrors this
        // about x = 8.
        return paint(size, [](QPainter& p) { bar(p, 3); triangle(p, 5.5, 12.5); });
    case RecordAction::Prior:
        return paint(size, [](QPainter& p) { triangle(p, 4.5, 11.5); });
    case RecordAction::Next:
        return paint(size, [](QPainter& p) { triangle(p, 11.5, 4.5); });
    case RecordAction::Last:
        return paint(size, [](QPainter& p) { triangle(p, 10.5, 3.5); bar(p, 11); });
    case RecordAction::Close:
        return paint(size, [](QPainter& p) {
            // An open door with an arrow leaving through it.
            p.setPen(QPen(QColor(90, 60, 20), 0.9));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(5, 1.5, 8, 13));
            p.setBrush(QColor(160, 110, 50));
            p.drawPolygon(QPolygonF{QPointF(5, 1.5), QPointF(9.5, 3.2), QPointF(9.5, 15.5), QPointF(5, 14.5)});
            p.setPen(QPen(kRed, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // Drawn after the door leaf so that the arrow lies on top of it; the head at x = 1 is
            // outside the door frame.
            p.drawLine(QPointF(1, 8), QPointF(7.5, 8));
            p.drawPolyline(QPolygonF{QPointF(3.3, 5.7), QPointF(1, 8), QPointF(3.3, 10.3)});
        });
    }
    // Reached only for a value without a case above; drawnOnce keeps this null icon like a drawn
    // one.
    return {};
}

// Every picture is drawn once per size and shared (the program is one UI thread): a window
// with three toolbars does not paint the same buttons three times.
template <typename Key, typename Draw>
QIcon drawnOnce(const Key& key, Draw draw) {
    // Each combination of key and lambda type has its own table, so record and date pictures
    // cannot mix. The key must hold everything the drawing depends on, or one picture would be
    // returned for another.
    static QHash<Key, QIcon> drawn;
    auto it = drawn.constFind(key);
    if (it == drawn.constEnd())
        it = drawn.insert(key, draw());
    return *it;
}

QIcon drawRowMark(RowMark mark) {
    return paint(16, [mark](QPainter& p) {
        p.setPen(QPen(Qt::black, 1.2));
        p.setBrush(Qt::black);
        switch (mark) {
        case RowMark::Current:
            // Without a pen the filled shape keeps its exact size; an outline would widen it.
            p.setPen(Qt::NoPen);
            p.drawPolygon(QPolygonF{QPointF(5, 3), QPointF(11, 8), QPointF(5, 13)});
            break;
        case RowMark::Editing:
            p.drawLine(QPointF(8, 3), QPointF(8, 13));
            p.drawLine(QPointF(6, 3), QPointF(10, 3));
            p.drawLine(QPointF(6, 13), QPointF(10, 13));
            break;
        case RowMark::New:
            p.setPen(QPen(Qt::black, 1.4));
            p.drawLine(QPointF(8, 3.5), QPointF(8, 12.5));
            p.drawLine(QPointF(4, 5.5), QPointF(12, 10.5));
            p.drawLine(QPointF(12, 5.5), QPointF(4, 10.5));
            break;
        }
    });
}

}  // namespace

QIcon recordPicture(RecordAction action, int size) {
    return drawnOnce(qMakePair(int(action), size), [&] { return drawRecordPicture(action, size); });
}

QIcon rowMarkPicture(RowMark mark) {
    // A null icon means not drawn yet. The mark's number is the index and must stay within 0 to 2,
    // so an additional mark needs a larger array as well as a case in drawRowMark.
    static QIcon cache[3];
    QIcon& icon = cache[int(mark)];
    if (icon.isNull())
        icon = drawRowMark(mark);
    return icon;
}

QIcon ellipsisPicture() {
    // At 12 pixels the scale is 0.75, so the dots at x = 3, 8 and 13 land at 2.25, 6 and 9.75.
    static const QIcon icon = paint(12, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (qreal x : {3.0, 8.0, 13.0})
            p.drawEllipse(QPointF(x, 11), 1.3, 1.3);
    });
    return icon;
}

QIcon datePicture(int size) {
    return drawnOnce(size, [size] { return paint(size, [](QPainter& p) {
        p.setPen(QPen(kNavy, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 3.5, 11, 10));
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        // Painted over the top of the page and its outline, so it has to follow the page.
        p.drawRect(QRectF(2.5, 3.5, 11, 3));
        p.setBrush(kNavy);
        // The last square (row 1, column 2) spans x 9.9 to 11.5 and y 10.5 to 12, inside the page
        // edges at 13.5.
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawRect(QRectF(4.5 + col * 2.7, 8 + row * 2.5, 1.6, 1.5));
    }); });
}

}  // namespace ui
