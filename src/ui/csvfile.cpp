/*
 * Suggests a file name from the window's caption, asks for the path, and runs the caller's save on
 * it; a cancelled dialog ends without calling save.
 */
#include "ui/csvfile.h"

#include "ui/dialogs.h"

#include "engine/error.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>

namespace ui {

void saveCsvAsked(QWidget* from, const std::function<void(const QString&)>& save) {
    QString name = from->window()->windowTitle().trimmed();
    // A slash would be taken as a folder separator in the suggested path: "A/B" becomes "A_B".
    name.replace(u'/', u'_');
    if (name.isEmpty())
        name = QStringLiteral("dalou");
    QFileDialog dialog(from, QStringLiteral("另存為 CSV 檔"), QDir::home().filePath(name + QStringLiteral(".csv")),
                       QStringLiteral("CSV 檔 (*.csv)"));
    dialog.setObjectName(QStringLiteral("saveAsCsvDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        save(path);
        QGuiApplication::restoreOverrideCursor();
    } catch (const engine::Error& e) {
        // Restored before the error box opens, so the box does not appear under the wait cursor.
        QGuiApplication::restoreOverrideCursor();
        dialogs().error(from, e.message());
    }
}

}  // namespace ui
