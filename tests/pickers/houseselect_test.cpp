// The unit picker on a temporary database: what it lists at opening, its sorts and filters on
// the shared unit query, and what it hands back for each way of closing.

#include "support/scripted_dialogs.h"
#include "support/temp_database.h"

#include "data/handoff.h"
#include "data/udatamodule1.h"
#include "engine/query.h"
#include "pickers/uhouseselect.h"
#include "ui/dbgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

// Failing checks print texts readably.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using pickers::Thhouseselect;

class HouseSelectTest : public ::testing::Test {
protected:
    // Units laid down in this table order: key, building, floor, area, unit number.
    struct Unit { const char* key; const char* building; const char* floor; const char* area; const char* number; };
    void addUnits(std::initializer_list<Unit> units) {
        for (const Unit& u : units)
            db.sql(QStringLiteral("insert into house1 (A001, A002, A003, A004, A009, A005) values "
                                  "('%1', '翠湖', '%2', '%3', %4, '%5')")
                       .arg(QString::fromUtf8(u.key), QString::fromUtf8(u.building).replace("'", "''"),
                            QString::fromUtf8(u.floor), QString::fromUtf8(u.area), QString::fromUtf8(u.number)));
    }
    // The standard twelve: buildings 甲 (5 strokes) and 東 (8 strokes), whose code page 950 order
    // is the reverse of their Unicode order; areas whose text order is not their numeric order.
    void addTwelve() {
        addUnits({{"k01", "東", "1", "30", "E-1"},  {"k02", "甲", "2", "9", "A-2"},    {"k03", "東", "b1", "100", "E-3"},
                  {"k04", "甲", "1", "45", "A-4"},  {"k05", "O'Neil", "3", "12", "O-5"}, {"k06", "甲", "b1", "20", "A-6"},
                  {"k07", "東", "2", "31", "E-7"},  {"k08", "乙", "1", "8", "B-8"},    {"k09", "", "4", "50", "X-9"},
                  {"k10", "乙", "2", "60", "B-10"}, {"k11", "東", "3", "70", "E-11"},  {"k12", "甲", "4", "80", "A-12"}});
        db.sql(QStringLiteral("insert into house7 (G001) values ('東'), ('甲'), ('乙')"));
        db.sql(QStringLiteral("insert into house9 (I001, I002) values ('E-1', '使用中'), ('Z-9', '閒置')"));
    }

    // The picker as the parking window opens it, shown but driven without a modal loop.
    void open() {
        dm = std::make_unique<data::TDataModule1>(db.session());
        data::handOff().UnitPickerFromParking = 1;
        picker = std::make_unique<Thhouseselect>(*dm);
        picker->show();
        QApplication::processEvents();
    }

    // The keys the list holds, in its order.
    QStringList listedKeys() {
        engine::Query& q = *dm->qhouse1;
        QStringList keys;
        q.first();
        for (int i = 0; i < q.recordCount(); ++i, q.next())
            keys << q.text(QStringLiteral("A001"));
        return keys;
    }
    static QStringList keys(const char* spaced) { return QString::fromLatin1(spaced).split(' ', Qt::SkipEmptyParts); }
    static QStringList items(const QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }

    testing_support::TempDatabase db;
    testing_support::ScriptedDialogs boxes;
    std::unique_ptr<data::TDataModule1> dm;
    std::unique_ptr<Thhouseselect> picker;
};

