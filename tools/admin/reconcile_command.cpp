/*
 * Matches a payment file from a bank or the stores against the open bills and posts the matches as
 * payments. The layout and the file's bytes give a preview, which is printed line by line with a
 * summary; the same bytes, preview and layout then go to the posting call. A dry run, or a
 * malformed line without --skip-bad, ends the command between those two halves with nothing
 * posted.
 */
#include "reconcile_command.h"

#include "command_line.h"
#include "open_database.h"
#include "output.h"
#include "progress.h"

#include "billing/reconcile.h"
#include "calendar/money.h"
#include "engine/database.h"
#include "engine/error.h"

#include <QFile>

namespace admin {

const char kReconcileHelp[] =
    "Reads a payment file from the bank or the stores (FILE) through a layout (NAME:\n"
    "csv, the default, bank-summary, a file NAME.layout in ~/.config/dalou/layouts,\n"
    "or a path to a layout file) and matches every line: a unit's virtual account\n"
    "settles the unit's open items oldest first, a 銷帳編號 its bill. Prints each line\n"
    "with its class (已配對, 少繳, 多繳, 查無帳號, 已作廢或已繳清, 已銷帳, 沖正, 格式錯誤,\n"
    "日期不符)\n"
    "and a count and total per class, then posts every matched and part-paying line\n"
    "as a payment (method 匯款 or 超商, dated the line's date), the whole file in one\n"
    "transaction. Lines paying more than owed, unknown accounts, reversals and lines\n"
    "dated before a bill they would pay (or after today) are\n"
    "listed for the counter and not posted. Every posted line is remembered: the\n"
    "same file read again posts nothing, a cumulative file only its new lines.\n"
    "A malformed line (date, amount, length) stops the whole file (exit status 1)\n"
    "unless --skip-bad; --dry-run prints the preview and writes nothing. With\n"
    "--credit a line paying more than its unit owes settles what is owed and the\n"
    "rest becomes the unit's credit (預收款).\n";

namespace {

QString lineReport(const billing::ReconcileLine& r) {
    // The line number is filled in first; the other five values go through one multi-argument
    // call, which replaces its markers in a single pass, so file text such as %5 is not taken for
    // a marker. A line with a fault shows an empty amount.
    return QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6")
        .arg(r.line.number)
        .arg(billing::lineClassName(r.kind), r.line.account, r.line.fault.isEmpty() ? calendar::moneyText(r.line.amount) : QString(),
             r.unitNumber.isEmpty() ? QStringLiteral("-") : r.unitNumber, r.note);
}

}  // namespace

int reconcileCommand(const Args& args) {
    const QString path = args.operand(0);
    const billing::FileLayout layout = billing::loadLayout(args.value("--layout", QStringLiteral("csv")));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw engine::Error(QStringLiteral("無法讀取入帳資料檔 %1：%2").arg(path, file.errorString()));
    // Checked before readAll, so an oversized file is not loaded; one of exactly the limit passes.
    if (file.size() > billing::kMaxPaymentFileBytes)
        throw engine::Error(QStringLiteral("入帳資料檔 %1 太大").arg(path));
    // One read serves both preview and posting, so a file changed on disk meanwhile cannot make
    // them differ.
    const QByteArray bytes = file.readAll();
    auto db = openAlias(args.alias(1));
    const billing::ReconcilePreview preview =
        billing::previewReconcileBytes(*db, bytes, path, layout, args.flag("--credit"));
    for (const billing::ReconcileLine& r : preview.lines)
        say(lineReport(r));
    say(preview.summary());
    // Comes before the malformed check, so a dry run over a file with bad lines still returns 0.
    if (args.flag("--dry-run")) {
        say(QStringLiteral("--dry-run: nothing written"));
        return 0;
    }
    const int bad = preview.countOf(billing::LineClass::Malformed);
    if (bad > 0 && !args.flag("--skip-bad")) {
        warn(QStringLiteral("%1: nothing posted (fix the file, or --skip-bad to post the rest)")
                 .arg(counted(bad, "malformed line", "malformed lines")));
        return 1;
    }
    // The destructor ends the bar's line if posting throws; otherwise the explicit finish does so
    // before the summary is printed.
    ProgressBar bar(QStringLiteral("lines"));
    // A refusal of the payment rules fails the command with nothing posted.
    const billing::ReconcilePosted posted = billing::postReconcile(
        *db, bytes, preview, layout, args.flag("--skip-bad"), [&bar](int done, int total) { bar.update(done, total); });
    bar.finish();
    say(QStringLiteral("Posted: %1, %2, total %3")
            .arg(counted(posted.lines, "line", "lines"), counted(posted.payments, "payment", "payments"),
                 calendar::moneyText(posted.amount)));
    return 0;
}

}  // namespace admin
