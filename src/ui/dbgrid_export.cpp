// The grid's context menu and the CSV file it saves.
#include "ui/dbgrid.h"

#include "ui/datasetmodel.h"
#include "ui/dialogs.h"

#include "engine/csv.h"
#include "engine/error.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>

namespace ui {

void DBGrid::saveAsCsv(const QString& path) const {
    const QHeaderView* header = horizontalHeader();
    std::vector<int> columns;  // logical columns, in the order they are shown
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!isColumnHidden(column))
            columns.push_back(column);
    }
    engine::writeCsvFile(path, [&](engine::CsvWriter& csv) {
        QStringList fields;
        for (int column : columns)
            fields << model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        csv.writeRow(fields);
        for (int row = 0; row < model_->rowCount(); ++row) {
            fields.clear();
            for (int column : columns)
                fields << model_->textAt(row, column);
            csv.writeRow(fields);
        }
    });
}

void DBGrid::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* save = menu.addAction(QStringLiteral("另存為 CSV 檔…"));
    save->setObjectName(QStringLiteral("saveAsCsv"));
    save->setEnabled(model_->dataset() != nullptr);
    event->accept();
    // The file is asked for once the menu has closed.
    if (menu.exec(event->globalPos()) == save)
        saveAsCsvAsked();
}

void DBGrid::saveAsCsvAsked() {
    // Suggested: the window's caption as the file name, in the home folder.
    QString name = window()->windowTitle().trimmed();
    name.replace(u'/', u'_');
    if (name.isEmpty())
        name = QStringLiteral("dalou");
    QFileDialog dialog(this, QStringLiteral("另存為 CSV 檔"),
                       QDir::home().filePath(name + QStringLiteral(".csv")),
                       QStringLiteral("CSV 檔 (*.csv)"));
    dialog.setObjectName(QStringLiteral("saveAsCsvDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        saveAsCsv(path);
        QGuiApplication::restoreOverrideCursor();
    } catch (const engine::Error& e) {
        QGuiApplication::restoreOverrideCursor();
        dialogs().error(this, e.message());
    }
}

}  // namespace ui