TEST_F(HouseSelectTest, OpeningListsEveryUnitInTableOrderAndFillsTheFilterLists) {
    addTwelve();
    // A statement left by an earlier use is replaced at opening.
    dm = std::make_unique<data::TDataModule1>(db.session());
    dm->qhouse1->close();
    dm->qhouse1->setSql(QStringLiteral("select * from house1 where a003 = :p"));
    dm->qhouse1->setParam(QStringLiteral("乙"));
    dm->qhouse1->open();
    data::handOff().UnitPickerFromParking = 1;
    picker = std::make_unique<Thhouseselect>(*dm);
    picker->show();
    QApplication::processEvents();

    EXPECT_EQ(picker->windowTitle(), QStringLiteral("戶號選擇"));
    EXPECT_EQ(listedKeys(), keys("k01 k02 k03 k04 k05 k06 k07 k08 k09 k10 k11 k12"));
    EXPECT_EQ(picker->Label2->text(), QStringLiteral("全部12筆"));
    EXPECT_EQ(picker->Label1->text(), QStringLiteral("目前12筆"));
    EXPECT_EQ(items(picker->ComboBox1), (QStringList{"東", "甲", "乙"}));
    EXPECT_EQ(items(picker->ComboBox3), (QStringList{"E-1", "Z-9"}));
    EXPECT_EQ(items(picker->ComboBox2), Thhouseselect::floorList());
    QStringList floors{"b1", "b2"};
    for (int i = 1; i <= 50; ++i)
        floors << QString::number(i);
    EXPECT_EQ(items(picker->ComboBox2), floors);
    // The initial texts stay; filling the lists filtered nothing.
    EXPECT_EQ(picker->ComboBox1->currentText(), QStringLiteral("篩選棟別"));
    EXPECT_EQ(picker->ComboBox2->currentText(), QStringLiteral("篩選樓層"));
    EXPECT_EQ(picker->ComboBox3->currentText(), QStringLiteral("篩選戶號"));

    // Nine header buttons over the column titles, and the grid's columns below them.
    const QStringList captions{"社區別", "棟別", "樓層", "面積", "戶號", "房屋狀況", "房屋型態", "座落地址", "郵遞區號"};
    const QStringList titles{"社區別", "棟別", "樓層", "面積(坪)", "戶號", "房屋狀況", "房屋型態", "座落地址", "郵遞區號"};
    ui::DBGrid* grid = picker->dbgridhouse1;
    ASSERT_EQ(grid->model()->columnCount(), 9);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        QPushButton* b = picker->findChild<QPushButton*>(QStringLiteral("BitBtn%1").arg(i + 1));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), captions[i]);
        EXPECT_EQ(grid->model()->headerData(i, Qt::Horizontal).toString(), titles[i]);
        EXPECT_EQ(b->width(), grid->horizontalHeader()->sectionSize(i));
    }
    EXPECT_TRUE(picker->SpeedButton10->text().isEmpty());
    EXPECT_EQ(picker->SpeedButton10->toolTip(), QStringLiteral("關閉"));
    EXPECT_EQ(picker->SpeedButton10->accessibleName(), QStringLiteral("關閉"));
    EXPECT_LT(picker->Label2->y(), picker->Label1->y());

    if (const QString shots = qEnvironmentVariable("DALOU_SHOTS"); !shots.isEmpty()) {
        dm->qhouse1->first();
        picker->grab().save(shots + QStringLiteral("/hhouseselect.png"));
    }
}

TEST_F(HouseSelectTest, HeaderButtonsSortDescendingFirstThenAlternateEachOnItsOwn) {
    addTwelve();
    open();
    struct Click { int column; const char* statement; const char* keys; };
    const Click clicks[] = {
        // building: 東 after 甲 after 乙 in stroke order; the empty one first when ascending
        {1, "select * from house1 order by a003 desc", "k01 k03 k07 k11 k02 k04 k06 k12 k08 k10 k05 k09"},
        {1, "select * from house1 order by a003 asc", "k09 k05 k08 k10 k02 k04 k06 k12 k01 k03 k07 k11"},
        {4, "select * from house1 order by a005 desc", "k09 k05 k07 k03 k11 k01 k08 k10 k06 k04 k02 k12"},
        // area, numerically
        {3, "select * from house1 order by a009 desc", "k03 k12 k11 k10 k09 k04 k07 k01 k06 k05 k02 k08"},
        {3, "select * from house1 order by a009 asc", "k08 k02 k05 k06 k01 k07 k04 k09 k10 k11 k12 k03"},
        {1, "select * from house1 order by a003 desc", "k01 k03 k07 k11 k02 k04 k06 k12 k08 k10 k05 k09"},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.statement);
        picker->BitBtn[size_t(c.column)]->click();
        EXPECT_EQ(dm->qhouse1->sql(), QString::fromLatin1(c.statement));
        EXPECT_EQ(listedKeys(), keys(c.keys));
        EXPECT_EQ(picker->Label1->text(), QStringLiteral("目前12筆"));
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(HouseSelectTest, EachFilterListsTheUnitsWhoseFieldEqualsItsTextAndASortDropsIt) {
    addTwelve();
    open();
    struct Case { const char* box; const char* text; const char* keys; };
    const Case cases[] = {
        {"ComboBox1", "甲", "k02 k04 k06 k12"},
        {"ComboBox2", "b1", "k03 k06"},
        {"ComboBox3", "E-7", "k07"},
        {"ComboBox3", "Z-9", ""},          // a pool number no unit holds
        {"ComboBox1", "O'Neil", "k05"},     // a quote is data
        {"ComboBox1", "x' or '1'='1", ""},  // and so is anything that looks like SQL
        {"ComboBox1", "", "k09"},           // an empty text lists the units without a building
        {"ComboBox2", "b", ""},             // whole value, not a prefix
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.text);
        auto* box = picker->findChild<QComboBox*>(QString::fromLatin1(c.box));
        box->setEditText(QString::fromUtf8(c.text));
        const QStringList expected = keys(c.keys);
        EXPECT_EQ(listedKeys(), expected);
        EXPECT_EQ(picker->Label1->text(), QStringLiteral("目前%1筆").arg(expected.size()));
    }
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join('|').toStdString();
    // Picking from the list filters too; a header click then lists every unit again, sorted,
    // and the filter keeps its text.
    picker->ComboBox1->setCurrentIndex(2);  // 乙
    EXPECT_EQ(listedKeys(), keys("k08 k10"));
    picker->BitBtn[4]->click();
    EXPECT_EQ(listedKeys().size(), 12);
    EXPECT_EQ(picker->Label1->text(), QStringLiteral("目前12筆"));
    EXPECT_EQ(picker->ComboBox1->currentText(), QStringLiteral("乙"));
}

