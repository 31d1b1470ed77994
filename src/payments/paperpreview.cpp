/*
 * Shows a run of papers in Qt's preview dialog and can write the same run to a PDF file. Both ways
 * go through run.draw on a printing::Sheet, so screen, printer and file share one drawing routine.
 * A drawing error cannot be reported from inside the paint signal: it is kept in failure_, the
 * dialog is told to close, and exec() shows the message afterwards. askPdfPath and savePapers are
 * free functions, usable without a preview.
 */
#include "payments/paperpreview.h"

#include "engine/error.h"
#include "printing/pdffile.h"
#include "printing/sheet.h"
#include "ui/dialogs.h"
#include "ui/escapekey.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>

namespace payments {
namespace {

// Qt's preview toolbar comes with English names on picture-only buttons: each gets its Chinese
// name, as its tooltip and its accessible name.
void nameToolbarButtons(QToolBar* bar) {
    static const std::pair<const char*, const char*> names[] = {
        {"Fit width", "符合寬度"}, {"Fit page", "符合頁面"}, {"Zoom in", "放大"}, {"Zoom out", "縮小"},
        {"Portrait", "直向"}, {"Landscape", "橫向"}, {"First page", "第一頁"}, {"Previous page", "上一頁"},
        {"Next page", "下一頁"}, {"Last page", "最後一頁"}, {"Show single page", "單頁"},
        {"Show facing pages", "對開頁"}, {"Show overview of all pages", "所有頁面"}, {"Page setup", "版面設定"},
        {"Print", "列印"},
    };
    for (QAction* action : bar->actions()) {
        // Qt may mark a shortcut letter with "&", which would defeat the comparison. The whole
        // text must match apart from case, and an action missing from the table keeps its English
        // name.
        const QString english = action->text().remove(u'&');
        for (const auto& [from, to] : names)
            if (english.compare(QLatin1String(from), Qt::CaseInsensitive) == 0) {
                action->setText(QString::fromUtf8(to));
                action->setToolTip(QString::fromUtf8(to));
                if (QWidget* button = bar->widgetForAction(action))
                    button->setAccessibleName(QString::fromUtf8(to));
            }
    }
}

}  // namespace

PaperPreview::PaperPreview(printdata::PaperRun run, QWidget* parent)
    : run_(std::move(run)), parent_(parent), dialog_(new QPrintPreviewDialog(parent)) {
    dialog_->setObjectName(QStringLiteral("hpaperpreview"));
    // From here on the title is read from run_, because the parameter was moved from in the
    // initialiser list.
    dialog_->setWindowTitle(QStringLiteral("預覽列印 — %1").arg(run_.title));
    dialog_->printer()->setDocName(run_.title);
    ui::keepOpenOnEscape(dialog_);
    // Qt asks for painting again whenever the preview is rebuilt, for instance after a change of
    // page set-up, and once more for printing. run_.draw must therefore be able to run many times
    // over.
    QObject::connect(dialog_, &QPrintPreviewDialog::paintRequested, dialog_, [this](QPrinter* printer) {
        // After one failure the later requests draw nothing, so the first message is the one that
        // is kept.
        if (!failure_.isEmpty())
            return;
        try {
            printing::Sheet sheet(*printer);
            run_.draw(sheet);
            sheet.finish();
        } catch (const engine::Error& e) {
            failure_ = e.message();
            // The zero timer puts the closing off until control is back in the event loop;
            // rejecting at once would close the dialog in the middle of its own paint request.
            QTimer::singleShot(0, dialog_, &QDialog::reject);
        }
    });
    if (auto* bar = dialog_->findChild<QToolBar*>()) {
        nameToolbarButtons(bar);
        bar->addSeparator();
        QAction* save = bar->addAction(QStringLiteral("另存 PDF…"));
        save->setObjectName(QStringLiteral("actSavePdf"));
        save->setToolTip(QStringLiteral("另存 PDF 檔"));
        if (QWidget* button = bar->widgetForAction(save))
            button->setAccessibleName(save->toolTip());
        QObject::connect(save, &QAction::triggered, dialog_, [this] { saveAsPdf(); });
    }
}

// The dialog's connections capture this. Deleting it in the destructor's body ends them while run_
// and failure_ still exist.
PaperPreview::~PaperPreview() { delete dialog_; }

void PaperPreview::exec() {
    dialog_->resize(900, 700);
    dialog_->exec();
    // Tested after the dialog has closed, so the box gets the preview's parent as its own. The
    // text is never cleared, so a preview that failed once stays failed.
    if (!failure_.isEmpty())
        ui::dialogs().error(parent_, failure_);
}

void PaperPreview::saveAsPdf() {
    const QString path = askPdfPath(dialog_, run_);
    if (!path.isEmpty())
        savePapers(dialog_, run_, path);
}

QString askPdfPath(QWidget* parent, const printdata::PaperRun& run) {
    // Suggests the run's title as the file name, in the home directory.
    return QFileDialog::getSaveFileName(parent, QStringLiteral("另存 PDF"), QDir::home().filePath(run.title + QStringLiteral(".pdf")),
                                        QStringLiteral("PDF 檔 (*.pdf)"));
}

bool savePapers(QWidget* parent, const printdata::PaperRun& run, const QString& path) {
    try {
        // Replacing needs no further question here, because the file dialog has already asked.
        // Only an engine::Error becomes a box and a false result; any other exception passes on to
        // the caller.
        printing::writePdf(path, printing::Existing::Replace, run.title, [&run](printing::Sheet& s) { run.draw(s); });
        return true;
    } catch (const engine::Error& e) {
        ui::dialogs().error(parent, e.message());
        return false;
    }
}

}  // namespace payments
