// The change-log window 異動紀錄: read-only, newest first, one unit's rows or the whole log,
// filtered by table, desk, text and days, saved as CSV; it takes a page at a time.
#include "support/temp_database.h"

#include "data/tables.h"
#include "engine/dataset.h"
#include "history/logmodel.h"
#include "history/uchangelog.h"

#include <QApplication>
#include <QComboBox>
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
    // Three of the four logged changes belong to k1; the one for k2 must not appear.
    ASSERT_EQ(w.model()->rowCount(), 3);
    EXPECT_EQ(cell(w, 0, 5), "house1");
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
    // Each case is counted within k1's three entries. Desk text clerk finds them all although the
    // desk column shows 櫃台, and 02- matches the phone change alone.
    const Case cases[] = {
        {"house2", "", "", 2}, {"house1", "", "", 1}, {"", "clerk", "", 3},
        {"", "會計", "", 0},   {"", "", "王大明", 1},  {"", "", "02-", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "|" + c.desk + "|" + c.text);
        auto* table = w.findChild<QComboBox*>(QStringLiteral("table"));
        // findData gives -1 for a value that is not in the list; max turns that into the first
        // entry, which filters nothing.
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
    // Both ends of the range count, so a single day can be given as from and to.
    w.setDates(today, today);
    w.search();
    EXPECT_EQ(w.model()->rowCount(), 3);
    w.setDates(today.addDays(-2), today.addDays(-1));
    w.search();
    EXPECT_EQ(w.model()->rowCount(), 0);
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

}  // namespace
