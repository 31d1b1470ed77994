/*
 * Lays out one paper as fixed bands on half pages, in millimetres from the half's top left.
 * drawPaper works out how many table rows fit, then repeats the top and the table titles on each
 * half until the rows run out. The top's offsets and kTableTop have to agree, since the table
 * starts at kTableTop whatever the top contains. The footer follows the last row, while the foot
 * block is anchored to the bottom margin.
 */
#include "printing/paper.h"

#include "printing/sheet.h"

#include <algorithm>

namespace printing {
namespace {

constexpr double kMargin = 12;      // left and right, inside a half
constexpr double kTop = 5;
constexpr double kBottom = 5;
constexpr double kRow = 5.5;        // height of a table or footer row
// The last heading row ends at kTop + 16 + 5.5 + 1 + 11 = kTop + 33.5, so 34 leaves half a
// millimetre before the table; a taller top needs a larger value here.
constexpr double kTableTop = kTop + 34;  // below the title, the facts and the heading (two rows)
constexpr double kTextPoints = 10;
constexpr double kTablePoints = 9.5;

// Texts spread over a row in equal boxes, `perRow` to a row.
double spread(Sheet& s, double y, const QStringList& texts, int perRow) {
    const double width = innerWidth(s) / perRow;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Moves down before the first text of each further row: with seven texts, three to a row,
        // at i = 3 and i = 6.
        if (i > 0 && i % perRow == 0)
            y += kRow;
        s.text(QRectF(kMargin + width * double(i % perRow), y, width - 2, kRow), texts[i], kTextPoints);
    }
    // The y just below the last row, where the caller puts what follows; no texts take no height.
    return texts.isEmpty() ? y : y + kRow;
}

void top(Sheet& s, const PaperShape& p, bool continued) {
    const double w = innerWidth(s);
    s.text(QRectF(kMargin, kTop, w, 8), p.community, 14, Qt::AlignHCenter, true);
    s.text(QRectF(kMargin, kTop + 8, w, 7), continued ? p.title + QStringLiteral("（續）") : p.title, 13,
           Qt::AlignHCenter, true);
    spread(s, kTop + 16, p.facts, 3);
    if (p.heading) {
        const UnitHeading& h = *p.heading;
        const double first = w / 3;
        const double y = kTop + 16 + kRow + 1;
        s.text(QRectF(kMargin, y, first - 2, kRow), labelled(QStringLiteral("戶號"), h.unitNumber), kTextPoints);
        s.text(QRectF(kMargin + first, y, first - 2, kRow), labelled(QStringLiteral("棟別"), h.building), kTextPoints);
        // A label with an empty value is still a text that gets drawn, so the tenant's label has
        // to be left out here.
        if (!h.tenant.isEmpty())
            s.text(QRectF(kMargin + 2 * first, y, first, kRow), labelled(QStringLiteral("承租人"), h.tenant), kTextPoints);
        s.text(QRectF(kMargin, y + kRow, first - 2, kRow), labelled(QStringLiteral("所有權人"), h.owner), kTextPoints);
        s.text(QRectF(kMargin + first, y + kRow, w - first, kRow), labelled(QStringLiteral("地址"), h.address),
               kTextPoints);
    }
}

// One table row: cells in their columns; the titles row is drawn bold and ruled above and below.
void tableRow(Sheet& s, double y, const std::vector<Column>& columns, const QStringList& cells, bool titles) {
    double x = kMargin;
    for (size_t c = 0; c < columns.size(); ++c) {
        const Column& col = columns[c];
        // A title stands where its cells do: over the left of a text, the right of an amount.
        const Qt::Alignment align = col.align;
        s.text(QRectF(x + 1, y, col.width - 2, kRow), cells.value(qsizetype(c)), kTablePoints, align, titles);
        x += col.width;
    }
    if (titles) {
        s.line(kMargin, y, kMargin + innerWidth(s), y);
        s.line(kMargin, y + kRow, kMargin + innerWidth(s), y + kRow);
    }
}

}  // namespace

double innerWidth(const Sheet& sheet) { return sheet.halfWidth() - 2 * kMargin; }

QString labelled(const QString& label, const QString& value) { return label + u'：' + value; }

int rowsPerHalf(const Sheet& sheet, int footerRows, double footHeight) {
    // With a half 140 high, two footer rows and no foot, 140 - 5 - 39 - 5.5 - 11 - 1 = 78.5, which
    // holds 14 rows. At least 1 is returned, because drawPaper's loop would never advance with 0.
    const double room = sheet.halfHeight() - kBottom - kTableTop - kRow /* titles */ - footerRows * kRow - 1 - footHeight;
    return std::max(1, int(room / kRow));
}

int drawPaper(Sheet& s, const PaperShape& p) {
    // Footer texts rounded up to rows of three (six take 2, seven take 3), plus one for the note.
    const int footerRows = int((p.footer.size() + 2) / 3) + (p.note.isEmpty() ? 0 : 1);
    const int perHalf = rowsPerHalf(s, footerRows, p.footHeight);
    QStringList titles;
    for (const Column& c : p.columns)
        titles << c.title;
    size_t next = 0;
    int halves = 0;
    // Runs at least once, so a paper without rows still gets its top, titles and footer.
    do {
        s.nextHalf();
        top(s, p, halves > 0);
        ++halves;
        double y = kTableTop;
        tableRow(s, y, p.columns, titles, true);
        y += kRow;
        for (int r = 0; r < perHalf && next < p.rows.size(); ++r, ++next, y += kRow)
            tableRow(s, y, p.columns, p.rows[next], false);
        if (next >= p.rows.size()) {
            s.line(kMargin, y, kMargin + innerWidth(s), y);
            const double below = spread(s, y + 1, p.footer, 3);
            s.text(QRectF(kMargin, below, innerWidth(s), kRow), p.note, kTextPoints);
            if (p.drawFoot && p.footHeight > 0)
                p.drawFoot(s, QRectF(kMargin, s.halfHeight() - kBottom - p.footHeight, innerWidth(s), p.footHeight));
        }
    } while (next < p.rows.size());
    return halves;
}

}  // namespace printing
