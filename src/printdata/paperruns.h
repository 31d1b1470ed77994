#pragma once
// A run of papers ready to draw: what the command line, the print preview and a saved PDF all
// draw, read from storage as it is drawn. Making a run checks first that there is something to
// print, so a window can say so before it opens a preview and no empty file is ever written.

#include "billing/month.h"
#include "printing/documents.h"

#include <QDate>
#include <QString>
#include <functional>

namespace engine { class Database; }
namespace printing { class Sheet; }

namespace printdata {

struct PaperRun {
    QString title;  // the PDF's title, such as 繳費通知單 115年1月
    QString noun;   // what one paper is called in a report: bills, receipt, notices
    // Draws every paper from the next half page on; returns how many were drawn.
    std::function<int(printing::Sheet&)> draw;
};

// The bills of a month, or of one unit (its key) that month. An engine::Error when there are none.
PaperRun billsRun(engine::Database& db, billing::Month month, const QString& unitKey = QString());
// The receipt of a bill. An engine::Error when there is no such bill or nothing was received on it.
// With a payment (1, 2, ...), the receipt of that payment alone.
PaperRun receiptRun(engine::Database& db, qint64 serial, int payment = 0);
// An arrears notice for each unit in arrears as of a day. An engine::Error when no unit is.
PaperRun arrearsRun(engine::Database& db, const QDate& asOf);

}  // namespace printdata
