// The resident picker: which residents each caller code offers, the count labels, the two
// exact searches, and what "確定" and the close button write into the target parking row.
#include "support/scripted_dialogs.h"
#include "support/temp_database.h"

#include "data/handoff.h"
#include "data/udatamodule1.h"
#include "engine/dataset.h"
#include "pickers/uhouse3select.h"
#include "ui/dbgrid.h"
#include "ui/look.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using engine::Mode;
namespace Code = data::CallerCode;

// Unit keys as stored in C001 of a resident and E001 of a parking row. The picker filters
// residents by them.
const QString kUnitA = QStringLiteral("20040301090000");
const QString kUnitB = QStringLiteral("20040301090100");

// A community of forty residents: three of unit A, thirty-seven of unit B. One parking row.
class ResidentPickerTest : public ::testing::Test {
protected:
    // The rows are written before the module and the parking dataset open, so both start with the
    // full data.
    void SetUp() override {
        // The first resident inserted is the current one when a picker opens. Failed searches are
        // expected to stay on him.
        resident(kUnitA, "王小明", "A123456789", "0911-111111");
        resident(kUnitA, "Amy Lin", "B223456789", "0922-222222");
        // The empty ID is deliberate: the search with an empty field has to find this resident.
        resident(kUnitA, "陳大華", "", "0933-333333");
        // Names run from 林0 to 林36 without padding, so 林3 is also the beginning of 林30 to 林36 and
        // shows whether a match is exact.
        for (int i = 0; i < 37; ++i)
            resident(kUnitB, QStringLiteral("林%1").arg(i), QStringLiteral("C1000000%1").arg(i, 2, 10, QChar('0')),
                     QStringLiteral("02-%1").arg(i));
        // Owner and tenant fields get different old values, so a write to the wrong pair shows up.
        tdb.sql(QStringLiteral("insert into house5 (E001, E005, E006, E011, E012) values ('%1', '舊主', '1', '舊租', '2')")
                    .arg(kUnitA));
        dm = std::make_unique<data::TDataModule1>(tdb.session());
        parking = std::make_unique<engine::Dataset>(tdb.db(), QStringLiteral("house5.DB"));
        parking->open();
    }
    void TearDown() override {
        // The picker was given references to both the module and the parking dataset, so it has to
        // go before them.
        picker.reset();
        parking.reset();
        dm.reset();
    }
    void resident(const QString& unit, const QString& name, const QString& id, const QString& phone) {
        // The four texts are filled in by one arg() call, so a percent sign inside a value is not
        // taken for a placeholder. An apostrophe would still break the statement.
        tdb.sql(QStringLiteral("insert into house3 (C001, C002, C003, C008) values ('%1', '%2', '%3', '%4')")
                    .arg(unit, name, id, phone));
    }
    // Builds the picker without showing it. Each call replaces the one before, so a reference from
    // an earlier call is no longer valid.
    pickers::Thhouse3select& open(int code, const QString& unit = kUnitA) {
        picker = std::make_unique<pickers::Thhouse3select>(*dm, code, pickers::ResidentTarget{*parking, unit});
        return *picker;
    }
    QString label(const char* name) { return picker->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    // Reads the row the picker's own resident list stands on, which is the row that confirming
    // takes.
    QString current(const char* field) { return picker->house3().text(QString::fromLatin1(field)); }

    testing_support::TempDatabase tdb;
    testing_support::ScriptedDialogs boxes;
    std::unique_ptr<data::TDataModule1> dm;
    std::unique_ptr<engine::Dataset> parking;
    std::unique_ptr<pickers::Thhouse3select> picker;
};

TEST_F(ResidentPickerTest, LayoutFollowsTheWindowsConventions) {
    // The window is never shown here, so the positions compared below must already be set when the
    // constructor returns.
    pickers::Thhouse3select& w = open(Code::HouseParkingOwner);
    EXPECT_EQ(w.windowTitle(), "選擇住戶");
    EXPECT_EQ(w.objectName(), "hhouse3select");
    EXPECT_EQ(w.SpeedButton1->text(), "確定");
    // The close button is a picture with a Chinese tooltip and the same accessible name.
    EXPECT_TRUE(w.SpeedButton10->text().isEmpty());
    EXPECT_FALSE(w.SpeedButton10->icon().isNull());
    EXPECT_EQ(w.SpeedButton10->toolTip(), "關閉");
    EXPECT_EQ(w.SpeedButton10->accessibleName(), "關閉");
    // Counts one above the other, searches to their right with magenta captions, fields beside.
    EXPECT_LT(w.Label1->y(), w.Label2->y());
    EXPECT_LT(w.SpeedButton2->y(), w.SpeedButton3->y());
    EXPECT_LT(w.Label1->x(), w.SpeedButton2->x());
    EXPECT_LT(w.SpeedButton2->x(), w.Edit1->x());
    EXPECT_EQ(w.Edit1->y(), w.SpeedButton2->y());
    EXPECT_EQ(w.Edit2->y(), w.SpeedButton3->y());
    EXPECT_EQ(w.SpeedButton2->text(), "住戶姓名尋找");
    EXPECT_EQ(w.SpeedButton3->text(), "身份証字號尋找");
    for (QToolButton* b : {w.SpeedButton2, w.SpeedButton3})
        EXPECT_EQ(b->palette().color(QPalette::Active, QPalette::ButtonText), ui::kCaptionMagenta);
    // The whole-row, read-only list below the strip, eleven columns in order.
    EXPECT_GT(w.DBGrid1->y(), w.Edit2->geometry().bottom());
    EXPECT_TRUE(w.DBGrid1->isReadOnly());
    EXPECT_EQ(w.DBGrid1->selectionBehavior(), QAbstractItemView::SelectRows);
    QStringList titles;
    // Titles are read from the model in its column order, so a missing, extra or swapped column
    // fails the comparison.
    for (int c = 0; c < w.DBGrid1->model()->columnCount(); ++c)
        titles << w.DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"住戶姓名", "身份証字號", "性別", "使用狀況", "遷入時間", "通行証號碼", "聯絡電話",
                                   "聯絡地址", "郵遞區號", "連絡人", "連絡人電話"}));
}

