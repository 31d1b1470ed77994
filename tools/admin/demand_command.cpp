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
    const int pages = writePdf(args, pdf, run.title, [&](printing::Sheet& s) { papers = run.draw(s); });
    const QString paper = args.operand(0);
    const bool demand = paper == QLatin1String("demand"), receipt = paper == QLatin1String("receipt");
    say(QStringLiteral("Wrote %1 on %2 to %3")
            .arg(counted(papers, demand ? "demand" : receipt ? "receipt" : "claim statement",
                         demand ? "demands" : receipt ? "receipts" : "claim statements"),
                 counted(pages, "page", "pages"), pdf));
    return papers;
}

}  // namespace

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
    const qsizetype aliasAt = demand ? 1 : 2;
    if (args.operands().size() > aliasAt + 1)
        args.refuse(QStringLiteral("too many arguments"));
    checkOutput(args, pdf, false);
    auto db = openAlias(args.alias(aliasAt));
    gui::installFontSubstitutions();
    if (demand) {
        const QDate on = args.day("--as-of").value_or(QDate::currentDate());
        const printdata::DemandRun run = printdata::demandRun(*db, on);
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
    const QDate to = *args.day("--interest-to");
    auto db = openAlias(args.alias(0));
    const billing::FollowUp list = billing::followUp(*db, to);
    qint64 owed = 0, interest = 0;
    say(QStringLiteral("戶號\t單據\t年月\t科目\t繳費期限\t欠繳金額\t日數\t利息"));
    for (const billing::FollowUpRow& row : list.rows) {
        const billing::Claim claim = billing::claimOf(*db, row.arrears.unitKey, to);
        // An item paid in part after its due date has a row for each such payment under it.
        for (const billing::ClaimLine& l : claim.lines)
            for (const billing::ClaimRow& r : billing::claimRows(l))
                say(QStringList{row.arrears.unitNumber, QString::number(l.serial), billing::Month{l.year, l.month}.slashText(),
                                r.text, r.due, billing::dollars(r.owed), r.days > 0 || r.item ? calendar::countText(r.days) : QString(),
                                r.last ? billing::dollars(l.interest) : QString()}
                        .join(u'\t'));
        if (!claim.lines.empty())
            say(QStringLiteral("%1\t小計\t\t\t\t%2\t\t%3")
                    .arg(row.arrears.unitNumber, billing::dollars(claim.owed), billing::dollars(claim.interest)));
        owed += claim.owed;
        interest += claim.interest;
    }
    say(QStringLiteral("合計\t%1 戶\t\t\t\t%2\t\t%3")
            .arg(billing::dollars(qint64(list.rows.size())), billing::dollars(owed), billing::dollars(interest)));
    return 0;
}

}  // namespace admin
