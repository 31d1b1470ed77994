// Long views read their row ids a stretch at a time, as they are shown or moved to: wherever a
// view is first used (its end, its middle, a found row), every row is at its place, and stores,
// deletes and re-reads through it keep the others at theirs.
#include "engine/dataset.h"
#include "engine/query.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

#include <functional>

using engine::Dataset;
using testing_support::TempDatabase;

namespace {

constexpr int kRows = 1000;

QString number(int i) { return QStringLiteral("N%1").arg(i, 5, 10, QChar(u'0')); }

// Numbers N00001 to N01000; every third in use, the others idle.
void fillPool(TempDatabase& t) {
    t.sql(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1) "
                         "INSERT INTO house9 (I001, I002) SELECT 'N' || substr(CAST(100000 + i AS TEXT), 2), "
                         "CASE WHEN i % 3 = 0 THEN '使用中' ELSE '閒置' END FROM k")
              .arg(kRows));
}

// The first field of every row, top to bottom, as a grid scrolled down shows them.
std::string shown(const Dataset& view) {
    QStringList out;
    for (int r = 0; r < view.rowCount(); ++r)
        out << view.displayText(r, 0);
    return out.join(u' ').toStdString();
}

std::string joined(const QStringList& rows) { return rows.join(u' ').toStdString(); }

// Each test's own database, with the pool filled.
class DatasetLongViews : public ::testing::Test {
protected:
    DatasetLongViews() { fillPool(t); }
    TempDatabase t;
};

}  // namespace

TEST_F(DatasetLongViews, WhereverAViewIsFirstUsedEveryRowIsAtItsPlace) {
    QStringList all, idle, descending;
    for (int i = 1; i <= kRows; ++i) {
        all << number(i);
        if (i % 3 != 0)
            idle << number(i);
        descending.prepend(number(i));
    }
    struct View {
        const char* what;
        std::function<std::unique_ptr<Dataset>()> make;
        const QStringList& expected;
    };
    const View views[] = {
        {"table order", [&] { return std::make_unique<Dataset>(t.db(), "house9.db"); }, all},
        {"narrowed",
         [&] {
             auto v = std::make_unique<Dataset>(t.db(), "house9.db");
             v->setNarrowing("I002", [] { return QStringLiteral("閒置"); });
             return v;
         },
         idle},
        {"sorted down",
         [&] {
             auto q = std::make_unique<engine::Query>(t.db());
             q->setSql("select * from house9 order by i001 desc");
             return std::unique_ptr<Dataset>(std::move(q));
         },
         descending},
    };
    // Each first use returns the row it should land on.
    struct Start {
        const char* what;
        std::function<int(Dataset&, const QStringList&)> go;
    };
    const Start starts[] = {
        {"last", [](Dataset& v, const QStringList& e) { v.last(); return int(e.size()) - 1; }},
        {"a grid click in the middle", [](Dataset& v, const QStringList&) { v.moveTo(600); return 600; }},
        {"a long step", [](Dataset& v, const QStringList&) { v.moveBy(450); return 450; }},
        {"locate", [](Dataset& v, const QStringList& e) { EXPECT_TRUE(v.locate("I001", e[555])); return 555; }},
        {"re-read far down",
         [](Dataset& v, const QStringList&) {
             v.moveTo(520);
             v.refresh();
             return 520;
         }},
    };
    for (const View& view : views) {
        for (const Start& start : starts) {
            SCOPED_TRACE(std::string(view.what) + ", " + start.what);
            auto v = view.make();
            v->open();
            ASSERT_EQ(v->rowCount(), view.expected.size());
            const int row = start.go(*v, view.expected);
            EXPECT_EQ(v->currentRow(), row);
            EXPECT_EQ(v->text("I001"), view.expected[row]);
            v->prior();
            EXPECT_EQ(v->text("I001"), view.expected[row - 1]);
            EXPECT_EQ(shown(*v), joined(view.expected));
        }
    }
}

TEST_F(DatasetLongViews, StoresAndDeletesThroughALongViewKeepTheOtherRowsAtTheirPlaces) {
    QStringList all;
    for (int i = 1; i <= kRows; ++i)
        all << number(i);
    auto fresh = [&] {
        auto v = std::make_unique<Dataset>(t.db(), "house9.db");
        v->open();
        return v;
    };
    auto put = [](Dataset& v, const char* no) {
        v.setText("I001", QString::fromLatin1(no));
        v.setText("I002", QStringLiteral("閒置"));
        v.post();
    };
    {
        SCOPED_TRACE("delete far down");
        auto v = fresh();
        v->moveTo(700);
        v->remove();
        all.removeAt(700);
        EXPECT_EQ(v->currentRow(), 700);
        EXPECT_EQ(v->text("I001"), all[700]);
        EXPECT_EQ(shown(*v), joined(all));
    }
    {
        SCOPED_TRACE("append");
        auto v = fresh();
        v->append();
        put(*v, "X1");
        all << "X1";
        v->first();
        v->last();
        EXPECT_EQ(v->text("I001"), "X1");
        EXPECT_EQ(shown(*v), joined(all));
    }
    {
        SCOPED_TRACE("insert among the others, then one cancelled");
        auto v = fresh();
        v->moveTo(300);
        v->insert();
        put(*v, "X2");
        all.insert(300, "X2");
        EXPECT_EQ(v->currentRow(), 300);
        v->moveTo(800);
        v->insert();
        v->setText("I001", "X3");
        v->cancel();
        EXPECT_EQ(v->currentRow(), 800);
        EXPECT_EQ(v->text("I001"), all[800]);
        EXPECT_EQ(shown(*v), joined(all));
        // Read again, the new row is in table order: last.
        all.move(300, all.size() - 1);
    }
    {
        SCOPED_TRACE("edit far down");
        auto v = fresh();
        v->moveTo(900);
        v->edit();
        v->setText("I001", "X4");
        v->post();
        all[900] = "X4";
        EXPECT_EQ(v->text("I001"), "X4");
        EXPECT_EQ(shown(*v), joined(all));
    }
    {
        SCOPED_TRACE("re-read after a row before the current one went elsewhere");
        auto v = fresh();
        v->moveTo(950);
        const QString here = v->text("I001");
        t.sql("DELETE FROM house9 WHERE I001 = 'N00011'");
        all.removeAll("N00011");
        v->refresh();
        EXPECT_EQ(v->text("I001"), here);
        EXPECT_EQ(v->currentRow(), 949);
        EXPECT_EQ(shown(*v), joined(all));
    }
}

