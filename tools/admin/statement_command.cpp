// dalou-admin statement, cash-report and handover: the books' papers and the hand-over pack.

#include "books_command.h"

#include "command_line.h"
#include "open_database.h"
#include "outfile.h"
#include "output.h"

#include "billing/month.h"
#include "billing/monthbills.h"
#include "books/cashreport.h"
#include "books/common.h"
#include "books/handover.h"
#include "books/statement.h"
#include "engine/csv.h"
#include "engine/database.h"
#include "engine/error.h"
#include "billing/heading.h"
#include "printing/pdffile.h"
#include "printing/sheet.h"
#include "printing/statementpaper.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace admin {

const char kStatementHelp[] =
    "The statement of the committee's books for a ROC MONTH (115/01: 月收支表) or YEAR\n"
    "(115: 年度決算): each fund's opening balance, income by account (bills paid in the\n"
    "period, on the day they were paid) and other income, expenses by category, transfers\n"
    "between the funds and the closing balance; each place's balance; arrears and credit\n"
    "at the period's end; the reconciliation line, which must be 0. Printed on standard\n"
    "output, written as CSV with --csv, or as one A4 page for the notice board with --pdf\n"
    "(with a chart of the last twelve months). An existing FILE is refused unless --force.\n";

const char kCashReportHelp[] =
    "收款日報: the payments of the ROC DAY by method and collector with their total, to be\n"
    "signed when the cash is handed over.\n";

const char kHandoverHelp[] =
    "Writes the hand-over pack for the next committee into the new folder DIR: the\n"
    "statement of every month and of each year (CSV and PDF), the ledgers of every\n"
    "payment, expense, income, transfer and void (CSV), the voucher files, and SHA256SUMS\n"
    "with each file's SHA-256 (sha256sum -c reads it). The pack appears whole or not at\n"
    "all, its files readable by their owner only; the folder DIR goes in must exist (it\n"
    "is never made: a missing one is most often a disk not mounted). --verify holds a\n"
    "pack against its list and names every file added, missing or changed (exit status\n"
    "1 when any is).\n";

namespace {

// Shared by the statement command and the hand-over pack. It takes the rule for an existing file
// as a parameter because the two differ: the command passes what its arguments say, the pack
// passes Refuse. The community name is read from the database on each call, so the connection must
// still be open when a page is drawn.
void statementPdf(engine::Database& db, const books::Statement& s, const QString& path, engine::Existing existing) {
    const QString community = billing::HeadingReader(db).community();
    printing::writePdf(path, existing, s.title, [&](printing::Sheet& sheet) { printing::drawStatement(sheet, s, community); });
}

}  // namespace

int statementCommand(const Args& args) {
    // One to three digits, so 115 can be a year while 1150 cannot. The form alone would let 0 or
    // 000 through; the test for a value above zero below turns those away.
    static const QRegularExpression yearForm(QStringLiteral("^[0-9]{1,3}$"));
    const QString period = args.operand(0);
    std::optional<calendar::Month> month;
    // parseMonth serves only as a test here, so that a text that is no month can still be tried as
    // a year. The value itself comes from monthOperand. A text that reads as a month is not
    // considered as a year.
    if (calendar::parseMonth(period, calendar::Range::Stored))
        month = args.monthOperand(0, "MONTH");
    const bool year = !month && yearForm.match(period).hasMatch() && period.toInt() > 0;
    if (!month && !year)
        args.refuse(QStringLiteral("'%1' is neither a month such as 115/01 nor a year such as 115").arg(period));
    // Kept apart from the form check so that a well-formed year beyond the latest one is told its
    // range, not that it is no year at all.
    if (year && period.toInt() > calendar::latestYear())
        args.refuse(QStringLiteral("YEAR: '%1': the year must be 1 to %2").arg(period).arg(calendar::latestYear()));
    const QString csv = args.value("--csv"), pdf = args.value("--pdf");
    // Both output names are checked before the database is opened and the statement worked out, so
    // a refused name costs no work.
    checkOutput(args, csv);
    checkOutput(args, pdf, false);
    auto db = openAlias(args.alias(1));
    // Exactly one of month and year holds by now, so an empty month means the period is a valid
    // year.
    const books::Statement s = month ? books::monthStatement(*db, *month) : books::yearStatement(*db, period.toInt());
    const QList<QStringList> table = books::statementTable(s);
    if (!csv.isEmpty()) {
        writeCsv(args, csv, table);
        // With - the CSV itself goes to standard output, and a confirmation line there would end
        // up inside the data.
        if (csv != QLatin1String("-"))
            say(QStringLiteral("Wrote %1 to %2").arg(s.title, csv));
    }
    // Not an alternative to --csv: with both options given, both files are written from the same
    // statement. The table goes to the terminal only when neither is given.
    if (!pdf.isEmpty()) {
        statementPdf(*db, s, pdf, existingOf(args));
        say(QStringLiteral("Wrote %1 to %2").arg(s.title, pdf));
    }
    if (csv.isEmpty() && pdf.isEmpty())
        sayTable(table, {3});  // 金額
    // Tested last, so the statement has already been written or printed when a difference turns
    // the exit status to 1. A script must not read that status as no output.
    if (s.reconciliation != 0) {
        warn(QStringLiteral("核對差額 %1 元不為 0").arg(billing::dollars(s.reconciliation)));
        return 1;
    }
    return 0;
}

