// The window 匯入入帳資料: opened from 收費, a payment file typed in, previewed and posted through
// its real controls; a malformed line stops the file until the bad lines are skipped.
#include "printing/print_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/window_picture.h"

#include "app/umain.h"
#include "billing/accounts.h"
#include "billing/billstate.h"
#include "billing/credit.h"
#include "billing/settings.h"
#include "data/udatamodule1.h"
#include "payments/ureconcile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>

namespace {

using namespace print_test;
using testing_support::ScriptedDialogs;

const Unit kWang{"20240101090000", "A-01-1", "A棟", "台北市松山區八德路四段100號3樓", "王大明"};

void shoot(QWidget* w, const char* name) { testing_support::keepPicture(w, QString::fromLatin1(name)); }

class ReconcileWindowTest : public ::testing::Test {
protected:
    // Bill 1 comes to 2000 + 300 = 2300 and bill 2 to 2000, so the unit owes 4300 in all. The
    // amounts in the payment files below are chosen against these sums.
    ReconcileWindowTest() {
        community.unit(kWang);
        community.bill(1, kWang, {{115, 1, "管理費", "115年1月管理費 每戶", 2000}, {115, 1, "網路費", "115年1月網路費", 300}});
        community.bill(2, kWang, {{115, 2, "管理費", "115年2月管理費 每戶", 2000}});
        // The account numbers in the payment files start with these codes: 12345 for the unit's
        // own account, 54321 for the store payment of a bill.
        for (const auto& [key, value] : {std::pair{"va-code", "12345"}, {"va-check", "mod11"}, {"store-item", "ABC"},
                                         {"store-customer", "54321"}})
            billing::setSetting(tdb.db(), QString::fromLatin1(key), QString::fromLatin1(value));
        // Runs after the unit and the settings are stored; the lines with account 1234500000000016
        // find A-01-1 through the number given here.
        billing::assignUnitNumbers(tdb.db());
    }
    // Each call overwrites the same pay.csv, so a test has one payment file at a time. The QFile
    // closes as the function returns, so the content is on disk before a window reads it.
    QString file(const QByteArray& content) {
        const QString path = tdb.dir() + QStringLiteral("/pay.csv");
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        return path;
    }
    // A missing item reads as "(none)", which keeps it apart from a cell that is there but empty.
    // The tests read the state in column 1, the unit in column 5 and the remark in column 6.
    QString cell(QTableWidget* grid, int row, int column) {
        const QTableWidgetItem* item = grid->item(row, column);
        return item ? item->text() : QStringLiteral("(none)");
    }
    // Counts stored payments, not file lines: one line that settles two bills is reported as two
    // payments.
    int payments() { return tdb.scalar("SELECT count(*) FROM billing_payments").toInt(); }

    // The members below are built from tdb, so it has to stay first.
    testing_support::TempDatabase tdb;
    Community community{tdb};
    ScriptedDialogs dialogs;
    data::TDataModule1 module{tdb.session()};
};

TEST_F(ReconcileWindowTest, TheChargesMenuOpensItAndEscapeKeepsItOpen) {
    app::Thmain hmain;
    hmain.setDataModule(&module);
    hmain.show();
    QPointer<QWidget> opened;
    QString title;
    bool openAfterEscape = false;
    // Set up before trigger(), which blocks while the window is open; the timer runs within that
    // wait and its close() lets the test go on.
    QTimer::singleShot(0, [&] {
        opened = QApplication::activeModalWidget();
        if (!opened)
            return;
        title = opened->windowTitle();
        QTest::keyClick(opened, Qt::Key_Escape);
        openAfterEscape = opened->isVisible();
        opened->close();
    });
    hmain.ActionReconcile->trigger();
    EXPECT_EQ(title, QStringLiteral("匯入入帳資料"));
    EXPECT_TRUE(openAfterEscape);
}

// The lines are judged in file order, each against what the earlier ones leave. 2300 settles bill
// 1, 1500 leaves 500 of bill 2, and 9000 is then more than the 500 still owed.
TEST_F(ReconcileWindowTest, APreviewedFileIsPostedWithConfirmAndThenShowsAsTaken) {
    payments::Threconcile w(tdb.session());
    w.show();
    const QString path = file("入帳日期,帳號,金額\n"
                              "2026/02/20,5432100000000001,2300\n"     // bill 1 at a store
                              "2026/02/20,1234500000000016,1500\n"     // part of what is left (bill 2)
                              "2026/02/21,1234500000000016,9000\n"     // more than owed
                              "2026/02/21,1234500000000099,100\n");    // no such account
    QTest::keyClicks(w.editFile, path);
    w.comboLayout->setCurrentText(QStringLiteral("csv"));
    QTest::mouseClick(w.btnPreview, Qt::LeftButton);
    // Five lines in the file give four rows, because the heading line is not listed.
    ASSERT_EQ(w.gridLines->rowCount(), 4);
    EXPECT_EQ(cell(w.gridLines, 0, 1), QStringLiteral("已配對"));
    EXPECT_EQ(cell(w.gridLines, 1, 1), QStringLiteral("少繳"));
    EXPECT_EQ(cell(w.gridLines, 1, 5), QStringLiteral("A-01-1"));
    EXPECT_EQ(cell(w.gridLines, 2, 1), QStringLiteral("多繳"));
    EXPECT_EQ(cell(w.gridLines, 3, 1), QStringLiteral("查無帳號"));
    // The total for 已配對 takes in the first line alone; the part payment of 1,500 has a state of
    // its own.
    EXPECT_TRUE(w.labelTotal->text().contains(QStringLiteral("已配對：1 筆，2,300 元")));
    // Two of the four lines can be posted, and that is enough to enable the button.
    EXPECT_TRUE(w.btnPost->isEnabled());
    shoot(&w, "reconcile-preview");
    // Previewing has written nothing yet.
    EXPECT_EQ(payments(), 0);

    QTest::mouseClick(w.btnPost, Qt::LeftButton);
    // 2,300 + 1,500 = 3,800; the overpayment and the unknown account are left out.
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("已銷帳 2 筆，共 3,800 元（2 筆收款）")});
    EXPECT_EQ(payments(), 2);
    EXPECT_EQ(billing::readBill(tdb.db(), 2).outstanding(), 500);
    // Read again: the posted lines are taken, the others still listed for the counter.
    EXPECT_EQ(cell(w.gridLines, 0, 1), QStringLiteral("已銷帳"));
    EXPECT_EQ(cell(w.gridLines, 1, 1), QStringLiteral("已銷帳"));
    EXPECT_EQ(cell(w.gridLines, 2, 1), QStringLiteral("多繳"));
    // The two lines still open cannot be posted as they are, so there is nothing left for the
    // button to do.
    EXPECT_FALSE(w.btnPost->isEnabled());
    shoot(&w, "reconcile-posted");
}

