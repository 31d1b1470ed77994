#pragma once
// The house window's pages as an operator reaches them: a page shown, keys typed into the
// focused control, the date picker answered with a chosen date, message boxes read back.

#include "house_fixture.h"

#include "house/pagecontrol.h"
#include "pickers/monthgrid.h"
#include "ui/dbedit.h"
#include "ui/recordtoolbar.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace house_test {

class PageTest : public HouseTest {
protected:
    // Shows a page of the window (TabSheet1 ... TabSheet4).
    void showPage(QWidget* sheet) {
        window->PageControl1->setCurrentWidget(sheet);
        QApplication::processEvents();
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
    // Puts the focus on a control, as a click does; the window becomes active again first (the
    // offscreen platform does not give it back when a picker closes).
    void focusOn(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QApplication::setActiveWindow(window.get());
        w->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(focus() ? focus() : window.get(), k, mods);
        QApplication::processEvents();
    }
    // Types text (Chinese too) into the focused control, one character at a time.
    void type(const QString& text) {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, focus() ? focus() : window.get(), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        QApplication::processEvents();
    }
    // Chooses an item of a drop-down from its list, as a click in the opened list does.
    static void choose(QComboBox* combo, const QString& item) {
        ASSERT_NE(combo, nullptr);
        const int i = combo->findText(item);
        ASSERT_GE(i, 0) << item.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
        QApplication::processEvents();
    }
    // The next date picker that opens shows `date` and is closed with 確定.
    void answerDatePicker(QDate date) {
        datePickerOpened = false;
        QTimer::singleShot(0, window.get(), [this, date] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            datePickerOpened = true;
            w->findChild<pickers::MonthGrid*>(QStringLiteral("Calendar1"))->setDate(date);
            w->findChild<QPushButton*>(QStringLiteral("sbyes"))->click();
        });
    }
    QString modeLabel(int page) { return find<QLabel>(QStringLiteral("Label%1").arg(page).toLatin1().constData())->text(); }
    bool enabled(const char* name) { return button(name)->isEnabled(); }

    bool datePickerOpened = false;
};

}  // namespace house_test
