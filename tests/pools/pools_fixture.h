#pragma once
// A fresh database with both pickers and a small stand-in for the windows that hold numbers:
// a unit list (caller code 3), a parking page list (code 1) and a parking window list (code 2),
// with the hooks those windows attach to them.

#include "data/handoff.h"
#include "data/udatamodule1.h"
#include "engine/dataset.h"
#include "pools/numberholder.h"
#include "pools/poolrules.h"
#include "pools/uname3select.h"
#include "pools/uname4select.h"
#include "support/scripted_dialogs.h"
#include "support/temp_database.h"

#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace pools_test {

// The holding windows' lists, with the pool hooks the house window and the parking window
// attach: note the old number, release it on change, commit the mark after a store, drop it
// after a cancel; a new record empties KeyBeforeEdit and PickedNumber, as theirs do.
class TestHolders : public pools::HouseNumberLists {
public:
    TestHolders(data::TDataModule1& dm, pools::PickerWindow& unitPicker, pools::PickerWindow& spacePicker)
        : dm_(dm) {
        engine::Database& db = dm.session().database(engine::kMainAlias);
        house1 = std::make_unique<engine::Dataset>(db, QStringLiteral("house1.DB"));
        house5 = std::make_unique<engine::Dataset>(db, QStringLiteral("house5.DB"));
        car5 = std::make_unique<engine::Dataset>(db, QStringLiteral("house5.DB"));
        wire(*house1, pools::unitNumberPool(), unitPicker);
        wire(*house5, pools::spaceNumberPool(), spacePicker);
        wire(*car5, pools::spaceNumberPool(), spacePicker);
        house1->open();
        house5->open();
        car5->open();
    }

    // Where a pick for a caller code goes, as the grid cell hands it to the picker.
    pools::PickTarget target(int code) {
        switch (code) {
        case data::CallerCode::HouseParkingSpace: return {code, house5.get(), QStringLiteral("E003")};
        case data::CallerCode::ParkingSpace: return {code, car5.get(), QStringLiteral("E003")};
        case data::CallerCode::HouseUnitNumber: return {code, house1.get(), QStringLiteral("A005")};
        default: return {code};
        }
    }
    engine::Dataset& unitList() override { return *house1; }
    engine::Dataset& parkingPageList() override { return *house5; }

    std::unique_ptr<engine::Dataset> house1, house5, car5;

private:
    void wire(engine::Dataset& list, const pools::Pool& pool, pools::PickerWindow& picker) {
        list.hooks.beforeInsert = [](engine::Dataset&) {
            data::handOff().KeyBeforeEdit.clear();
            data::handOff().PickedNumber.clear();
        };
        list.hooks.beforeEdit = [&pool](engine::Dataset& l) { pools::noteOldNumber(pool, l); };
        list.hooks.beforePost = [&pool, this](engine::Dataset& l) { pools::releaseOnChange(pool, dm_, l); };
        list.hooks.afterPost = [&picker](engine::Dataset& l) {
            data::handOff().KeyBeforeEdit.clear();
            picker.commitPendingMark(l);
        };
        list.hooks.afterCancel = [&picker](engine::Dataset&) { picker.dropPendingMark(); };
    }

    data::TDataModule1& dm_;
};

class PoolsTest : public ::testing::Test {
protected:
    // The number and status fields of a pool table.
    static std::pair<QString, QString> fields(const QString& table) {
        if (table == QLatin1String("house9"))
            return {QStringLiteral("I001"), QStringLiteral("I002")};
        return {QStringLiteral("H001"), QStringLiteral("H002")};
    }

    // Seeding straight into the file, before start() opens the views.
    void plan(const QString& table, const QString& number, const QString& status) {
        const auto [n, s] = fields(table);
        db.sql(QStringLiteral("insert into %1 (%2, %3) values ('%4', '%5')").arg(table, n, s, number, status));
    }
    void addUnit(const QString& key, const QString& number) {
        db.sql(QStringLiteral("insert into house1 (A001, A005) values ('%1', '%2')").arg(key, number));
    }
    void addParking(const QString& space, const QString& unitNumber, const QString& plate = QString()) {
        db.sql(QStringLiteral("insert into house5 (E003, E004, E013) values ('%1', '%2', '%3')").arg(space, unitNumber, plate));
    }

    void start() {
        dm = std::make_unique<data::TDataModule1>(db.session());
        unitPicker = std::make_unique<pools::Thname4select>(*dm);
        spacePicker = std::make_unique<pools::Thname3select>(*dm);
        holders.emplace(*dm, *unitPicker, *spacePicker);
    }

    // The stored status of a number ("" when it has none, "(none)" when it is not in the pool).
    QString status(const QString& table, const QString& number) {
        const auto [n, s] = fields(table);
        if (db.scalar(QStringLiteral("select count(*) from %1 where %2 = '%3'").arg(table, n, number)) == "0")
            return QStringLiteral("(none)");
        return db.scalar(QStringLiteral("select %1 from %2 where %3 = '%4'").arg(s, table, n, number));
    }

    // What the grid button and the operator do: open the picker for a code, list every row,
    // go to the number (none: stay on the first row) and press "確定".
    void pickNumber(pools::PickerWindow& picker, int code, const QString& number) {
        picker.openFor(holders->target(code), nullptr);
        if (!number.isEmpty()) {
            picker.findChild<QRadioButton*>(QStringLiteral("RadioButton3"))->click();
            ASSERT_TRUE(picker.poolView().locate(picker.pool().numberField, number)) << qPrintable(number);
        }
        picker.SpeedButton1Click();
    }

    testing_support::TempDatabase db;
    testing_support::ScriptedDialogs dialogs;
    std::unique_ptr<data::TDataModule1> dm;
    std::unique_ptr<pools::Thname4select> unitPicker;
    std::unique_ptr<pools::Thname3select> spacePicker;
    std::optional<TestHolders> holders;
};

}  // namespace pools_test
