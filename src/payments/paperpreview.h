#pragma once
// The print preview of a run of papers: Qt's preview window (page navigation, zoom, one or two
// pages side by side, page set-up, print) with one more command, 另存 PDF…, which streams the
// same papers into a PDF file, whole or not at all. Escape does not close it.

#include "printdata/paperruns.h"

#include <QString>

class QWidget;
class QPrintPreviewDialog;

namespace payments {

// Asks where to save the papers (the file question confirms replacing a file); empty when the
// operator cancels.
QString askPdfPath(QWidget* parent, const printdata::PaperRun& run);
// Writes the papers to the file, replacing one that is there. False after an error box.
bool savePapers(QWidget* parent, const printdata::PaperRun& run, const QString& path);

class PaperPreview {
public:
    PaperPreview(printdata::PaperRun run, QWidget* parent);
    ~PaperPreview();
    PaperPreview(const PaperPreview&) = delete;
    PaperPreview& operator=(const PaperPreview&) = delete;

    // Shows the preview modally until it is closed. A failure while drawing (the storage
    // went away, say) closes it and shows the error box over the parent.
    void exec();
    QPrintPreviewDialog* window() const { return dialog_; }

    // 另存 PDF…: asks where, then writes the file (an error box when that fails).
    void saveAsPdf();

private:
    printdata::PaperRun run_;
    QWidget* parent_;
    QPrintPreviewDialog* dialog_;
    QString failure_;
};

}  // namespace payments
