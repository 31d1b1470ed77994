// The shared data module: what it opens, in which order, and its one hook.
#include "data/handoff.h"
#include "data/udatamodule1.h"
#include "engine/error.h"
#include "support/temp_database.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using testing_support::TempDatabase;

// The tables behind the members, in the order they are opened.
const QStringList kOpeningOrder = {QStringLiteral("house6"), QStringLiteral("house7"),
                                   QStringLiteral("house5"), QStringLiteral("house8"),
                                   QStringLiteral("house1"), QStringLiteral("house9"),
                                   QStringLiteral("house3")};

// Keeps the texts in the order they were set, so a test can tell a label that was not touched (an
// empty list) from one that was written, and can read the latest text with last().
class RecordingLabel : public data::UnitCountLabel {
public:
    void setLabel1Text(const QString& text) override { texts << text; }
    QStringList texts;
};

// Sets UnitPickerFromParking for one test and puts 0 back afterwards.
class UnitPickerOpen {
public:
    // handOff() is one instance for the whole process, so without the reset in the destructor the
    // value would reach later tests, even when an ASSERT leaves the test early. The destructor
    // writes 0 and not the value found before, so two of these must not be nested.
    explicit UnitPickerOpen(int value) { data::handOff().UnitPickerFromParking = value; }
    ~UnitPickerOpen() { data::handOff().UnitPickerFromParking = 0; }
};

// Both callers add their rows before they build the module, so the rows are already stored when
// qhouse1 opens.
void addUnit(engine::Database& db, const QString& key, const QString& building) {
    engine::Dataset units(db, QStringLiteral("house1.DB"));
    units.open();
    units.append();
    units.setText(QStringLiteral("A001"), key);
    units.setText(QStringLiteral("A003"), building);
    units.post();
}

TEST(TDataModule1, OpensItsSevenMembersOnAFreshDatabase) {
    TempDatabase db;
    data::TDataModule1 module(db.session());

    EXPECT_EQ(&module.Database1, &db.session().database(QStringLiteral("house")));
    EXPECT_EQ(&module.Database1, &db.session().database(engine::kMainAlias)) << "both names, one connection";
    // Index i pairs this list with kOpeningOrder, so the two must stay in step; qhouse1 stands at
    // index 4, beside house1.
    const engine::Dataset* members[] = {module.house6.get(), module.house7.get(), module.house5.get(),
                                        module.house8.get(), module.qhouse1.get(), module.house9.get(),
                                        module.house3.get()};
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(members[i], nullptr);
        EXPECT_EQ(members[i]->mode(), engine::Mode::Browse) << kOpeningOrder[i].toStdString();
        EXPECT_EQ(members[i]->table().name(), kOpeningOrder[i]);
    }
    EXPECT_EQ(module.qhouse1->sql(), QStringLiteral("select * from house1;"));
    EXPECT_EQ(&module.session(), &db.session());
}

TEST(TDataModule1, OpensInOrderAndStopsAtTheFirstMissingTable) {
    // With member i and every later table gone, the error names member i: all before it opened,
    // and none after it was tried first.
    for (int i = 0; i < kOpeningOrder.size(); ++i) {
        SCOPED_TRACE(kOpeningOrder[i].toStdString());
        TempDatabase db;
        // With i = 2, house6 and house7 stay and the other five tables are dropped, so the error
        // has to name house5.
        for (int j = i; j < kOpeningOrder.size(); ++j)
            db.sql(QStringLiteral("drop table ") + kOpeningOrder[j]);
        try {
            data::TDataModule1 module(db.session());
            ADD_FAILURE() << "opened without its tables";
        } catch (const engine::Error& e) {
            EXPECT_TRUE(e.message().contains(kOpeningOrder[i], Qt::CaseInsensitive)) << e.message().toStdString();
            for (int j = i + 1; j < kOpeningOrder.size(); ++j)
                EXPECT_FALSE(e.message().contains(kOpeningOrder[j], Qt::CaseInsensitive));
        }
    }
}

TEST(TDataModule1, UnitCountLabelIsLeftAloneWhileTheUnitPickerIsNotOpen) {
    TempDatabase db;
    addUnit(db.db(), QStringLiteral("20050619101010"), QStringLiteral("A棟"));
    addUnit(db.db(), QStringLiteral("20050619101011"), QStringLiteral("B棟"));
    data::TDataModule1 module(db.session());
    RecordingLabel label;
    module.setUnitCountLabel(&label);

    // With the flag at 0, moving, closing and reopening are all tried. The two rows give next() a
    // real second row to move to.
    UnitPickerOpen closed(0);
    module.qhouse1->next();
    module.qhouse1->close();
    module.qhouse1->open();
    EXPECT_TRUE(label.texts.isEmpty());
}

TEST(TDataModule1, UnitCountLabelFollowsTheUnitQueryWhileTheUnitPickerIsOpen) {
    TempDatabase db;
    addUnit(db.db(), QStringLiteral("20050619101010"), QStringLiteral("A棟"));
    addUnit(db.db(), QStringLiteral("20050619101011"), QStringLiteral("B棟"));
    data::TDataModule1 module(db.session());
    RecordingLabel label;
    module.setUnitCountLabel(&label);
    // Declared last and so destroyed first: the flag is back at 0 before the label and then the
    // module go.
    UnitPickerOpen open(1);

    module.qhouse1->close();
    module.qhouse1->setSql(QStringLiteral("select * from house1 order by a003 desc"));
    module.qhouse1->open();
    // last() needs a list that is not empty, so the test stops here if no text arrived.
    ASSERT_FALSE(label.texts.isEmpty());
    EXPECT_EQ(label.texts.last(), QStringLiteral("目前2筆"));

    module.qhouse1->close();
    module.qhouse1->setSql(QStringLiteral("select * from house1 where a003 = :p"));
    // Neither stored unit is in this building, so an empty result must write its own count of 0
    // and not leave the earlier 2 standing.
    module.qhouse1->setParam(QStringLiteral("C棟"));
    module.qhouse1->open();
    EXPECT_EQ(label.texts.last(), QStringLiteral("目前0筆"));

    // Once the picker is gone and has taken its label away, nothing is touched.
    module.setUnitCountLabel(nullptr);
    // Cleared so that the last check sees just what comes after the label was taken away. The flag
    // is still 1 here, so the null label alone has to keep the hook quiet.
    label.texts.clear();
    module.qhouse1->close();
    module.qhouse1->open();
    EXPECT_TRUE(label.texts.isEmpty());
}

}  // namespace
