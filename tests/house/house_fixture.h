#pragma once
// A house window on a temporary database: rows are laid down with plain SQL before the window
// opens, the window is shown and active, message boxes are scripted, and what is stored is read
// back with plain SQL.

#include "support/scripted_dialogs.h"
#include "support/temp_database.h"

#include "data/handoff.h"
#include "data/udatamodule1.h"
#include "engine/dataset.h"
#include "house/uhouse1.h"
#include "ui/dbgrid.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

// Failing checks print texts readably.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace house_test {

class HouseTest : public ::testing::Test {
protected:
    void TearDown() override {
        window.reset();
        dm.reset();
    }

    // --- rows laid down before the window opens ---
    void sql(const QString& statement) { tdb.sql(statement); }
    void addUnit(const QString& key, const QString& number = {}, const QString& area = QStringLiteral("30")) {
        sql(QStringLiteral("insert into house1 (A001, A002, A005, A009) values ('%1', '翠湖', %2, %3)")
                .arg(key, quoted(number), area));
    }
    void addPool(const QString& number, const QString& status) {
        sql(QStringLiteral("insert into house9 (I001, I002) values ('%1', '%2')").arg(number, status));
    }
    // One owner, one resident, one fee row and one parking row for the unit.
    void addDetails(const QString& key, const QString& number = {}) {
        sql(QStringLiteral("insert into house2 (B001, B002) values ('%1', '王大明')").arg(key));
        sql(QStringLiteral("insert into house3 (C001, C002) values ('%1', '王小明')").arg(key));
        sql(QStringLiteral("insert into house4 (D001, D009) values ('%1', 300)").arg(key));
        sql(QStringLiteral("insert into house5 (E001, E003, E004) values ('%1', 'P-%1', %2)").arg(key, quoted(number)));
    }
    static QString quoted(const QString& v) { return v.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(v); }

    // --- the window ---
    void open() {
        dm = std::make_unique<data::TDataModule1>(tdb.session());
        window = std::make_unique<house::Thhouse1>(*dm);
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QApplication::processEvents();
    }
    engine::Dataset& units() { return *window->house1; }
    template <typename T>
    T* find(const char* name) {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QToolButton* button(const char* name) { return find<QToolButton>(name); }
    void click(QAbstractButton* b) {
        ASSERT_NE(b, nullptr);
        b->click();
        QApplication::processEvents();
    }
    void click(const char* name) { click(find<QAbstractButton>(name)); }

    // What a unit-number picker does on "確定" for caller code 3: an edit request on the unit
    // list, then the number into A005.
    void handNumber(const QString& number) {
        units().edit();
        units().setText(QStringLiteral("A005"), number);
    }

    // --- what is stored ---
    QString stored(const QString& query) { return tdb.scalar(query); }
    int count(const QString& table, const QString& where = {}) {
        return stored(QStringLiteral("select count(*) from %1%2").arg(table, where.isEmpty() ? QString() : " where " + where)).toInt();
    }
    QString poolStatus(const QString& number) {
        return stored(QStringLiteral("select I002 from house9 where I001 = '%1'").arg(number));
    }

    testing_support::TempDatabase tdb;
    testing_support::ScriptedDialogs boxes;
    std::unique_ptr<data::TDataModule1> dm;
    std::unique_ptr<house::Thhouse1> window;
};

}  // namespace house_test
