// The change-log window 異動紀錄: read-only, newest first, one unit's rows or the whole log,
// filtered by table, desk, text and days, saved as CSV; it takes a page at a time.
#include "support/temp_database.h"
#include "support/window_picture.h"

#include "billing/payments.h"
#include "billing/receiptnumbers.h"
#include "data/tables.h"
#include "engine/dataset.h"
#include "history/logmodel.h"
#include "history/uchangelog.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QComboBox>
#include <QHeaderView>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::TempDatabase;

namespace {

// Drives the change-log window against entries produced by real edits. SetUp lays rows down with
// plain SQL, which leaves no log entries, names the desk, and then makes four changes through
// Dataset, three for k1 and one for k2. The desk has to be set before those edits, since the
// entries carry it. Each test opens its own Tchangelog on that log and reads the model's cells as
// text. Expected row counts rest on these four entries, so another edit in SetUp changes them.
class ChangeLogWindow : public testing::Test {
protected:
    void SetUp() override {
        t.sql("insert into house1 (A001, A005) values ('k1', 'A-0101'), ('k2', 'A-0102')");
        t.sql("insert into house2 (B001, B002, B007) values ('k1', '王小明', '02-1111'), ('k2', '李四', '02-9999')");
        t.db().changeLog().setDesk({QStringLiteral("櫃台"), QStringLiteral("clerk"), QStringLiteral("dalou"), QStringLiteral("0.1")});
        // k1's owner changes twice, k2's once, then k1's unit.
        engine::Dataset owners(t.db(), "house2.DB");
        owners.open();
        // Changes one field of the row whose first field equals the key. A failed ASSERT_TRUE
        // leaves just this lambda, so SetUp would go on with the next change.
        auto store = [&](engine::Dataset& d, const char* key, const char* field, const QString& value) {
            ASSERT_TRUE(d.locate(d.table().field(0).name, key));
            d.edit();
            d.setText(field, value);
            d.post();
        };
        store(owners, "k1", "B007", QStringLiteral("02-2222"));
        store(owners, "k2", "B007", QStringLiteral("02-8888"));
        store(owners, "k1", "B002", QStringLiteral("王大明"));
        engine::Dataset units(t.db(), "house1.DB");
        units.open();
        store(units, "k1", "A005", QStringLiteral("A-0199"));
    }

    static QString cell(const history::Tchangelog& w, int row, int column) {
        return w.model()->index(row, column).data().toString();
    }

