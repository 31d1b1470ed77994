// dalou-admin statement, cash-report and handover: the books' papers and the hand-over pack.

#include "books_command.h"

#include "maintenance.h"

#include "billing/month.h"
#include "billing/monthbills.h"
#include "books/cashreport.h"
#include "books/common.h"
#include "books/handover.h"
#include "books/statement.h"
#include "data/tables.h"
#include "engine/aliases.h"
#include "engine/csv.h"
#include "engine/database.h"
#include "engine/error.h"
#include "printdata/headings.h"
#include "printing/pdffile.h"
#include "printing/sheet.h"
#include "printing/statementpaper.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace admin {

const char kStatementHelp[] =
    "Usage: dalou-admin statement MONTH|YEAR [--csv FILE] [--pdf FILE] [--force] [ALIAS]\n"
    "\n"
    "The statement of the committee's books for a ROC MONTH (115/01: 月收支表) or YEAR\n"
    "(115: 年度決算): each fund's opening balance, income by account (bills paid in the\n"
    "period, on the day they were paid) and other income, expenses by category, transfers\n"
    "between the funds and the closing balance; each place's balance; arrears and credit\n"
    "at the period's end; the reconciliation line, which must be 0. Printed on standard\n"
    "output, written as CSV with --csv, or as one A4 page for the notice board with --pdf\n"
    "(with a chart of the last twelve months). An existing FILE is refused unless --force.\n";

const char kCashReportHelp[] =
    "Usage: dalou-admin cash-report DAY [--csv FILE] [--pdf FILE] [--force] [ALIAS]\n"
    "\n"
    "收款日報: the payments of the ROC DAY by method and collector with their total, to be\n"
    "signed when the cash is handed over.\n";

const char kHandoverHelp[] =
    "Usage: dalou-admin handover --from MONTH --to MONTH DIR [ALIAS]\n"
    "       dalou-admin handover --verify DIR\n"
    "\n"
    "Writes the hand-over pack for the next committee into the new folder DIR: the\n"
    "statement of every month and of each year (CSV and PDF), the ledgers of every\n"
    "payment, expense, income, transfer and void (CSV), the voucher files, and SHA256SUMS\n"
    "with each file's SHA-256 (sha256sum -c reads it). --verify holds a pack against its\n"
    "list and names every file added, missing or changed (exit status 1 when any is).\n";

namespace {

std::unique_ptr<engine::Database> openAlias(const QString& alias) {
    return engine::Database::open(engine::AliasTable::load().resolve(alias), data::schema());
}

void refuseExisting(const QString& path, bool force) {
    if (!path.isEmpty() && !force && (QFileInfo::exists(path) || QFileInfo(path).isSymLink()))
        throw engine::Error(QStringLiteral("%1 already exists; give --force to replace it").arg(path));
}

void writeTable(const QString& path, const QList<QStringList>& table) {
    engine::writeCsvFile(path, [&](engine::CsvWriter& out) {
        for (const QStringList& l : table)
            out.writeRow(l);
    });
}

void statementPdf(engine::Database& db, const books::Statement& s, const QString& path, printing::Existing existing) {
    const QString community = printdata::Headings(db).community();
    printing::writePdf(path, existing, s.title, [&](printing::Sheet& sheet) { printing::drawStatement(sheet, s, community); });
}

}  // namespace

int statementCommand(const QStringList& args) {
    const BooksArgs a = readBooksArgs(args, {"--csv", "--pdf"}, {"--force"});
    if (!a.error.isEmpty())
        return commandLineError(a.error, kStatementHelp);
    if (a.operands.isEmpty() || a.operands.size() > 2)
        return commandLineError(QStringLiteral("statement: give a MONTH (115/01) or a YEAR (115)"), kStatementHelp);
    static const QRegularExpression yearForm(QStringLiteral("^[0-9]{1,3}$"));
    const QString period = a.operands[0];
    const auto month = billing::parseMonth(period);
    const bool year = !month && yearForm.match(period).hasMatch() && period.toInt() > 0;
    if (!month && !year)
        return commandLineError(QStringLiteral("'%1' is neither a month such as 115/01 nor a year such as 115").arg(period),
                                kStatementHelp);
    const bool force = a.options.contains(QStringLiteral("--force"));
    const QString csv = a.options.value(QStringLiteral("--csv")), pdf = a.options.value(QStringLiteral("--pdf"));
    refuseExisting(csv, force);
    refuseExisting(pdf, force);
    auto db = openAlias(a.operands.value(1, engine::kMainAlias));
    const books::Statement s = month ? books::monthStatement(*db, *month) : books::yearStatement(*db, period.toInt());
    const QList<QStringList> table = books::statementTable(s);
    if (!csv.isEmpty()) {
        writeTable(csv, table);
        report(QStringLiteral("Wrote %1 to %2").arg(s.title, csv));
    }
    if (!pdf.isEmpty()) {
        statementPdf(*db, s, pdf, force ? printing::Existing::Replace : printing::Existing::Refuse);
        report(QStringLiteral("Wrote %1 to %2").arg(s.title, pdf));
    }
    if (csv.isEmpty() && pdf.isEmpty())
        for (const QStringList& line : table)
            report(line.join(u'\t'));
    if (s.reconciliation != 0) {
        std::fputs(QStringLiteral("dalou-admin: 核對差額 %1 元不為 0\n").arg(billing::dollars(s.reconciliation)).toUtf8().constData(), stderr);
        return 1;
    }
    return 0;
}

