/*
 * Turns a typed period or a day into book figures and wraps them as runs for later drawing.
 * Figures and the community's name are read while the run is made and captured by value, so a draw
 * function holds no reference to the database or to the caller's statement.
 */
#include "printdata/booksruns.h"

#include "printdata/headings.h"

#include "books/cashreport.h"
#include "books/common.h"
#include "engine/error.h"
#include "printing/statementpaper.h"

#include <QRegularExpression>

namespace printdata {

books::Statement statementOf(engine::Database& db, const QString& period) {
    const QString p = period.trimmed();
    if (const auto month = billing::parseMonth(p))
        return books::monthStatement(db, *month);
    static const QRegularExpression year(QStringLiteral("^[0-9]{1,3}$"));
    // The month form is tried first. The pattern limits a year to three digits, so toInt cannot
    // overflow; "000" matches it but fails the test above 0 and ends in the error.
    if (year.match(p).hasMatch() && p.toInt() > 0)
        return books::yearStatement(db, p.toInt());
    throw engine::Error(QStringLiteral("期間請寫月份（115/01）或年度（115）"));
}

PaperRun statementRun(engine::Database& db, const books::Statement& statement) {
    const QString community = Headings(db).community();
    return {statement.title, QStringLiteral("statement"), [statement, community](printing::Sheet& sheet) {
                printing::drawStatement(sheet, statement, community);
                return 1;
            }};
}

PaperRun cashReportRun(engine::Database& db, const QDate& day) {
    const books::CashReport report = books::cashReport(db, day);
    if (report.payments.empty())
        throw engine::Error(QStringLiteral("%1 沒有收款").arg(books::dayKey(day)));
    const QString community = Headings(db).community();
    return {QStringLiteral("收款日報 %1").arg(books::dayKey(day)), QStringLiteral("cash report"),
            [report, community](printing::Sheet& sheet) {
                printing::drawCashReport(sheet, report, community);
                return 1;
            }};
}

}  // namespace printdata
