#pragma once
// A window with one list on the items table (house11), a grid or other controls bound to it,
// and key helpers that type into whatever holds the focus, as an operator would.

#include "support/scripted_dialogs.h"
#include "support/temp_database.h"

#include "engine/dataset.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace ui_test {

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        list = std::make_unique<engine::Dataset>(tdb.db(), QStringLiteral("house11.db"));
        list->open();
        window = std::make_unique<QWidget>();
        window->resize(700, 300);
        layout = new QVBoxLayout(window.get());
        before = new QLineEdit(window.get());
        before->setObjectName("before");
    }
    void TearDown() override {
        window.reset();
        list.reset();
    }

    // Adds stored items with the given K002 values (K005 gets "d" + value).
    void addItems(std::initializer_list<int> numbers) {
        for (int n : numbers) {
            list->append();
            list->setText("K002", QString::number(n));
            list->setText("K005", QStringLiteral("d%1").arg(n));
            list->post();
        }
        list->first();
    }

    // Adds the control under test, then a line edit after it, and shows the window.
    void show(QWidget* control) {
        layout->addWidget(before);
        layout->addWidget(control);
        after = new QLineEdit(window.get());
        after->setObjectName("after");
        layout->addWidget(after);
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QWidget* focus() const { return QApplication::focusWidget(); }

    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = focus() ? focus() : window.get();
        QTest::keyClick(target, k, mods);
        QApplication::processEvents();
    }
    // Types text (Chinese too) into the focused control.
    void type(const QString& text) {
        for (QChar c : text) {
            QWidget* target = focus() ? focus() : window.get();
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        QApplication::processEvents();
    }

    QString stored(const QString& sql) { return tdb.scalar(sql); }
    int storedCount() { return stored("select count(*) from house11").toInt(); }

    testing_support::TempDatabase tdb;
    testing_support::ScriptedDialogs boxes;
    std::unique_ptr<engine::Dataset> list;
    std::unique_ptr<QWidget> window;
    QVBoxLayout* layout = nullptr;
    QLineEdit* before = nullptr;
    QLineEdit* after = nullptr;
};

}  // namespace ui_test
