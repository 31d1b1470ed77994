#pragma once
// A parking window on a temporary database, with the space-number picker it uses: rows are
// laid down with plain SQL before the window opens, message boxes are scripted, and what is
// stored is read back with plain SQL. Each instance is a world of its own, so that a table of
// cases can run each case from the same start.

#include "support/scripted_dialogs.h"
#include "support/temp_database.h"

#include "data/handoff.h"
#include "data/udatamodule1.h"
#include "engine/dataset.h"
#include "parking/ucar1.h"
#include "pools/uname3select.h"
#include "ui/dbgrid.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace parking_test {

class CarWorld {
public:
    ~CarWorld() {
        window.reset();
        spacePicker.reset();
        dm.reset();
    }

    void sql(const QString& statement) { tdb.sql(statement); }
    // Two units, a pool of three space numbers (P1 held by the one parking row) and that row.
    void addStandardRows() {
        sql(QStringLiteral("insert into house1 (A001, A005) values ('k1', 'A-1'), ('k2', 'A-2')"));
        sql(QStringLiteral("insert into house8 (H001, H002) values ('P1', '使用中'), ('P2', '閒置'), ('P3', '閒置')"));
        sql(QStringLiteral("insert into house5 (E001, E003, E004, E010) values ('k1', 'P1', 'A-1', 1000)"));
    }

    // The data module, the space-number picker (hidden, as at start-up) and the window.
    void open() {
        dm = std::make_unique<data::TDataModule1>(tdb.session());
        spacePicker = std::make_unique<pools::Thname3select>(*dm);
        window = std::make_unique<parking::Thcar1>(*dm);
        window->show();
        activate();
    }
    void activate() {
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QApplication::processEvents();
    }

    engine::Dataset& list() { return *window->house5; }
    template <typename T>
    T* find(const char* name) {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char* name) {
        auto* b = find<QAbstractButton>(name);
        ASSERT_NE(b, nullptr);
        b->click();
        QApplication::processEvents();
    }
    // The "..." button of a grid cell.
    void ellipsis(int column) { emit window->DBGridhouse5->editButtonClicked(column); }

    // The space-number cell, then the operator in the picker: every row listed, the number
    // chosen, "確定".
    void pickSpace(const QString& number) {
        ellipsis(parking::Thcar1::SpaceNumber);
        ASSERT_TRUE(spacePicker->isVisible());
        spacePicker->findChild<QRadioButton*>(QStringLiteral("RadioButton3"))->click();
        ASSERT_TRUE(spacePicker->poolView().locate(QStringLiteral("H001"), number));
        spacePicker->SpeedButton1Click();
    }
    // Runs `inModal` on the modal window the next action opens, then presses the action.
    void withModal(const std::function<void(QWidget*)>& inModal, const std::function<void()>& action) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                inModal(w);
                ran = true;
                if (w->isVisible())
                    w->close();
            }
        });
        action();
        EXPECT_TRUE(ran) << "no modal window opened";
    }

    QString stored(const QString& query) { return tdb.scalar(query); }
    QString row(const char* field, const QString& where = QStringLiteral("rid = 1")) {
        return stored(QStringLiteral("select coalesce(%1, '') from house5 where %2").arg(QString::fromLatin1(field), where));
    }
    QString space(const QString& number) {
        return stored(QStringLiteral("select H002 from house8 where H001 = '%1'").arg(number));
    }

    testing_support::TempDatabase tdb;
    testing_support::ScriptedDialogs boxes;
    std::unique_ptr<data::TDataModule1> dm;
    std::unique_ptr<pools::Thname3select> spacePicker;
    std::unique_ptr<parking::Thcar1> window;
};

}  // namespace parking_test
