// The drop-down list over one field of a view, read as it is used.
#include "support/temp_database.h"

#include "engine/dataset.h"
#include "ui/columnlistmodel.h"

#include <QComboBox>
#include <gtest/gtest.h>
#include <memory>

namespace ui_test {
namespace {

TEST(ColumnListModel, ListsEveryRowOfTheViewInOrderWhicheverRowIsReadFirst) {
    testing_support::TempDatabase tdb;
    for (int i = 0; i < 150; ++i)  // more than one block of rows
        tdb.sql(QStringLiteral("insert into house9 (I001, I002) values ('N%1', '閒置')").arg(i));
    auto view = std::make_unique<engine::Dataset>(tdb.db(), QStringLiteral("house9.db"));
    view->open();
    ui::ColumnListModel model;
    model.fill(*view, QStringLiteral("I001"));
    ASSERT_EQ(model.rowCount(), 150);

    QComboBox box;
    box.setModel(&model);
    EXPECT_EQ(box.itemText(149), "N149") << "a row past the first blocks, read first";
    EXPECT_EQ(box.itemText(70), "N70");
    for (int i = 0; i < 150; ++i)
        ASSERT_EQ(model.index(i).data().toString(), QStringLiteral("N%1").arg(i));
    EXPECT_EQ(box.findText("N42"), 42);

    // A view that goes away leaves what was read; fixed texts replace the rows.
    ui::ColumnListModel unread;
    unread.fill(*view, QStringLiteral("I001"));
    EXPECT_EQ(unread.index(3).data().toString(), "N3");
    view.reset();
    EXPECT_EQ(unread.index(3).data().toString(), "N3");
    EXPECT_EQ(unread.index(120).data().toString(), "");
    unread.fill(QStringList{"b1", "b2"});
    EXPECT_EQ(unread.rowCount(), 2);
    EXPECT_EQ(unread.index(1).data().toString(), "b2");
}

}  // namespace
}  // namespace ui_test
