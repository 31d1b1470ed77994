// The grid's context menu and the CSV file it saves.
#include "ui/dbgrid.h"

#include "ui/csvfile.h"
#include "ui/datasetmodel.h"

#include "engine/csv.h"

#include <QContextMenuEvent>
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
        for (int row = 0; row < model_->listRows(); ++row) {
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
    saveCsvAsked(this, [this](const QString& path) { saveAsCsv(path); });
}

}  // namespace ui