int cashReportCommand(const QStringList& args) {
    const BooksArgs a = readBooksArgs(args, {"--csv", "--pdf"}, {"--force"});
    if (!a.error.isEmpty())
        return commandLineError(a.error, kCashReportHelp);
    if (a.operands.isEmpty() || a.operands.size() > 2)
        return commandLineError(QStringLiteral("cash-report: give a DAY such as 115/01/20"), kCashReportHelp);
    const auto day = billing::parseRocDate(a.operands[0]);
    if (!day)
        return commandLineError(QStringLiteral("'%1' is not a day such as 115/01/20").arg(a.operands[0]), kCashReportHelp);
    const bool force = a.options.contains(QStringLiteral("--force"));
    const QString csv = a.options.value(QStringLiteral("--csv")), pdf = a.options.value(QStringLiteral("--pdf"));
    refuseExisting(csv, force);
    refuseExisting(pdf, force);
    auto db = openAlias(a.operands.value(1, engine::kMainAlias));
    const books::CashReport r = books::cashReport(*db, *day);
    const QList<QStringList> table = books::cashReportTable(r);
    if (!csv.isEmpty())
        writeTable(csv, table);
    if (!pdf.isEmpty()) {
        const QString community = printdata::Headings(*db).community();
        printing::writePdf(pdf, force ? printing::Existing::Replace : printing::Existing::Refuse, QStringLiteral("收款日報"),
                           [&](printing::Sheet& sheet) { printing::drawCashReport(sheet, r, community); });
    }
    if (csv.isEmpty() && pdf.isEmpty())
        for (const QStringList& line : table)
            report(line.join(u'\t'));
    else
        report(QStringLiteral("收款日報 %1：%2 筆，合計 %3").arg(books::dayKey(*day)).arg(r.payments.size()).arg(billing::dollars(r.total)));
    return 0;
}

int handoverCommand(const QStringList& args) {
    const BooksArgs a = readBooksArgs(args, {"--from", "--to", "--verify"});
    if (!a.error.isEmpty())
        return commandLineError(a.error, kHandoverHelp);
    if (a.options.contains(QStringLiteral("--verify"))) {
        if (!a.operands.isEmpty() || a.options.size() > 1)
            return commandLineError(QStringLiteral("handover --verify DIR takes nothing else"), kHandoverHelp);
        const books::Verification v = books::verifyHandover(a.options.value(QStringLiteral("--verify")));
        for (const QString& f : v.added)
            report(QStringLiteral("多出的檔案：") + f);
        for (const QString& f : v.missing)
            report(QStringLiteral("遺失的檔案：") + f);
        for (const QString& f : v.changed)
            report(QStringLiteral("已更改的檔案：") + f);
        if (!v.clean())
            return 1;
        report(QStringLiteral("%1 個檔案皆與清單相符").arg(v.listed));
        return 0;
    }
    if (a.operands.isEmpty() || a.operands.size() > 2 || !a.options.contains(QStringLiteral("--from")) ||
        !a.options.contains(QStringLiteral("--to")))
        return commandLineError(QStringLiteral("handover: give --from MONTH --to MONTH and DIR"), kHandoverHelp);
    const auto from = billing::parseMonth(a.options.value(QStringLiteral("--from")));
    const auto to = billing::parseMonth(a.options.value(QStringLiteral("--to")));
    if (!from || !to)
        return commandLineError(QStringLiteral("--from and --to are months such as 115/01"), kHandoverHelp);
    auto db = openAlias(a.operands.value(1, engine::kMainAlias));
    const books::HandoverResult r = books::writeHandover(
        *db, *from, *to, a.operands[0], [&](const books::Statement& s, const QString& path) {
            statementPdf(*db, s, path, printing::Existing::Refuse);
        });
    report(QStringLiteral("Wrote %1 statements, %2 payments, %3 entries, %4 voucher files to %5 (%6 files listed in %7)")
               .arg(r.statements).arg(r.payments).arg(r.entries).arg(r.vouchers).arg(a.operands[0]).arg(r.files)
               .arg(books::kDigestList));
    return 0;
}

}  // namespace admin
