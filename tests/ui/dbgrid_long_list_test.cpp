// A grid over a long list holds only the rows on screen and a few more in its model, and its
// scroll bar ranges over the whole list: scrolling shows other rows without moving the list,
// a move of the list brings its row on screen, a click moves the list to the row clicked, typing
// in a cell that scrolls away is kept, and the CSV file holds every row.
#include "ui_fixture.h"

#include "support/window_picture.h"
#include "ui/celleditor.h"
#include "ui/datasetmodel.h"
#include "ui/dbgrid.h"

#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>

namespace ui_test {
namespace {

constexpr int kRows = 3000;

class LongGridTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Items 1 to 3000 (K002 = K001 = i, K005 = "d" and i).
        tdb.sql(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1) "
                               "INSERT INTO house11 (K001, K002, K005) SELECT i, i, 'd' || CAST(i AS TEXT) FROM k")
                    .arg(kRows));
        list->close();
        list->open();
        grid = new ui::DBGrid(window.get());
        grid->setObjectName("grid");
        grid->setDataset(list.get(), {"K002", "K005", "K014"});
        show(grid);
        grid->setFocus();
        QApplication::processEvents();
        model = grid->datasetModel();
        bar = grid->verticalScrollBar();
        full = grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize();
    }
    void scrollTo(int value) {
        bar->setValue(value);
        QApplication::processEvents();
    }
    // The list row shown in the top row of the screen, read from what the view paints.
    QString topRowShown() const { return grid->model()->index(grid->rowAt(0), 0).data().toString(); }
    // The model rows whose row header carries the current-row mark.
    std::vector<int> marked() const {
        std::vector<int> rows;
        for (int r = 0; r < model->rowCount(); ++r)
            if (!model->headerData(r, Qt::Vertical, Qt::DecorationRole).isNull())
                rows.push_back(r);
        return rows;
    }
    QString editorText() const {
        ui::CellEditor* e = grid->cellEditor();
        return e ? e->text() : QStringLiteral("<no editor>");
    }

    ui::DBGrid* grid = nullptr;
    ui::DatasetModel* model = nullptr;
    QScrollBar* bar = nullptr;
    int full = 0;
};

TEST_F(LongGridTest, HoldsAScreenfulAndScrollsOverTheWholeListWithoutMovingIt) {
    ASSERT_GT(full, 3);
    EXPECT_LE(model->rowCount(), full + 80) << "the model holds the screen, not the list";
    EXPECT_LE(grid->verticalHeader()->count(), full + 80) << "no header section per row of the list";
    EXPECT_EQ(model->listRows(), kRows);
    EXPECT_EQ(bar->maximum(), kRows - full);
    EXPECT_EQ(bar->pageStep(), full);
    EXPECT_EQ(marked(), std::vector<int>{0});

    scrollTo(1500);
    EXPECT_EQ(topRowShown(), "1501");
    EXPECT_EQ(grid->verticalHeader()->offset(), 0);
    EXPECT_EQ(list->currentRow(), 0) << "scrolling does not move the list";
    EXPECT_TRUE(marked().empty()) << "the current row is not on screen";
    EXPECT_EQ(grid->cellEditor(), nullptr);
    EXPECT_TRUE(testing_support::keepPicture(window.get(), "long_grid_scrolled"));

    // The current row back on screen: its mark, its cell and the editor on it.
    scrollTo(0);
    EXPECT_EQ(marked(), std::vector<int>{0});
    EXPECT_EQ(editorText(), "1");

    scrollTo(bar->maximum());
    EXPECT_EQ(topRowShown(), QString::number(kRows - full + 1));
    EXPECT_EQ(model->index(full - 1, 0).data().toString(), QString::number(kRows));
}

TEST_F(LongGridTest, AMoveOfTheListBringsItsRowOnScreen) {
    struct Case {
        const char* what;
        std::function<void()> move;
        int row, top;  // the list's row afterwards and the list row at the top of the screen
    };
    const Case cases[] = {
        {"Ctrl+End", [&] { key(Qt::Key_End, Qt::ControlModifier); }, kRows - 1, kRows - full},
        {"Up", [&] { key(Qt::Key_Up); }, kRows - 2, kRows - full},
        // Above the screen: the row comes on screen at its top.
        {"a row found", [&] { list->locate("K002", "1200"); QApplication::processEvents(); }, 1199, 1199},
        {"PageUp", [&] { key(Qt::Key_PageUp); }, 1199 - full, 1199 - full},
        // Below it: at its bottom.
        {"PageDown twice", [&] { key(Qt::Key_PageDown); key(Qt::Key_PageDown); }, 1199 + full, 1199 + 1},
        {"Ctrl+Home", [&] { key(Qt::Key_Home, Qt::ControlModifier); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.move();
        EXPECT_EQ(list->currentRow(), c.row);
        EXPECT_EQ(bar->value(), c.top);
        EXPECT_EQ(topRowShown(), QString::number(c.top + 1));
        ASSERT_GE(grid->currentIndex().row(), 0);
        EXPECT_EQ(model->listRow(grid->currentIndex().row()), c.row);
        EXPECT_EQ(marked(), std::vector<int>{grid->currentIndex().row()});
        EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(grid->currentIndex())));
        EXPECT_EQ(editorText(), QString::number(c.row + 1));
    }
}

TEST_F(LongGridTest, AClickInScrolledRowsMovesTheListToTheRowClicked) {
    scrollTo(700);
    const QRect r = grid->visualRect(grid->model()->index(2, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(list->currentRow(), 702);
    EXPECT_EQ(bar->value(), 700) << "a row on screen is not scrolled to";
    EXPECT_EQ(editorText(), "d703");
    key(Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 703);
    EXPECT_EQ(bar->value(), 700);
}

TEST_F(LongGridTest, TypingInACellThatScrollsAwayIsWrittenIntoTheRow) {
    grid->setSelectedColumn(1);
    type("新");
    ASSERT_EQ(list->mode(), engine::Mode::Edit);
    scrollTo(2000);
    EXPECT_EQ(list->text("K005"), "新") << "written into the row, not lost with the editor";
    EXPECT_EQ(list->mode(), engine::Mode::Edit);
    key(Qt::Key_Down);  // back on screen, then on to the next row: the row is stored
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(stored("select K005 from house11 where K001 = 1"), "新");
}

TEST_F(LongGridTest, TheCsvFileHoldsEveryRowOfTheList) {
    QTemporaryDir dir;
    const QString path = dir.filePath("items.csv");
    scrollTo(1000);
    grid->saveAsCsv(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_GE(lines.size(), kRows + 1);
    EXPECT_EQ(lines.at(1).trimmed().toStdString(), "\"1\",\"d1\",\"\"");
    EXPECT_EQ(lines.at(kRows).trimmed().toStdString(), "\"3000\",\"d3000\",\"\"");
}

}  // namespace
}  // namespace ui_test
