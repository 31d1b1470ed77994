#pragma once
// The books' papers as runs for the print preview and a saved PDF: the statement of a month or
// a year on one page, and a day's cash report.

#include "printdata/paperruns.h"

#include "books/statement.h"

#include <QDate>

namespace printdata {

// The statement for the period: a month (115/01) or a year (115). An engine::Error for a text
// that is neither.
books::Statement statementOf(engine::Database& db, const QString& period);
PaperRun statementRun(engine::Database& db, const books::Statement& statement);
// The day's payments by method and collector. An engine::Error when the day has none.
PaperRun cashReportRun(engine::Database& db, const QDate& day);

}  // namespace printdata