TEST_F(HouseSelectTest, TheFilterListsReadTheirValuesOnlyWhenUsed) {
    // Opening reads no building name or pool number (a list may hold a million): a building
    // renamed after the opening shows its new name when the list is first looked at.
    addTwelve();
    open();
    db.sql(QStringLiteral("update house7 set G001 = '西' where G001 = '東'"));
    db.sql(QStringLiteral("update house9 set I001 = 'W-1' where I001 = 'E-1'"));
    EXPECT_EQ(picker->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(picker->ComboBox1->currentText(), QStringLiteral("篩選棟別"));
    EXPECT_EQ(items(picker->ComboBox1), (QStringList{"西", "甲", "乙"}));
    EXPECT_EQ(items(picker->ComboBox3), (QStringList{"W-1", "Z-9"}));
    // Opened again, the lists are filled again and still nothing is chosen.
    picker.reset();
    open();
    EXPECT_EQ(picker->ComboBox3->currentIndex(), -1);
    EXPECT_EQ(picker->ComboBox3->currentText(), QStringLiteral("篩選戶號"));
    EXPECT_EQ(picker->Label1->text(), QStringLiteral("目前12筆"));
}

TEST_F(HouseSelectTest, WithAnEmptyPoolTheUnitNumberFilterOffersNothingButStillFilters) {
    addUnits({{"k1", "甲", "1", "30", "A-1"}, {"k2", "甲", "2", "30", "A-2"}});
    open();
    EXPECT_EQ(picker->ComboBox3->count(), 0);
    EXPECT_EQ(picker->ComboBox1->count(), 0);
    picker->ComboBox3->lineEdit()->clear();
    QTest::keyClicks(picker->ComboBox3->lineEdit(), QStringLiteral("A-2"));  // each keystroke filters
    EXPECT_EQ(listedKeys(), keys("k2"));
    EXPECT_EQ(picker->Label1->text(), QStringLiteral("目前1筆"));
}

// Through the parking window's call, modal: what comes back for each way of using the picker.
TEST_F(HouseSelectTest, WhatComesBackForEachWayOfClosing) {
    addTwelve();
    dm = std::make_unique<data::TDataModule1>(db.session());
    using Step = std::function<void(Thhouseselect&)>;
    auto confirmRow = [this](int row) {
        return Step([this, row](Thhouseselect& p) {
            dm->qhouse1->first();
            for (int i = 0; i < row; ++i)
                dm->qhouse1->next();
            p.SpeedButton1->click();
        });
    };
    const Step closeBox = [](Thhouseselect& p) { p.close(); };
    const Step closeButton = [](Thhouseselect& p) { p.SpeedButton10->click(); };
    const Step escape = [](Thhouseselect& p) {
        QTest::keyClick(&p, Qt::Key_Escape);
        EXPECT_TRUE(p.isVisible());
    };
    const Step filterNothing = [](Thhouseselect& p) { p.ComboBox3->setEditText(QStringLiteral("none")); };
    struct Case { const char* what; std::vector<Step> steps; const char* number; const char* key; };
    const Case cases[] = {
        {"確定, then the close box", {confirmRow(2), closeBox}, "E-3", "k03"},
        {"確定 twice: the second counts", {confirmRow(2), confirmRow(6), closeBox}, "E-7", "k07"},
        {"確定, then the close button", {confirmRow(2), closeButton}, "", ""},
        {"the close box alone", {closeBox}, "", ""},
        {"確定 on an empty list", {filterNothing, confirmRow(0), closeBox}, "", ""},
        {"Escape does not close", {confirmRow(4), escape, closeBox}, "O-5", "k05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data::HandOff& h = data::handOff();
        h.PickedUnitNo = h.PickedUnitKey = QStringLiteral("old");
        bool flagWhileOpen = false, ran = false;
        QTimer::singleShot(0, [&] {
            auto* p = qobject_cast<Thhouseselect*>(QApplication::activeModalWidget());
            if (!p)
                return;
            flagWhileOpen = h.UnitPickerFromParking == 1 && h.PickedUnitNo.isEmpty();
            for (const Step& s : c.steps)
                s(*p);
            ran = true;
            if (p->isVisible())  // a case whose steps left it open
                p->close();
        });
        const pickers::PickedUnit got = pickers::pickUnit(*dm, nullptr);
        ASSERT_TRUE(ran);
        EXPECT_TRUE(flagWhileOpen);
        EXPECT_EQ(got.number, QString::fromUtf8(c.number));
        EXPECT_EQ(got.key, QString::fromUtf8(c.key));
        EXPECT_EQ(h.PickedUnitNo, got.number);
        EXPECT_EQ(h.PickedUnitKey, got.key);
        EXPECT_EQ(h.UnitPickerFromParking, 0);
        EXPECT_EQ(dm->unitCountLabel(), nullptr);
    }
    // Closed, the picker's label is out of reach: moving the query touches nothing.
    dm->qhouse1->last();
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