TEST_F(ReconcileWindowTest, TickingCreditPreviewsAgainAndTakesTheOverpaymentAsCredit) {
    payments::Threconcile w(tdb.session());
    w.show();
    QTest::keyClicks(w.editFile, file("入帳日期,帳號,金額\n2026/02/20,1234500000000016,5000\n"));  // owes 4,300
    QTest::mouseClick(w.btnPreview, Qt::LeftButton);
    // 5,000 against 4,300 owed is 700 too much. It is the file's one line, so without the credit
    // option nothing can be posted.
    EXPECT_EQ(cell(w.gridLines, 0, 1), QStringLiteral("多繳"));
    EXPECT_FALSE(w.btnPost->isEnabled());
    // No second click on btnPreview follows: ticking the box alone has to refresh the grid.
    QTest::mouseClick(w.checkCredit, Qt::LeftButton);
    EXPECT_EQ(cell(w.gridLines, 0, 6), QStringLiteral("應繳 4,300 元，多繳 700 元，轉為預收款"));
    ASSERT_TRUE(w.btnPost->isEnabled());
    QTest::mouseClick(w.btnPost, Qt::LeftButton);
    // The whole 5,000 is posted from one line, and the 700 beyond the bills is found as the unit's
    // credit.
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("已銷帳 1 筆，共 5,000 元（2 筆收款）")});
    EXPECT_EQ(billing::creditOf(tdb.db(), kWang.key).balance(), 700);
}

TEST_F(ReconcileWindowTest, AMalformedLineStopsTheFileUntilBadLinesAreSkippedAndTheTypingStays) {
    payments::Threconcile w(tdb.session());
    w.show();
    const QString path = file("入帳日期,帳號,金額\n2026/01/20,5432100000000001,2300\n2026/02/30,5432100000000002,2000\n");
    QTest::keyClicks(w.editFile, path);
    QTest::mouseClick(w.btnPreview, Qt::LeftButton);
    EXPECT_EQ(cell(w.gridLines, 1, 1), QStringLiteral("格式錯誤"));
    EXPECT_EQ(cell(w.gridLines, 1, 6), QStringLiteral("第 3 列格式錯誤：入帳日期「2026/02/30」不是日期") + billing::kNotPostedMalformed);
    // The button can be pressed despite the bad line; the refusal comes as a message, and the good
    // line is held back too.
    QTest::mouseClick(w.btnPost, Qt::LeftButton);
    EXPECT_THAT(dialogs.texts().join(u'|').toStdString(), ::testing::HasSubstr("有 1 列格式錯誤，整個檔案都沒有銷帳"));
    EXPECT_EQ(payments(), 0);
    EXPECT_EQ(w.editFile->text(), path);
    dialogs.clear();
    QTest::mouseClick(w.checkSkipBad, Qt::LeftButton);
    // With the bad line skipped, the 2,300 for bill 1 goes through as a single payment.
    QTest::mouseClick(w.btnPost, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("已銷帳 1 筆，共 2,300 元（1 筆收款）")});
    EXPECT_EQ(payments(), 1);
    // A file that cannot be read is said, and nothing more happens.
    dialogs.clear();
    // setText() replaces the old path, where typed keys would be added to it.
    w.editFile->setText(tdb.dir() + QStringLiteral("/none.csv"));
    QTest::mouseClick(w.btnPreview, Qt::LeftButton);
    EXPECT_THAT(dialogs.texts().join(u'|').toStdString(), ::testing::HasSubstr("無法讀取入帳資料檔"));
    // The button was usable for the previous file, so a failed read must also take that state
    // away.
    EXPECT_FALSE(w.btnPost->isEnabled());
}

}  // namespace