    TempDatabase t;
};

TEST_F(ChangeLogWindow, ShowsOneUnitsEntriesNewestFirstAndFilters) {
    history::Tchangelog w(t.db(), QStringLiteral("k1"));
    ASSERT_EQ(w.model()->rowCount(), 3);
    EXPECT_EQ(cell(w, 0, 5), "房屋資料");
    EXPECT_EQ(cell(w, 1, 5), "所有權人");
    // The unit by its number as it is now, its key in the tooltip.
    EXPECT_EQ(cell(w, 0, 6), "A-0199");
    EXPECT_EQ(w.model()->index(0, 6).data(Qt::ToolTipRole).toString(), "索引 k1");
    EXPECT_EQ(cell(w, 0, 9), "戶號：A-0101 → A-0199");
    EXPECT_EQ(cell(w, 1, 9), "所有權人：王小明 → 王大明");
    EXPECT_EQ(cell(w, 2, 9), "聯絡電話：02-1111 → 02-2222");
    EXPECT_EQ(cell(w, 2, 1), "櫃台");
    EXPECT_EQ(w.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);

    struct Case {
        const char* table;
        const char* desk;
        const char* text;
        int rows;
    };
    const Case cases[] = {
        {"house2", "", "", 2}, {"house1", "", "", 1}, {"", "clerk", "", 3},
        {"", "會計", "", 0},   {"", "", "王大明", 1},  {"", "", "02-", 1},
        // Old and new values only: not the field names, not the way the changes are kept.
        {"", "", "[[", 0},     {"", "", "B007", 0},   {"", "", "A-01", 1},  {"", "", "\"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "|" + c.desk + "|" + c.text);
        auto* table = w.findChild<QComboBox*>(QStringLiteral("table"));
        table->setCurrentIndex(std::max(0, table->findData(QString::fromUtf8(c.table))));
        w.findChild<QLineEdit*>(QStringLiteral("desk"))->setText(QString::fromUtf8(c.desk));
        w.findChild<QLineEdit*>(QStringLiteral("text"))->setText(QString::fromUtf8(c.text));
        w.search();
        EXPECT_EQ(w.model()->rowCount(), c.rows);
    }

    // Days: today holds every entry, yesterday none.
    w.findChild<QComboBox*>(QStringLiteral("table"))->setCurrentIndex(0);
    w.findChild<QLineEdit*>(QStringLiteral("desk"))->clear();
    w.findChild<QLineEdit*>(QStringLiteral("text"))->clear();
    const QDate today = QDate::currentDate();
    w.setDates(today, today);
    w.search();
    EXPECT_EQ(w.model()->rowCount(), 3);
    w.setDates(today.addDays(-2), today.addDays(-1));
    w.search();
    EXPECT_EQ(w.model()->rowCount(), 0);
}

// The program's name and version fit their column; 異動內容 comes last and takes the room left;
// 登入, empty on a file, is shown only on a server, before 異動內容.
TEST_F(ChangeLogWindow, EachColumnHasTheRoomItsTextNeeds) {
    t.db().changeLog().setDesk({QStringLiteral("櫃台"), QStringLiteral("clerk"), QStringLiteral("dalou-admin"), QStringLiteral("0.1")});
    engine::Dataset owners(t.db(), "house2.DB");
    owners.open();
    owners.edit();
    owners.setText("B007", QStringLiteral("02-3333"));
    owners.post();
    history::Tchangelog w(t.db(), QString());
    w.resize(1000, 520);
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(cell(w, 0, 3), QStringLiteral("dalou-admin 0.1"));
    const QTableView* grid = w.grid();
    const QHeaderView* header = grid->horizontalHeader();
    EXPECT_GE(grid->columnWidth(3), grid->fontMetrics().horizontalAdvance(cell(w, 0, 3)) + 6);
    EXPECT_EQ(header->logicalIndex(header->count() - 1), history::LogModel::kChangesColumn);
    // What the others leave in a window of 1,000 pixels (less on a server, with 登入 shown).
    EXPECT_GE(grid->columnWidth(history::LogModel::kChangesColumn), t.db().location().isFile() ? 250 : 150);
    EXPECT_EQ(grid->isColumnHidden(history::LogModel::kLoginColumn), t.db().location().isFile());
    EXPECT_EQ(header->visualIndex(history::LogModel::kLoginColumn) + 1, header->visualIndex(history::LogModel::kChangesColumn));
    testing_support::keepPicture(&w, QStringLiteral("changelog"));
}

TEST_F(ChangeLogWindow, TheWholeLogReadsAPageAtATimeAndSavesEveryEntry) {
    // More entries than a page.
    engine::Dataset residents(t.db(), "house3.DB");
    residents.open();
    // With the four entries from SetUp the log holds kPage + 14, enough for one full page and a
    // short second one.
    for (int i = 0; i < history::LogModel::kPage + 10; ++i) {
        residents.append();
        residents.setText("C001", "k2");
        residents.setText("C002", QStringLiteral("住戶%1").arg(i));
        residents.post();
    }
    history::Tchangelog w(t.db());
    EXPECT_EQ(w.model()->rowCount(), history::LogModel::kPage);
    // The empty braces are an invalid QModelIndex, which stands for the root of a flat model.
    ASSERT_TRUE(w.model()->canFetchMore({}));
    w.model()->fetchMore({});
    EXPECT_EQ(w.model()->rowCount(), history::LogModel::kPage + 14);
    EXPECT_FALSE(w.model()->canFetchMore({}));
    // The oldest entry, the first change made in SetUp, ends up in the last row, so the order
    // holds across the page boundary.
    EXPECT_EQ(cell(w, w.model()->rowCount() - 1, 9), "聯絡電話：02-1111 → 02-2222");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    w.saveAsCsv(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The last line may end in a line break too; skipping empty parts keeps that from counting as
    // a line. What remains is one heading line plus one line for each entry.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 1 + history::LogModel::kPage + 14);
    EXPECT_TRUE(lines.constFirst().contains(QStringLiteral("\"異動內容\"")));
    EXPECT_TRUE(lines.constLast().contains(QStringLiteral("02-1111 → 02-2222")));

    // A picture of the window is saved when the environment variable names a folder; otherwise
    // this step is passed over.
    if (const QString shots = qEnvironmentVariable("DALOU_SHOT_DIR"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(shots + "/changelog.png"));
    }
}

// Enter in 內容 or 工作站 filters and does nothing else: no date picker opens, 日期從 stays.
TEST_F(ChangeLogWindow, EnterInATextFieldOnlyFilters) {
    history::Tchangelog w(t.db(), QStringLiteral("k1"));
    w.show();
    for (const char* name : {"text", "desk"}) {
        SCOPED_TRACE(name);
        auto* field = w.findChild<QLineEdit*>(QString::fromLatin1(name));
        field->setFocus();
        QTest::keyClicks(field, name == std::string("text") ? "A-0199" : "clerk");
        QWidget* opened = nullptr;
        QTimer::singleShot(0, [&] {
            opened = QApplication::activeModalWidget() != &w ? QApplication::activeModalWidget() : nullptr;
            if (opened)
                opened->close();
        });
        QTest::keyClick(field, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(opened, nullptr);
        EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("fromDay"))->text(), "不限");
        EXPECT_EQ(w.model()->rowCount(), name == std::string("text") ? 1 : 3);
        field->clear();
    }
    // Every input is named by its label.
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("text"))->accessibleName(), "內容");
    EXPECT_EQ(w.findChild<QComboBox*>(QStringLiteral("table"))->accessibleName(), "資料表");
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("fromDay"))->accessibleName(), "日期從");
}

