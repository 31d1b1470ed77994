/*
 * Prints follow-up papers for unpaid bills to PDF, and lists open items with their interest as a
 * screen table or CSV. Each command first refuses options that don't fit together, then checks the
 * output file, and only then opens the database. The PDF commands build a run from the database
 * and pass it to one shared writer, which draws it and reports what was written. The demand paper
 * goes a step further: its demands are recorded in the database once the PDF is out.
 */
#include "demand_command.h"

#include "command_line.h"
#include "open_database.h"
#include "outfile.h"
#include "output.h"

#include "billing/credit.h"
#include "billing/followup.h"
#include "billing/month.h"
#include "billing/monthbills.h"
#include "calendar/money.h"
#include "engine/database.h"
#include "engine/error.h"
#include "gui/fonts.h"
#include "printdata/demandruns.h"
#include "printing/pdffile.h"

#include <QDate>

namespace admin {
namespace {

int writeRun(const Args& args, const printdata::PaperRun& run, const QString& pdf) {
    int papers = 0;
    // Two counts come out of one call: run.draw gives the number of papers through the captured
    // variable, and writePdf returns the number of pages. They differ when a paper runs over a
    // page, for example 3 demands on 4 pages.
    const int pages = writePdf(args, pdf, run.title, [&](printing::Sheet& s) { papers = run.draw(s); });
    const QString paper = args.operand(0);
    // Whatever is neither demand nor receipt is worded as a claim statement, so a new kind of
    // paper needs its own case here.
    const bool demand = paper == QLatin1String("demand"), receipt = paper == QLatin1String("receipt");
    say(QStringLiteral("Wrote %1 on %2 to %3")
            .arg(counted(papers, demand ? "demand" : receipt ? "receipt" : "claim statement",
                         demand ? "demands" : receipt ? "receipts" : "claim statements"),
                 counted(pages, "page", "pages"), pdf));
    return papers;
}

}  // namespace

// A receipt belongs here only with --unit. Without it the answer is false and the caller has to
// print the receipt some other way.
bool isFollowUpPaper(const Args& args) {
    return args.operand(0) == QLatin1String("demand") || args.operand(0) == QLatin1String("claim") ||
           (args.operand(0) == QLatin1String("receipt") && args.has("--unit"));
}

namespace {

// print receipt --unit NUMBER: the receipt of the unit's last payment taken on the unit.
int printUnitReceipt(const Args& args) {
    if (args.has("--payment") || args.has("--as-of") || args.has("--interest-to"))
        args.refuse(QStringLiteral("receipt --unit takes no other paper's options"));
    const QString pdf = args.value("--pdf");
    if (pdf.isEmpty())
        args.refuse(QStringLiteral("give the file to write with --pdf FILE"));
    // Operand 0 is the word receipt and operand 1 the optional alias; the unit comes from its
    // option and is not counted.
    if (args.operands().size() > 2)
        args.refuse(QStringLiteral("receipt --unit: too many arguments"));
    checkOutput(args, pdf, false);
    auto db = openAlias(args.alias(1));
    gui::installFontSubstitutions();
    writeRun(args, printdata::unitReceiptRun(*db, billing::unitKeyOf(*db, args.value("--unit"))), pdf);
    return 0;
}

}  // namespace

int printFollowUpCommand(const Args& args) {
    // Branches off before the checks below, which refuse the --unit option that this receipt
    // depends on.
    if (args.operand(0) == QLatin1String("receipt"))
        return printUnitReceipt(args);
    const bool demand = args.operand(0) == QLatin1String("demand");
    if (args.has("--unit") || args.has("--payment"))
        args.refuse(QStringLiteral("--unit and --payment go with bills and receipt"));
    if (demand && args.has("--interest-to"))
        args.refuse(QStringLiteral("--interest-to goes with claim"));
    if (!demand && args.has("--as-of"))
        args.refuse(QStringLiteral("claim: the day interest runs to is --interest-to"));
    const QString pdf = args.value("--pdf");
    if (pdf.isEmpty())
        args.refuse(QStringLiteral("give the file to write with --pdf FILE"));
    if (!demand && args.operand(1).isEmpty())
        args.refuse(QStringLiteral("claim: give the unit number"));
    // The alias follows the paper name for demand, but the unit number for claim. So demand takes
    // at most 2 operands and claim at most 3.
    const qsizetype aliasAt = demand ? 1 : 2;
    if (args.operands().size() > aliasAt + 1)
        args.refuse(QStringLiteral("too many arguments"));
    checkOutput(args, pdf, false);
    auto db = openAlias(args.alias(aliasAt));
    gui::installFontSubstitutions();
    if (demand) {
        // The same day selects the demands and appears in the closing message; without --as-of it
        // is today.
        const QDate on = args.day("--as-of").value_or(QDate::currentDate());
        const printdata::DemandRun run = printdata::demandRun(*db, on);
        // The PDF is written before anything is recorded, so an exception while writing it leaves
        // no demand on record for a paper that was never made.
        writeRun(args, run.run, pdf);
        // Printed: each demand is recorded with its date and deadline.
        billing::recordDemands(*db, run.demands);
        say(QStringLiteral("Recorded %1 of %2, deadline %3")
                .arg(counted(qint64(run.demands.size()), "demand", "demands"), billing::rocDateText(on),
                     billing::rocDateText(run.demands.front().deadline)));
        return 0;
    }
    const QDate to = args.day("--interest-to").value_or(QDate::currentDate());
    writeRun(args, printdata::claimRun(*db, billing::unitKeyOf(*db, args.operand(1)), to), pdf);
    return 0;
}

int arrearsInterestCommand(const Args& args) {
    // Call this only when --interest-to was given: the optional is dereferenced without a test.
    const QDate to = *args.day("--interest-to");
    const QString csv = args.value("--csv");
    if (args.has("--force") && csv.isEmpty())
        args.refuse(QStringLiteral("--force goes with --csv"));
    checkOutput(args, csv);
    auto db = openAlias(args.alias(0));
    const billing::FollowUp list = billing::followUp(*db, to);
    qint64 owed = 0, interest = 0;
    // Amounts and days as plain numbers: the CSV keeps them so, the screen adds separators.
    QList<QStringList> table{{QStringLiteral("戶號"), QStringLiteral("單據"), QStringLiteral("年月"), QStringLiteral("科目"),
                              QStringLiteral("繳費期限"), QStringLiteral("欠繳金額"), QStringLiteral("日數"), QStringLiteral("利息")}};
    for (const billing::FollowUpRow& row : list.rows) {
        // The follow-up list supplies the units, and the claim for the same day supplies each
        // unit's items and interest, so both must use the same date.
        const billing::Claim claim = billing::claimOf(*db, row.arrears.unitKey, to);
        // An item paid in part after its due date has a row for each such payment under it.
        for (const billing::ClaimLine& l : claim.lines)
            for (const billing::ClaimRow& r : billing::claimRows(l))
                table << QStringList{row.arrears.unitNumber, QString::number(l.serial), billing::Month{l.year, l.month}.slashText(),
                                     r.text, r.due, QString::number(r.owed), r.days > 0 || r.item ? QString::number(r.days) : QString(),
                                     r.last ? QString::number(l.interest) : QString()};
        // A unit whose claim has no lines gets no subtotal, though it still counts in the number
        // of units in the last row.
        if (!claim.lines.empty())
            table << QStringList{row.arrears.unitNumber, QStringLiteral("小計"), QString(), QString(), QString(),
                                 QString::number(claim.owed), QString(), QString::number(claim.interest)};
        // Totals add up the claims, not the table rows, because an item paid in part spreads over
        // several rows. Two units owing 3000 and 4500 give 7500.
        owed += claim.owed;
        interest += claim.interest;
    }
    table << QStringList{QStringLiteral("合計"), QStringLiteral("%1 戶").arg(calendar::countText(qint64(list.rows.size()))), QString(),
                         QString(), QString(), QString::number(owed), QString(), QString::number(interest)};
    if (!csv.isEmpty()) {
        writeCsv(args, csv, table);
        // With - the CSV itself goes to standard output, so no message may be mixed into it.
        if (csv != QLatin1String("-"))
            say(QStringLiteral("Wrote %1, interest %2, to %3")
                    .arg(counted(qint64(list.rows.size()), "unit", "units"), billing::dollars(interest), csv));
        return 0;
    }
    // A count of days as a count: plain below 10,000.
    for (QStringList& line : table) {
        bool whole = false;
        // Column 6 holds the days. The heading, the subtotals and rows with a blank there fail the
        // conversion and stay as they are.
        const qint64 days = line[6].toLongLong(&whole);
        if (whole)
            line[6] = calendar::countText(days);
    }
    // Columns 5 and 7 are the amount owed and the interest; change these indexes if a column is
    // added before them.
    sayTable(table, {5, 7});
    return 0;
}

}  // namespace admin