TEST_F(ResidentPickerTest, TheCallerCodeDecidesWhichResidentsAreOfferedAndCounted) {
    // The two house-window codes offer only the residents of the given unit. The two
    // parking-window codes ignore the unit, even an empty one. Label1 keeps the total of 40 in
    // each case, while Label2 follows what is offered.
    const struct {
        int code;
        QString unit;
        int offered;
        const char* label2;
    } cases[] = {
        {Code::HouseParkingOwner, kUnitA, 3, "目前3筆"},
        {Code::HouseParkingTenant, kUnitA, 3, "目前3筆"},
        {Code::HouseParkingOwner, QString(), 0, "目前0筆"},  // a unit without a key has nobody
        {Code::ParkingOwner, kUnitA, 40, "目前40筆"},         // the parking window: everybody
        {Code::ParkingTenant, QString(), 40, "目前40筆"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        open(c.code, c.unit);
        EXPECT_EQ(picker->house3().rowCount(), c.offered);
        EXPECT_EQ(label("Label1"), "全部40筆");
        EXPECT_EQ(label("Label2"), c.label2);
        // A count of 3 alone would not show whose residents they are, so the current one's unit is
        // checked too.
        if (c.offered == 3)
            EXPECT_EQ(current("C001"), kUnitA);
    }
}

TEST_F(ResidentPickerTest, SearchesFindOnlyAnExactValueAmongTheOfferedResidents) {
    const struct {
        int code;
        // Chooses Edit1 with SpeedButton2 for a name, or Edit2 with SpeedButton3 for an ID.
        bool byName;
        QString text;
        const char* message;
        const char* nameAfter;  // the current resident after the search
    } cases[] = {
        {Code::HouseParkingOwner, true, "陳大華", "找到資料", "陳大華"},
        {Code::HouseParkingOwner, false, "B223456789", "找到資料", "Amy Lin"},
        {Code::HouseParkingOwner, true, "林3", "沒這筆資料", "王小明"},  // another unit's resident
        {Code::ParkingOwner, true, "林3", "找到資料", "林3"},            // offered from the parking window
        {Code::HouseParkingOwner, true, "陳大", "沒這筆資料", "王小明"},  // part of a name
        {Code::HouseParkingOwner, true, "amy lin", "沒這筆資料", "王小明"},  // other letter case
        {Code::HouseParkingOwner, true, " 陳大華", "沒這筆資料", "王小明"},  // blanks are not trimmed
        {Code::HouseParkingOwner, false, "", "找到資料", "陳大華"},  // an empty field finds an empty ID
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        pickers::Thhouse3select& w = open(c.code);
        // The recorder serves the whole test, so earlier messages are removed to make the count
        // below belong to this search.
        boxes.clear();
        (c.byName ? w.Edit1 : w.Edit2)->setText(c.text);
        (c.byName ? w.SpeedButton2 : w.SpeedButton3)->click();
        // An ASSERT, because the next lines read the first entry.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, c.message);
        EXPECT_EQ(boxes.shown[0].caption, "確認");
        // A hit moves to the resident found, and a miss leaves the list where it was.
        EXPECT_EQ(current("C002"), c.nameAfter);
        EXPECT_EQ(label("Label2"), c.code == Code::ParkingOwner ? "目前40筆" : "目前3筆") << "a search filters nothing";
    }
}

TEST_F(ResidentPickerTest, ConfirmWritesNameAndPhoneIntoTheCodesPairOfFields) {
    const struct {
        int code;
        QString unit;
        const char* nameField;
        const char* phoneField;
        const char* name;
        const char* phone;
    } cases[] = {
        {Code::HouseParkingOwner, kUnitA, "E005", "E006", "陳大華", "0933-333333"},
        {Code::HouseParkingTenant, kUnitA, "E011", "E012", "陳大華", "0933-333333"},
        {Code::ParkingOwner, kUnitA, "E005", "E006", "陳大華", "0933-333333"},
        {Code::ParkingTenant, kUnitA, "E011", "E012", "陳大華", "0933-333333"},
        {Code::HouseParkingTenant, QString(), "E011", "E012", "", ""},  // nobody offered: empty texts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        pickers::Thhouse3select& w = open(c.code, c.unit);
        // Moves off the first resident, so the values written must come from the current row. With
        // nobody offered it finds nothing, and confirming then overwrites the pair with empty
        // texts.
        w.house3().locate("C002", "陳大華");
        w.SpeedButton1->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(parking->mode(), Mode::Edit) << "left for the operator to store or cancel";
        EXPECT_EQ(parking->text(c.nameField), c.name);
        EXPECT_EQ(parking->text(c.phoneField), c.phone);
        // The other pair is untouched.
        const bool owner = QString::fromLatin1(c.nameField) == "E005";
        EXPECT_EQ(parking->text(owner ? "E011" : "E005"), owner ? "舊租" : "舊主");
        EXPECT_EQ(parking->text(owner ? "E012" : "E006"), owner ? "2" : "1");
        // Drops the edit, so the next case starts again from the old names and phones.
        parking->cancel();
    }
}

TEST_F(ResidentPickerTest, ConfirmOnAnEmptyParkingListStartsARow) {
    // The row is deleted directly in the database, which the open dataset does not learn of until
    // it is closed and opened again.
    tdb.sql("delete from house5");
    parking->close();
    parking->open();
    pickers::Thhouse3select& w = open(Code::ParkingOwner);
    w.SpeedButton1->click();
    // With no row to edit, confirming begins a new one and leaves it unstored.
    EXPECT_EQ(parking->mode(), Mode::Insert);
    EXPECT_EQ(parking->text("E005"), "王小明");
}

TEST_F(ResidentPickerTest, CloseButtonCloseBoxAndAnUnknownCodeWriteNothing) {
    const struct {
        int code;
        bool closeBox;
        bool closes;
    } cases[] = {
        {Code::HouseParkingOwner, false, true},   // the close button
        {Code::ParkingTenant, true, true},        // the close box
        {Code::HouseParkingSpace, false, false},  // 確定 for a code that is not the picker's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        bool ran = false;
        // exec() blocks until the dialog ends, so the action is queued beforehand and runs inside
        // the dialog's own event loop. The picker it uses is created after this call but before
        // the loop starts.
        QTimer::singleShot(0, [&] {
            ran = true;
            if (c.closes && c.closeBox)
                picker->close();
            else if (c.closes)
                picker->SpeedButton10->click();
            else {
                picker->SpeedButton1->click();
                EXPECT_TRUE(picker->isVisible()) << "stays open";
                // The unknown code left the dialog open, so it has to be closed here or exec()
                // would not return.
                picker->SpeedButton10->click();
            }
        });
        open(c.code);
        EXPECT_EQ(picker->exec(), QDialog::Rejected);
        // Shows that the queued action ran, and that the dialog did not end before it.
        EXPECT_TRUE(ran);
        EXPECT_EQ(parking->mode(), Mode::Browse);
        // Both names are compared, since the codes in the table cover the owner and the tenant
        // side.
        EXPECT_EQ(parking->text("E005"), "舊主");
        EXPECT_EQ(parking->text("E011"), "舊租");
    }
}

TEST_F(ResidentPickerTest, PickResidentSetsTheCallerCodeAndReportsWhetherItWrote) {
    // Cleared first, so the value seen inside the dialog can only have been set by pickResident.
    data::handOff().PickerCaller = 0;
    QTimer::singleShot(0, [] {
        // pickResident makes its own dialog, so the test has to look it up as the active modal
        // window.
        auto* w = qobject_cast<pickers::Thhouse3select*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(data::handOff().PickerCaller, Code::ParkingTenant);
        w->SpeedButton1->click();
    });
    // The empty unit does not matter for the parking window's code: all forty are offered, and the
    // first, 王小明, is taken.
    EXPECT_TRUE(pickers::pickResident(*dm, Code::ParkingTenant, {*parking, QString()}, nullptr));
    EXPECT_EQ(parking->text("E011"), "王小明");
    // The caller code stays set after the dialog has gone.
    EXPECT_EQ(data::handOff().PickerCaller, Code::ParkingTenant);
}

}  // namespace