// A unit's history holds its bills, their items and the payments taken on them, and a parking
// row taken away from it (its unit key emptied) stays in it.
TEST_F(ChangeLogWindow, AUnitsHistoryHoldsItsBillsPaymentsAndTheRowsItLost) {
    engine::Dataset bills(t.db(), "house10.DB");
    bills.open();
    bills.append();
    for (const auto& [f, v] : {std::pair{"J001", "7"}, {"J002", "115年1月5日"}, {"J008", "A-0199"}, {"J015", "k1"}})
        bills.setText(f, QString::fromUtf8(v));
    bills.post();
    engine::Dataset items(t.db(), "house11.DB");
    items.open();
    items.append();
    for (const auto& [f, v] : {std::pair{"K001", "7"}, {"K002", "1"}, {"K003", "115"}, {"K004", "1"}, {"K007", "管理費"},
                               {"K010", "1200"}, {"K011", "1200"}, {"K012", "0"}, {"K013", "1200"}, {"K015", "k1"}})
        items.setText(f, QString::fromUtf8(v));
    items.post();
    billing::Payment cash;
    cash.amount = QStringLiteral("1200");
    cash.date = QDate(2026, 1, 20);
    cash.collector = QStringLiteral("李秀英");
    billing::pay(t.db(), 7, cash);
    billing::receiptNumber(t.db(), 7, 1, 1, QStringLiteral("k1"));  // its receipt printed

    engine::Dataset spaces(t.db(), "house5.DB");
    spaces.open();
    spaces.append();
    spaces.setText("E001", "k1");
    spaces.setText("E003", "B1-001");
    spaces.post();
    spaces.edit();
    spaces.setText("E001", "");
    spaces.post();

    history::Tchangelog w(t.db(), QStringLiteral("k1"));
    QSet<QString> tables;
    for (int r = 0; r < w.model()->rowCount(); ++r)
        tables << cell(w, r, 5);
    for (const char* title : {"繳款單據", "繳款項目", "收款", "收據號碼", "停車位", "房屋資料", "所有權人"})
        EXPECT_TRUE(tables.contains(QString::fromUtf8(title))) << title << " " << QStringList(tables.values()).join(u',').toStdString();
    // The detaching is the newest entry: E001 emptied, under the unit it left.
    EXPECT_EQ(cell(w, 0, 5), "停車位");
    EXPECT_TRUE(cell(w, 0, 9).contains(QStringLiteral("k1 → "))) << cell(w, 0, 9).toStdString();
    // The 資料表 filter offers those tables by their titles.
    auto* table = w.findChild<QComboBox*>(QStringLiteral("table"));
    EXPECT_GE(table->findText(QStringLiteral("收款")), 0);
    EXPECT_EQ(table->findText(QStringLiteral("house10")), -1);
}

}  // namespace
