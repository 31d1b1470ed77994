// The print window of the menu 收費 and its preview: what it refuses, what it previews and saves.
#include "printing/print_fixture.h"
#include "support/scripted_dialogs.h"

#include "app/umain.h"
#include "data/udatamodule1.h"
#include "payments/paperpreview.h"
#include "payments/uprintpapers.h"
#include "calendar/roc.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTest>
#include <QTimer>

namespace {

using namespace print_test;
using testing_support::ScriptedDialogs;
using testing_support::ShownBox;

const Unit kWang{"20240101090000", "A-01-1", "A棟", "台北市松山區八德路四段100號3樓", "王大明"};
const Unit kLin{"20240101090001", "A-02-1", "A棟", "台北市松山區八德路四段100號5樓", "林美玲"};

// Without the variable nothing is grabbed or written, and the result of save() is not checked, so
// a picture never decides whether a test passes.
void shoot(QWidget* w, const char* name) {
    // DALOU_SHOTS=<folder> keeps a picture of the window for a look by eye.
    if (const QString shots = qEnvironmentVariable("DALOU_SHOTS"); !shots.isEmpty())
        w->grab().save(shots + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}

class PrintPapersTest : public ::testing::Test {
protected:
    // Bills 1 and 2 fall in 115/01 and bill 3 in 115/02. The tests count on this: January has one
    // bill for each of the two units, 115/03 and 114/12 have none, and A-01-1 owes two periods of
    // 2844 (47.4 × 60) while A-02-1 has paid.
    PrintPapersTest() {
        for (const Unit& u : {kWang, kLin})
            community.unit(u);
        community.bill(1, kWang, {{115, 1, "管理費", "115年1月管理費 47.4坪×60", 2844}});
        // The second 2000 is what has been paid; the saved PDF is later expected to show it as
        // 已繳金額：2,000 元.
        community.bill(2, kLin, {{115, 1, "管理費", "115年1月管理費 每戶", 2000, 2000, "沖", "115年1月9日"}},
                       QStringLiteral("115年1月31日"), {"現金", "李秀英", "", ""});
        community.bill(3, kWang, {{115, 2, "管理費", "115年2月管理費 47.4坪×60", 2844}});
    }

    // Declared first because community is built on it: members are constructed in this order and
    // destroyed in reverse.
    testing_support::TempDatabase tdb;
    Community community{tdb};
    ScriptedDialogs dialogs;
};

TEST_F(PrintPapersTest, TheChargesMenuOpensThePrintWindowOfEachPaperAndAaaStaysAsItWas) {
    data::TDataModule1 module(tdb.session());
    app::Thmain hmain;
    hmain.setDataModule(&module);
    hmain.show();
    // The menu has three direct entries but four actions are triggered below, so at least one of
    // them is reached other than as a direct entry of N1.
    ASSERT_EQ(hmain.N1->actions().size(), 3);
    struct Case { QAction* action; const char* title; const char* field; } cases[] = {
        {hmain.ActionPrintBills, "列印繳費通知單", "EditMonth"},
        {hmain.ActionPrintReceipt, "列印收據", "EditSerial"},
        {hmain.ActionPrintArrears, "列印催繳通知", "EditMonth"},
        {hmain.ActionPrintDemands, "列印催告書", "EditMonth"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Turns null when the window is deleted, which is how the check after trigger() tells a
        // freed window from a hidden one.
        QPointer<QWidget> opened;
        QString title;
        bool hasField = false;
        // Queued before trigger(), which does not return while the modal window is open; the timer
        // fires inside that window's event loop. If no modal window appears, title stays empty and
        // the title check fails.
        QTimer::singleShot(0, [&] {
            opened = QApplication::activeModalWidget();
            if (!opened)
                return;
            title = opened->windowTitle();
            // The field is there, named by its label.
            const QLineEdit* field = opened->findChild<QLineEdit*>(QString::fromLatin1(c.field));
            // The form layout has to be the first item of the window's layout, or this lookup
            // breaks. The const_cast is needed because labelForField() takes a non-const widget.
            const QLabel* label = field ? qobject_cast<const QLabel*>(
                                              qobject_cast<QFormLayout*>(opened->layout()->itemAt(0)->layout())->labelForField(
                                                  const_cast<QLineEdit*>(field)))
                                        : nullptr;
            hasField = field && label && field->accessibleName() == label->text();
            QTest::keyClick(opened, Qt::Key_Escape);  // Escape does not close it
            if (QApplication::activeModalWidget() == opened) {
                shoot(opened, c.field);
                // Ends the modal loop so that trigger() can return and the next case can run.
                opened->close();
            }
        });
        c.action->trigger();
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        EXPECT_TRUE(hasField);
        EXPECT_TRUE(opened.isNull()) << "closed by its close box only, then freed";
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

// A value that does not read, or nothing to print, is said in a message: no preview, no file,
// and the window keeps what was typed.
TEST_F(PrintPapersTest, WhatCannotBePrintedIsSaidAndTheTypingStays) {
    // The month cases differ in why they fail: 115/13 is no month, 115/03 reads well but has no
    // bills, and 114/12 lies before the first bill. Receipt 1 exists but is unpaid, while 77 does
    // not exist.
    struct Case {
        payments::Paper paper;
        const char* month;
        const char* unitOrSerial;
        const char* message;
    } cases[] = {
        {payments::Paper::Bills, "115/13", "", "月份請寫成 115/01 或 115年1月"},
        {payments::Paper::Bills, "115/03", "", "115年3月沒有帳單"},
        {payments::Paper::Bills, "115/01", "Z-99", "沒有戶號 Z-99 的房屋"},
        {payments::Paper::Receipt, "", "一", "單據流水號請寫整數"},
        {payments::Paper::Receipt, "", "1", "單據 1 尚未收款，沒有收據可印"},
        {payments::Paper::Receipt, "", "77", "沒有單據流水號 77 的單據"},
        {payments::Paper::Arrears, "114/12", "", "計至114年12月31日沒有欠費的戶"},
    };
    // One path serves all cases, which works because each case checks that the file was not
    // created.
    const QString file = tdb.dir() + QStringLiteral("/papers.pdf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The recorder is shared by all cases; without clearing it the count of exactly one
        // message would fail from the second case on.
        dialogs.clear();
        payments::Thprintpapers w(tdb.session(), c.paper);
        w.show();
        // Which fields a window has depends on its paper, so both pointers are tested before they
        // are used.
        QLineEdit* second = c.paper == payments::Paper::Receipt ? w.EditSerial : w.EditUnit;
        if (w.EditMonth)
            w.EditMonth->setText(QString::fromUtf8(c.month));
        if (second)
            second->setText(QString::fromUtf8(c.unitOrSerial));
        EXPECT_FALSE(w.saveTo(file));
        // An assertion rather than an expectation, since the next line indexes the first message.
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, QString::fromUtf8(c.message));
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_TRUE(w.isVisible());
        if (w.EditMonth)
            EXPECT_EQ(w.EditMonth->text(), QString::fromUtf8(c.month));
        if (second)
            EXPECT_EQ(second->text(), QString::fromUtf8(c.unitOrSerial));
    }
}

TEST_F(PrintPapersTest, ThePreviewShowsThePapersPageByPageAndSavesThemAsPdf) {
    payments::Thprintpapers w(tdb.session(), payments::Paper::Bills);
    w.show();
    w.EditMonth->setText(QStringLiteral("115年1月"));
    shoot(&w, "hprintpapers");
    // Starts at a value no preview can report, so a preview that never opened fails the page
    // check.
    int pages = -1;
    bool stayed = false;
    QString saved = tdb.dir() + QStringLiteral("/預覽.pdf");
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview)
            return;
        auto* pagesView = preview->findChild<QPrintPreviewWidget*>();
        // Has the pages painted now, so that pageCount() counts finished pages.
        pagesView->updatePreview();
        pages = pagesView->pageCount();
        QTest::keyClick(preview, Qt::Key_Escape);
        stayed = preview->isVisible();
        EXPECT_NE(preview->findChild<QAction*>(QStringLiteral("actSavePdf")), nullptr);
        // Every picture-only button has a Chinese name, as tooltip and accessible name.
        for (QToolButton* b : preview->findChildren<QToolButton*>()) {
            // Leaves out hidden buttons, buttons without an action and buttons that already show
            // text; the rest have nothing but the picture to explain them.
            if (!b->isVisible() || !b->defaultAction() || b->toolButtonStyle() != Qt::ToolButtonIconOnly)
                continue;
            EXPECT_TRUE(b->toolTip().contains(QRegularExpression(QStringLiteral("\\p{Han}")))) << b->toolTip().toStdString();
            EXPECT_EQ(b->accessibleName(), b->toolTip());
        }
        shoot(preview, "hpaperpreview");
        // The click on btnPreview below returns once the preview is closed.
        preview->close();
    });
    w.btnPreview->click();
    EXPECT_EQ(pages, 1) << "two bills on one page";
    EXPECT_TRUE(stayed) << "Escape does not close the preview";
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(u'|').toStdString();

    // One unit's bills, straight into a file.
    w.EditUnit->setText(QStringLiteral("A-02-1"));
    // The month typed earlier still stands, so month and unit together select bill 2 alone. That
    // is why the other owner's name must be missing from the text.
    ASSERT_TRUE(w.saveTo(saved));
    const QString text = pdfText(saved);
    EXPECT_TRUE(text.contains(QStringLiteral("林美玲")));
    EXPECT_TRUE(text.contains(QStringLiteral("已繳金額：2,000 元")));
    EXPECT_FALSE(text.contains(QStringLiteral("王大明")));
}

// 列印催告書: A-01-1 owes two periods and gets the demand; saving it records the demand, and
// after the preview the office is asked whether it was printed.
TEST_F(PrintPapersTest, TheDemandsAreRecordedOnceSavedOrSaidPrinted) {
    payments::Thprintpapers w(tdb.session(), payments::Paper::Demand);
    w.show();
    // For this paper the field holds a full date instead of a month, filled in with today.
    EXPECT_EQ(w.EditMonth->text(), calendar::daySlashText(QDate::currentDate()));
    w.EditMonth->setText(QStringLiteral("115/03/10"));
    const QString file = tdb.dir() + QStringLiteral("/demands.pdf");
    ASSERT_TRUE(w.saveTo(file));
    // The deadline is 14 days after the demand date: 115/03/10 gives 115年3月24日. One unit is
    // counted although it owes two bills.
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("已記錄 1 戶的催告日期，繳納期限 115年3月24日")});
    EXPECT_EQ(tdb.scalar("SELECT unit || ' ' || demanded_on FROM billing_demands"), kWang.key + QStringLiteral(" 115年3月10日"));
    dialogs.clear();
    // Day 40 does not exist, so saving stops before anything is recorded and the count below stays
    // at the one demand from the first save.
    w.EditMonth->setText(QStringLiteral("115/3/40"));
    EXPECT_FALSE(w.saveTo(file + QStringLiteral("x")));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("催告日期請寫成 115/01/20")});
    EXPECT_EQ(tdb.scalar("SELECT count(*) FROM billing_demands"), QStringLiteral("1"));
}

}  // namespace