// Works out the day's report once and hands it to each output asked for: CSV, PDF, or a table on
// the terminal when neither option is given. A file output is followed by a one-line summary with
// the count and the total.
int cashReportCommand(const Args& args) {
    const QDate day = args.dayOperand(0, "DAY");
    const QString csv = args.value("--csv"), pdf = args.value("--pdf");
    checkOutput(args, csv);
    checkOutput(args, pdf, false);
    auto db = openAlias(args.alias(1));
    const books::CashReport r = books::cashReport(*db, day);
    const QList<QStringList> table = books::cashReportTable(r);
    if (!csv.isEmpty())
        writeCsv(args, csv, table);
    if (!pdf.isEmpty()) {
        const QString community = billing::HeadingReader(*db).community();
        writePdf(args, pdf, QStringLiteral("收款日報"), [&](printing::Sheet& sheet) { printing::drawCashReport(sheet, r, community); });
    }
    if (csv.isEmpty() && pdf.isEmpty())
        sayTable(table, {2, 3});  // 筆數, 金額
    else {
        // billing::dollars formats the number of payments as well as the money, hence the cast of
        // the count to qint64.
        const QString summary = QStringLiteral("收款日報 %1：%2 筆，合計 %3")
                                    .arg(books::dayKey(day), billing::dollars(qint64(r.handOvers)), billing::dollars(r.total));
        if (csv == QLatin1String("-"))
            warn(summary);  // standard output holds the CSV alone
        else
            say(summary);
    }
    return 0;
}

int handoverCommand(const Args& args) {
    // Verification returns before openAlias, so a pack can be checked where its database is not at
    // hand. DIR is the value of --verify here, not an operand, which is why any operand is
    // refused.
    if (args.has("--verify")) {
        if (!args.operands().isEmpty() || args.has("--from") || args.has("--to"))
            args.refuse(QStringLiteral("--verify DIR takes nothing else"));
        const books::Verification v = books::verifyHandover(args.value("--verify"));
        // All three lists are printed before the verdict, so one run names every difference
        // instead of stopping at the first.
        for (const QString& f : v.added)
            say(QStringLiteral("多出的檔案：") + f);
        for (const QString& f : v.missing)
            say(QStringLiteral("遺失的檔案：") + f);
        for (const QString& f : v.changed)
            say(QStringLiteral("已更改的檔案：") + f);
        if (!v.clean())
            return 1;
        say(QStringLiteral("%1 個檔案皆與清單相符").arg(billing::dollars(v.listed)));
        return 0;
    }
    if (args.operands().isEmpty() || !args.has("--from") || !args.has("--to"))
        args.refuse(QStringLiteral("give --from MONTH --to MONTH and DIR"));
    // Both months are dereferenced below without a test, relying on the check above that --from
    // and --to were given.
    const std::optional<calendar::Month> from = args.month("--from"), to = args.month("--to");
    auto db = openAlias(args.alias(1));
    // writeHandover chooses the path of each statement's PDF and calls back to have it drawn. The
    // callback uses the open database by reference, so db must outlive the call.
    const books::HandoverResult r = books::writeHandover(
        *db, *from, *to, args.operand(0), [&](const books::Statement& s, const QString& path) {
            statementPdf(*db, s, path, printing::Existing::Refuse);
        });
    say(QStringLiteral("Wrote %1, %2, %3, %4 to %5 (%6 listed in %7)")
            .arg(counted(r.statements, "statement", "statements"), counted(r.payments, "payment", "payments"),
                 counted(r.entries, "entry", "entries"), counted(r.vouchers, "voucher file", "voucher files"),
                 args.operand(0), counted(r.files, "file", "files"), books::kDigestList));
    return 0;
}

}  // namespace admin
