// Every grid saves the rows it shows as a CSV file for a spreadsheet, from its context menu.
#include "ui_fixture.h"

#include "ui/datasetmodel.h"
#include "ui/dbgrid.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

namespace ui_test {
namespace {

const QByteArray kBom("\xEF\xBB\xBF");

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class GridExportTest : public UiFixture {
protected:
    // Three columns: K002 (integer), K005 (text), K014 (text); the first item holds Chinese,
    // a comma and a quote.
    void open() {
        addItems({2, 1});
        list->first();
        list->edit();
        list->setText("K005", QStringLiteral("管理費,\"六月\""));
        list->setText("K014", QStringLiteral("Y"));
        list->post();
        grid = new ui::DBGrid(window.get());
        grid->setDataset(list.get(), {"K002", "K005", "K014"});
        show(grid);
    }
    QString out() const { return dir.filePath(QStringLiteral("grid.csv")); }

    QTemporaryDir dir;
    ui::DBGrid* grid = nullptr;
};

TEST_F(GridExportTest, SavesTheRowsWithTheTitlesAsShownInTheShownOrder) {
    open();
    const QString t0 = grid->datasetModel()->title(0), t2 = grid->datasetModel()->title(2);
    grid->setColumnTitle(1, QStringLiteral("摘要"));
    grid->horizontalHeader()->moveSection(2, 0);  // K014 is shown first

    grid->saveAsCsv(out());
    EXPECT_EQ(readFile(out()), kBom
                  + QStringLiteral("\"%1\",\"%2\",\"摘要\"\r\n").arg(t2, t0).toUtf8()
                  + QStringLiteral("\"Y\",\"2\",\"管理費,\"\"六月\"\"\"\r\n").toUtf8()
                  + "\"\",\"1\",\"d1\"\r\n");

    // A hidden column stays out; an empty list gives the titles alone.
    grid->setColumnHidden(1, true);
    list->setFilter([](const engine::Record&) { return false; });
    list->refresh();
    grid->saveAsCsv(out());
    EXPECT_EQ(readFile(out()), kBom + QStringLiteral("\"%1\",\"%2\"\r\n").arg(t2, t0).toUtf8());
}

TEST_F(GridExportTest, AFileThatCannotBeWrittenIsAnErrorAndTheOldFileStays) {
    open();
    grid->saveAsCsv(out());
    const QByteArray before = readFile(out());
    EXPECT_THROW(grid->saveAsCsv(dir.filePath(QStringLiteral("no/such/folder/x.csv"))), engine::Error);
    EXPECT_EQ(readFile(out()), before);
}

TEST_F(GridExportTest, TheContextMenuAsksForTheFileAndSavesIt) {
    open();
    grid->saveAsCsv(dir.filePath(QStringLiteral("direct.csv")));

    bool menuOffered = false, dialogShown = false;
    // The operator: picks the menu's entry with the keyboard, then names the file.
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* save = menu->findChild<QAction*>("saveAsCsv");
        menuOffered = save && save->isEnabled() && menu->actions().contains(save);
        QTimer::singleShot(50, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                dialogShown = dialog->acceptMode() == QFileDialog::AcceptSave;
                dialog->setDirectory(dir.path());
                // The operator types the name; the suffix comes by itself.
                if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
                    name->setText(QStringLiteral("grid"));
                static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own, as its button does
            }
        });
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint at = grid->visualRect(grid->model()->index(0, 0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &event);
    QApplication::processEvents();

    EXPECT_TRUE(menuOffered);
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(readFile(out()), readFile(dir.filePath(QStringLiteral("direct.csv"))));
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace ui_test