// Rows deleted elsewhere before the view read their stretch are not there when it reads it:
// scrolled down, the rows after them move up and the places left at the end show empty;
// nothing fails while painting, and editing such a place says the row is gone. A re-read
// counts again.
TEST_F(DatasetLongViews, RowsGoneBeforeTheirStretchIsReadLeaveEmptyPlacesAtTheEnd) {
    Dataset v(t.db(), "house9.db");
    v.open();
    ASSERT_EQ(v.rowCount(), kRows);
    t.sql("DELETE FROM house9 WHERE I001 IN ('N00601', 'N00602', 'N00603')");
    QStringList expected;
    for (int i = 1; i <= kRows; ++i)
        if (i < 601 || i > 603)
            expected << number(i);
    expected << QString() << QString() << QString();
    EXPECT_EQ(shown(v), joined(expected));
    EXPECT_EQ(v.rowCount(), kRows);
    v.last();
    EXPECT_NE(testing_support::errorOf([&] { v.edit(); }).indexOf(QStringLiteral("已經被刪除")), -1);
    EXPECT_EQ(v.mode(), engine::Mode::Browse);
    v.refresh();
    EXPECT_EQ(v.rowCount(), kRows - 3);
    EXPECT_EQ(v.text("I001"), number(kRows));
}

// A callback that the narrowing decides exactly: storage counts and lists the rows, and the
// callback still takes a row stored here out of the view when it no longer accepts it.
TEST_F(DatasetLongViews, ACallbackTheNarrowingDecidesStillTakesOutARowStoredHere) {
    t.sql("UPDATE house9 SET I002 = ' 閒置 ' WHERE I001 = 'N01000'");
    Dataset v(t.db(), "house9.db");
    v.setNarrowing("I002", [] { return QStringLiteral("閒置"); }, Dataset::Match::Trimmed);
    v.setFilter([](const engine::Record& r) { return r.text(1).trimmed() == QStringLiteral("閒置"); },
                Dataset::Check::SameAsNarrowing);
    v.open();
    const int idle = kRows - kRows / 3;
    ASSERT_EQ(v.recordCount(), idle);
    v.last();
    EXPECT_EQ(v.text("I001"), "N01000");
    v.edit();
    v.setText("I002", QStringLiteral("使用中"));
    v.post();
    EXPECT_EQ(v.recordCount(), idle - 1);
    EXPECT_EQ(v.text("I001"), "N00998");
}

// A re-read that fails leaves a long view reading the rest of its rows as it counted them, not
// with the narrowing and callback the failed re-read was to use.
TEST_F(DatasetLongViews, AFailedReReadKeepsReadingTheRowsAsTheyWereCounted) {
    Dataset v(t.db(), "house9.db");
    v.open();
    ASSERT_EQ(v.rowCount(), kRows);
    v.setNarrowing("I002", [] { return QStringLiteral("閒置"); });
    v.setFilter([](const engine::Record&) -> bool { throw engine::Error("read failed"); });
    EXPECT_THROW(v.refresh(), engine::Error);
    EXPECT_EQ(v.rowCount(), kRows);
    for (int r : {300, 999, 600})
        EXPECT_EQ(v.displayText(r, 0), number(r + 1)) << r;
}

// Row ids a long view reads inside a transaction that is rolled back are taken back with it:
// the view is again partly read, and reads those rows afresh when it next needs them.
TEST_F(DatasetLongViews, RowIdsReadInsideARolledBackTransactionAreReadAgainAfterIt) {
    Dataset v(t.db(), "house9.db");
    v.open();
    ASSERT_EQ(v.rowCount(), kRows);
    {
        engine::Transaction tx(t.db());
        t.db().exec(QStringLiteral("DELETE FROM house9 WHERE I001 = 'N00700'"));
        EXPECT_TRUE(v.locate("I001", "N00001"));  // reads every row id, without N00700
    }
    EXPECT_EQ(v.currentRow(), 0);
    EXPECT_TRUE(v.locate("I001", "N00700"));
    EXPECT_EQ(v.currentRow(), 699);
    EXPECT_EQ(shown(v), joined([] {
                  QStringList all;
                  for (int i = 1; i <= kRows; ++i)
                      all << number(i);
                  return all;
              }()));
}
