#include "print_command.h"

#include "maintenance.h"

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
    "Usage: dalou-admin print PAPER --pdf FILE [--force] [ALIAS]\n"
    "\n"
    "Writes papers of the database that ALIAS (default 大樓) names to FILE as a PDF\n"
    "(A4, the Ming typeface embedded), with no screen needed. PAPER is one of:\n"
    "  bills MONTH [--unit NUMBER]\n"
    "            the bills (繳費通知單) of a month, such as 115/01 or 115年1月, two\n"
    "            to a page with a cut line; with --unit only that unit number's;\n"
    "  receipt SERIAL [--payment N]\n"
    "            the receipt (收據) for what has been received on the bill SERIAL;\n"
    "            with --payment, for the bill's Nth payment alone (dalou-admin pay\n"
    "            says which it was);\n"
    "  arrears [--as-of MONTH]\n"
    "            a notice (催繳通知) for each unit with items still outstanding up\n"
    "            to and including MONTH (default: this month).\n"
    "An existing FILE is refused unless --force is given. The file appears whole or\n"
    "not at all, readable by its owner only (600). Nothing to print (no bills that\n"
    "month, nothing received on the bill, no unit in arrears) is an error: no file.\n";

bool isPrintCommand(int argc, char** argv) { return argc > 1 && std::strcmp(argv[1], "print") == 0; }

void preparePrintPlatform() {
    // A PDF needs fonts, not a display: the offscreen platform works anywhere.
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

namespace {

struct PrintArgs {
    QString what, subject, pdf, alias = engine::kMainAlias, unit, asOf;
    bool force = false;
    billing::Month month;  // of the bills, or the arrears' last month
    qint64 serial = 0;         // of the receipt
    int payment = 0;           // the bill's payment the receipt is for; 0: the whole bill
};

// The value after an option, given as "--opt VALUE" or "--opt=VALUE"; nothing when missing.
std::optional<QString> optionValue(const QStringList& args, qsizetype& i, const QString& name) {
    const QString& arg = args[i];
    if (arg.startsWith(name + u'='))
        return arg.mid(name.size() + 1);
    if (arg == name && i + 1 < args.size())
        return args[++i];
    return std::nullopt;
}

billing::Month thisMonth() {
    const QDate today = QDate::currentDate();
    return {today.year() - 1911, today.month()};
}

int run(const PrintArgs& a) {
    if (!a.force && (QFileInfo::exists(a.pdf) || QFileInfo(a.pdf).isSymLink()))
        throw engine::Error(QStringLiteral("%1 already exists; give --force to replace it").arg(a.pdf));
    const engine::Location where = engine::AliasTable::load().resolve(a.alias);
    std::unique_ptr<engine::Database> db = engine::Database::open(where, data::schema());
    gui::installFontSubstitutions();
    const printdata::PaperRun run =
        a.what == QLatin1String("bills")
            ? printdata::billsRun(*db, a.month, a.unit.isEmpty() ? QString() : printdata::unitKeyOfNumber(*db, a.unit))
        : a.what == QLatin1String("receipt") ? printdata::receiptRun(*db, a.serial, a.payment)
                                             : printdata::arrearsRun(*db, a.month);
    int papers = 0;
    const int pages = printing::writePdf(a.pdf, a.force ? printing::Existing::Replace : printing::Existing::Refuse, run.title,
                                         [&](printing::Sheet& s) { papers = run.draw(s); });
    report(QStringLiteral("Wrote %1 %2 on %3 %4 to %5")
               .arg(papers).arg(run.noun).arg(pages).arg(pages == 1 ? QStringLiteral("page") : QStringLiteral("pages"), a.pdf));
    return 0;
}
}  // namespace

int printCommand(const QStringList& args) {
    PrintArgs a;
    QStringList plain;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--force")) {
            a.force = true;
        } else if (arg.startsWith(QLatin1String("--pdf"))) {
            const auto v = optionValue(args, i, QStringLiteral("--pdf"));
            if (!v || v->isEmpty())
                return commandLineError(QStringLiteral("print: --pdf needs a file"), kPrintHelp);
            a.pdf = *v;
        } else if (arg.startsWith(QLatin1String("--unit"))) {
            const auto v = optionValue(args, i, QStringLiteral("--unit"));
            if (!v || v->isEmpty())
                return commandLineError(QStringLiteral("print: --unit needs a unit number"), kPrintHelp);
            a.unit = *v;
        } else if (arg.startsWith(QLatin1String("--payment"))) {
            const auto v = optionValue(args, i, QStringLiteral("--payment"));
            bool ok = false;
            a.payment = v ? v->toInt(&ok) : 0;
            if (!ok || a.payment < 1)
                return commandLineError(QStringLiteral("print: --payment needs a payment number such as 1"), kPrintHelp);
        } else if (arg.startsWith(QLatin1String("--as-of"))) {
            const auto v = optionValue(args, i, QStringLiteral("--as-of"));
            if (!v || v->isEmpty())
                return commandLineError(QStringLiteral("print: --as-of needs a month such as 115/01"), kPrintHelp);
            a.asOf = *v;
        } else if (arg.startsWith(u'-')) {
            return commandLineError(QStringLiteral("print: unknown option '%1'").arg(arg), kPrintHelp);
        } else {
            plain << arg;
        }
    }
    if (plain.isEmpty())
        return commandLineError(QStringLiteral("print: say what to print: bills, receipt or arrears"), kPrintHelp);
    a.what = plain.takeFirst();
    const bool needsSubject = a.what == QLatin1String("bills") || a.what == QLatin1String("receipt");
    if (!needsSubject && a.what != QLatin1String("arrears"))
        return commandLineError(QStringLiteral("print: unknown paper '%1' (bills, receipt or arrears)").arg(a.what), kPrintHelp);
    if (needsSubject) {
        if (plain.isEmpty())
            return commandLineError(a.what == QLatin1String("bills") ? QStringLiteral("print bills: give the month, such as 115/01")
                                                                     : QStringLiteral("print receipt: give the bill's serial number"),
                                    kPrintHelp);
        a.subject = plain.takeFirst();
    }
    if (!a.unit.isEmpty() && a.what != QLatin1String("bills"))
        return commandLineError(QStringLiteral("print: --unit goes with bills only"), kPrintHelp);
    if (a.payment > 0 && a.what != QLatin1String("receipt"))
        return commandLineError(QStringLiteral("print: --payment goes with receipt only"), kPrintHelp);
    if (!a.asOf.isEmpty() && a.what != QLatin1String("arrears"))
        return commandLineError(QStringLiteral("print: --as-of goes with arrears only"), kPrintHelp);
    if (a.pdf.isEmpty())
        return commandLineError(QStringLiteral("print: give the file to write with --pdf FILE"), kPrintHelp);
    if (plain.size() > 1)
        return commandLineError(QStringLiteral("print: too many arguments"), kPrintHelp);
    if (!plain.isEmpty())
        a.alias = plain.front();
    if (a.what == QLatin1String("receipt")) {
        bool ok = false;
        a.serial = a.subject.toLongLong(&ok);
        if (!ok)
            return commandLineError(QStringLiteral("print receipt: '%1' is not a serial number").arg(a.subject), kPrintHelp);
    } else {
        const QString text = a.what == QLatin1String("bills") ? a.subject : a.asOf;
        const auto m = text.isEmpty() ? std::optional(thisMonth()) : billing::parseMonth(text);
        if (!m)
            return commandLineError(QStringLiteral("print %1: '%2' is not a month such as 115/01").arg(a.what, text), kPrintHelp);
        a.month = *m;
    }
    return run(a);
}

}  // namespace admin
