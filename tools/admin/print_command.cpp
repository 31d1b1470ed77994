/*
 * Turns a command line into a PDF of one kind of paper. printCommand hands follow-up papers to
 * printFollowUpCommand and checks the words and options of the others into a PrintArgs. run() then
 * opens the database, gets a PaperRun for the paper, draws it through writePdf and reports the
 * counts. Wrong command lines are thus refused before the database is opened. Drawing needs the
 * QGuiApplication that main creates only for commands marked drawsText.
 */
#include "print_command.h"

#include "command_line.h"
#include "demand_command.h"
#include "outfile.h"
#include "output.h"

#include "data/tables.h"
#include "engine/aliases.h"
#include "engine/database.h"
#include "engine/error.h"
#include "printdata/paperruns.h"
#include "printdata/papersource.h"
#include "printing/pdffile.h"
#include "gui/fonts.h"

#include <QDate>
#include <QFileInfo>
#include <optional>
#include <cstring>

namespace admin {

const char kPrintHelp[] =
    "Writes papers of the database that ALIAS (default 大樓) names to FILE as a PDF\n"
    "(A4, the Ming typeface embedded), with no screen needed. PAPER is one of:\n"
    "  bills MONTH [--unit NUMBER]\n"
    "            the bills (繳費通知單) of a month, such as 115/01 or 115年1月, two\n"
    "            to a page with a cut line; with --unit only that unit number's;\n"
    "  receipt SERIAL [--payment N]\n"
    "            the receipt (收據) for what has been received on the bill SERIAL;\n"
    "            with --payment, for the bill's Nth payment alone (dalou-admin pay\n"
    "            says which it was);\n"
    "  arrears [--as-of DAY|MONTH]\n"
    "            a notice (催繳通知) for each unit with items still outstanding on\n"
    "            bills due before DAY (such as 115/01/20; a MONTH such as 115/01\n"
    "            means its last day; default: today);\n"
    "  demand [--as-of DAY]\n"
    "            a written demand (催告書) for each unit owing two periods or more\n"
    "            on DAY (default today): the amount by month, the deadline (DAY and\n"
    "            the setting demand-days) and 公寓大廈管理條例第二十一條; printing\n"
    "            records the demand's date for each unit;\n"
    "  receipt --unit NUMBER\n"
    "            the receipt of the unit's last payment taken on the unit (pay\n"
    "            --unit), listing every bill it settled and what it kept as credit;\n"
    "  claim UNIT [--interest-to DAY]\n"
    "            the statement (欠費明細表) of the unit's items due and unpaid, with\n"
    "            the interest on each to DAY (default today) at interest-rate.\n"
    "An existing FILE is refused unless --force is given. The file appears whole or\n"
    "not at all, readable by its owner only (600). Nothing to print (no bills that\n"
    "month, nothing received on the bill, no unit in arrears) is an error: no file.\n";

namespace {

// What the command line asked for, after checking. Which parsed fields count depends on `what`:
// month for bills, serial and payment for a receipt, asOfDay for arrears. The rest keep their
// defaults, and run() does not use them. `subject` and `asOf` hold the words as typed.
struct PrintArgs {
    QString what, subject, pdf, alias = engine::kMainAlias, unit, asOf;
    bool force = false;
    billing::Month month;  // of the bills
    QDate asOfDay;         // of the arrears
    qint64 serial = 0;         // of the receipt
    int payment = 0;           // the bill's payment the receipt is for; 0: the whole bill
};

int run(const Args& args, const PrintArgs& a) {
    // Refuses a bad place before the database is opened and the papers are gathered; writePdf
    // checks again when it writes.
    checkOutput(args, a.pdf, false);
    const engine::Location where = engine::AliasTable::load().resolve(a.alias);
    std::unique_ptr<engine::Database> db = engine::Database::open(where, data::schema());
    gui::installFontSubstitutions();
    // The last branch takes whatever is neither bills nor receipt as arrears, so it depends on
    // printCommand having refused other words; a new paper needs a branch of its own. For bills,
    // an empty key stands for the whole month, while a unit number is first turned into the unit's
    // key.
    const printdata::PaperRun run =
        a.what == QLatin1String("bills")
            ? printdata::billsRun(*db, a.month, a.unit.isEmpty() ? QString() : printdata::unitKeyOfNumber(*db, a.unit))
        : a.what == QLatin1String("receipt") ? printdata::receiptRun(*db, a.serial, a.payment)
                                             : printdata::arrearsRun(*db, a.asOfDay);
    int papers = 0;
    // `papers` is set inside the drawing function, so it has its value only after writePdf
    // returns. The two counts differ when papers share a page: five bills, two to a page, are
    // reported as "5 bills on 3 pages".
    const int pages = writePdf(args, a.pdf, run.title, [&](printing::Sheet& s) { papers = run.draw(s); });
    const bool bills = a.what == QLatin1String("bills"), receipt = a.what == QLatin1String("receipt");
    say(QStringLiteral("Wrote %1 on %2 to %3")
            .arg(counted(papers, bills ? "bill" : receipt ? "receipt" : "notice", bills ? "bills" : receipt ? "receipts" : "notices"),
                 counted(pages, "page", "pages"), a.pdf));
    return 0;
}
}  // namespace

int printCommand(const Args& args) {
    // This has to come first, because the checks below know three papers only: "demand" and
    // "claim" would be refused as unknown, and "receipt --unit" as a misuse of --unit.
    if (isFollowUpPaper(args))
        return printFollowUpCommand(args);
    PrintArgs a;
    a.force = args.flag("--force");
    a.pdf = args.value("--pdf");
    a.unit = args.value("--unit");
    a.asOf = args.value("--as-of");
    // 0 cannot be given by the user, so it means the whole bill, and a value above 0 shows below
    // that the option was used.
    a.payment = args.number("--payment", 0, 1, 1000000);
    // A copy whose words are taken off the front in order: paper, subject, alias. "bills 115/01 X"
    // leaves X as the alias; arrears has no subject, so in "arrears X" the alias follows at once.
    QStringList plain = args.operands();
    if (plain.isEmpty())
        args.refuse(QStringLiteral("say what to print: bills, receipt or arrears"));
    a.what = plain.takeFirst();
    const bool needsSubject = a.what == QLatin1String("bills") || a.what == QLatin1String("receipt");
    if (!needsSubject && a.what != QLatin1String("arrears"))
        args.refuse(QStringLiteral("unknown paper '%1' (bills, receipt or arrears)").arg(a.what));
    if (needsSubject) {
        if (plain.isEmpty())
            args.refuse(a.what == QLatin1String("bills") ? QStringLiteral("bills: give the month, such as 115/01")
                                                         : QStringLiteral("receipt: give the bill's serial number"));
        a.subject = plain.takeFirst();
    }
    // An option that does not belong to the paper is refused here and in the next two checks.
    // Ignoring it would print something other than what was asked, such as notices for every unit
    // when one was named.
    if (!a.unit.isEmpty() && a.what != QLatin1String("bills"))
        args.refuse(QStringLiteral("--unit goes with bills only"));
    if (a.payment > 0 && a.what != QLatin1String("receipt"))
        args.refuse(QStringLiteral("--payment goes with receipt only"));
    if (!a.asOf.isEmpty() && a.what != QLatin1String("arrears"))
        args.refuse(QStringLiteral("--as-of goes with arrears only"));
    // checkOutput lets an empty path pass, so a missing --pdf has to be caught here.
    if (a.pdf.isEmpty())
        args.refuse(QStringLiteral("give the file to write with --pdf FILE"));
    // Only the alias may be left by now.
    if (plain.size() > 1)
        args.refuse(QStringLiteral("too many arguments"));
    if (!plain.isEmpty())
        a.alias = plain.front();
    if (a.what == QLatin1String("receipt")) {
        bool ok = false;
        a.serial = a.subject.toLongLong(&ok);
        if (!ok)
            args.refuse(QStringLiteral("receipt: '%1' is not a serial number").arg(a.subject));
    } else if (a.what == QLatin1String("bills")) {
        // Reading *m below relies on refuse() not returning: for a text that is no month, m is
        // empty.
        const auto m = billing::parseMonth(a.subject);
        if (!m)
            args.refuse(QStringLiteral("bills: '%1' is not a month such as 115/01").arg(a.subject));
        a.month = *m;
    } else {
        // A month stands for its last day, so 115/02 gives 28 February 2026; without the option
        // the day is today.
        a.asOfDay = args.dayOrMonthEnd("--as-of").value_or(QDate::currentDate());
    }
    return run(args, a);
}

}  // namespace admin
