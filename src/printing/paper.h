#pragma once
// The shape every paper shares, on half a page: the community's name and the paper's title, a
// row of facts (month, serial, dates), the unit's heading, a table, and a footer under the
// table. A paper whose table does not fit one half goes on over the next halves, each with the
// same top and the table's titles ("續" after the title); the footer comes once, on the last.

#include "printing/documents.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace printing {

class Sheet;

struct Column {
    QString title;
    double width = 0;  // millimetres
    Qt::Alignment align = Qt::AlignLeft;
};

struct PaperShape {
    QString community;
    QString title;                // 繳費通知單, 收據, 催繳通知
    QStringList facts;            // up to three "label：value" texts on one row
    const UnitHeading* heading = nullptr;
    std::vector<Column> columns;  // widths add up to the width inside the margins
    std::vector<QStringList> rows;
    QStringList footer;           // "label：value" texts, three to a row
    QString note;                 // a sentence under the footer, across the whole width
    // A block at the foot of the last half, across the width inside the margins (a bill's
    // payment slip): its height in millimetres and what draws it in its box.
    double footHeight = 0;
    std::function<void(Sheet&, const QRectF&)> drawFoot;
};

// Draws the paper from the next half page on; returns the number of halves it took.
int drawPaper(Sheet& sheet, const PaperShape& paper);

// Table rows a half holds under the top and above the footer of that many rows (and a foot
// block of that height).
int rowsPerHalf(const Sheet& sheet, int footerRows, double footHeight = 0);

// The width inside the left and right margins of a half, in millimetres.
double innerWidth(const Sheet& sheet);

// "label：value".
QString labelled(const QString& label, const QString& value);

}  // namespace printing
