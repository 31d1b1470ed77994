// The menu 帳務 and its windows through their real controls: 支出登錄 enters an expense and an
// income, refuses bad typing (said with no transaction open, nothing written, the typing kept,
// the cursor on the field), Escape undoes the typing and leaves the window open, a void asks
// first and keeps the row; the statement's print window saves the same figures as the model.

#include "books_fixture.h"

#include "support/scripted_dialogs.h"
#include "support/window_picture.h"

#include "app/umain.h"
#include "bookwindows/ubooksprint.h"
#include "bookwindows/uexpense.h"
#include "data/udatamodule1.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>

namespace {

using testing_support::ScriptedDialogs;
using testing_support::TempDatabase;

// Drives the expense window and the two print windows by filling their fields and clicking their
// buttons, then checks labels, grid cells, dialog texts and database rows. The fixture sets up two
// accounts in a temporary database and routes message boxes through scripted dialogs, so a test
// must queue its answer before the click that asks. Tests clear the recorded dialogs between
// steps, since their texts are compared as a whole list. The last test works on the January data
// instead and reads the saved files back.
void shoot(QWidget* w, const char* name) { testing_support::keepPicture(w, QString::fromLatin1(name)); }

class ExpenseWindow : public ::testing::Test {
protected:
    // 現金 opens with 50,000 on 114/12/31. The overspending test counts down from that sum, and the
    // refusal of 114/12/30 depends on that day, so changing either breaks those tests.
    ExpenseWindow() {
        t.db().upgradeSchema();
        books::addPlace(t.db(), "現金", "cash", "管理費", "50000", "114/12/31");
        books::addPlace(t.db(), "公基專戶", "bank", "公共基金");
        // Every box is shown with no transaction open.
        dialogs.onShow = [this] { EXPECT_EQ(t.db().transactionDepth(), 0); };
    }
    QString entries() { return t.scalar("SELECT count(*) FROM books_entries"); }
    // Picks the first item that contains the text, so a label may hold more than the name asked
    // for. The assertion leaves only this helper: the calling test runs on with the old choice,
    // already marked failed.
    void choose(QComboBox* box, const QString& text) {
        const int i = box->findText(text, Qt::MatchContains);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
    }
    // Leaves the kind, payee and month as they are; a test that needs an income chooses the kind
    // itself.
    void type(bookwindows::Thexpense& w, const char* day, const char* category, const char* amount, const char* place) {
        w.EditDay->setText(QString::fromUtf8(day));
        choose(w.ComboCategory, QString::fromUtf8(category));
        w.EditAmount->setText(QString::fromUtf8(amount));
        choose(w.ComboPlace, QString::fromUtf8(place));
    }
    // A cell with no item reads "(none)", which tells it apart from a cell holding empty text.
    QString cell(QTableWidget* grid, int row, int column) {
        const QTableWidgetItem* item = grid->item(row, column);
        return item ? item->text() : QStringLiteral("(none)");
    }

    // Declared before the dialogs, so it is destroyed after them: the onShow hook reads this
    // database.
    TempDatabase t;
    ScriptedDialogs dialogs;
};

TEST_F(ExpenseWindow, TheBooksMenuOpensItsWindowsAndEscapeKeepsThemOpen) {
    data::TDataModule1 module{t.session()};
    app::Thmain hmain;
    hmain.setDataModule(&module);
    hmain.show();
    QStringList captions;
    for (QAction* a : hmain.MenuBooks->actions())
        captions << a->text();
    EXPECT_EQ(captions, QStringList({"支出登錄", "列印月收支表", "列印收款日報"}));
    for (QAction* command : {hmain.ActionExpenses, hmain.ActionStatement, hmain.ActionCashReport}) {
        QPointer<QWidget> opened;
        QString title;
        bool stayed = false;
        // trigger() does not return while the modal window is open, so the look at it is queued
        // first and runs inside that window's own event loop. With no modal window the title stays
        // empty and the checks below fail.
        QTimer::singleShot(0, [&] {
            opened = QApplication::activeModalWidget();
            if (!opened)
                return;
            title = opened->windowTitle();
            QTest::keyClick(opened, Qt::Key_Escape);
            // Read before close(), which ends the modal loop and lets trigger() return.
            stayed = QApplication::activeModalWidget() == opened;
            opened->close();
        });
        command->trigger();
        EXPECT_EQ(title, command->text());
        EXPECT_TRUE(stayed) << title.toStdString();
    }
}

TEST_F(ExpenseWindow, EntersAnExpenseAndAnIncomeAndListsTheMonth) {
    bookwindows::Thexpense w(t.session());
    w.show();
    w.EditMonth->setText(QStringLiteral("115/01"));
    type(w, "115/01/05", "清潔", "8000", "現金");
    w.EditPayee->setText(QStringLiteral("潔淨公司"));
    // Storing also refreshes the list for the month in EditMonth; btnQuery is not clicked in this
    // test.
    w.btnStore->click();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(w.LabelLast->text(), QStringLiteral("已登錄支出，傳票號碼 1"));
    EXPECT_TRUE(w.EditAmount->text().isEmpty());
    EXPECT_EQ(w.EditDay->text(), QStringLiteral("115/01/05"));  // kept for the next entry
    choose(w.ComboKind, QStringLiteral("收入"));
    type(w, "115/01/31", "利息", "120", "公基專戶");
    w.btnStore->click();
    ASSERT_EQ(w.gridEntries->rowCount(), 2);
    EXPECT_EQ(cell(w.gridEntries, 0, 3), QStringLiteral("清潔"));
    EXPECT_EQ(cell(w.gridEntries, 0, 4), QStringLiteral("8,000"));
    EXPECT_EQ(cell(w.gridEntries, 0, 7), QStringLiteral("潔淨公司"));
    // The fund was not typed: it comes from the account 公基專戶, set up under 公共基金.
    EXPECT_EQ(cell(w.gridEntries, 1, 6), QStringLiteral("公共基金"));
    EXPECT_EQ(w.LabelTotals->text(), QStringLiteral("115年1月 支出合計 8,000 元，收入合計 120 元（作廢者不計）"));
    shoot(&w, "expense");
}

TEST_F(ExpenseWindow, RefusalsAreSaidTheTypingStaysAndEscapeUndoesIt) {
    bookwindows::Thexpense w(t.session());
    w.show();
    // focusWidget() reports only a widget of the active window, so the cursor checks need this
    // window active.
    QApplication::setActiveWindow(&w);
    // Several cases sit just past a limit: 2147483648 is one more than the largest amount,
    // 2,147,483,647, and 114/12/30 is one day before 現金 opens.
    const struct {
        const char* day;
        const char* amount;
        const char* said;
        QLineEdit* ExpenseWindowFocus;
    } cases[] = {
        {"115/01/05", "0", "金額必須大於 0", w.EditAmount},
        {"115/01/05", "八千", "金額請寫整數（元）", w.EditAmount},
        {"115/01/05", "2147483648", "金額太大（最多 2,147,483,647 元）", w.EditAmount},
        {"115/02/30", "100", "日期 115/02/30 不存在（115年2月只有 28 天）", w.EditDay},
        {"115.02.03", "100", "日期請寫成 115/01/20", w.EditDay},
        {"114/12/30", "100", "日期 114/12/30 早於帳戶「現金」的開帳日 114/12/31，不能登錄", w.EditDay},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        dialogs.shown.clear();
        type(w, c.day, "修繕", c.amount, "現金");
        w.btnStore->click();
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(c.said)});
        EXPECT_EQ(w.EditAmount->text(), QString::fromUtf8(c.amount));
        EXPECT_EQ(w.EditDay->text(), QString::fromUtf8(c.day));
        EXPECT_EQ(QApplication::focusWidget(), c.ExpenseWindowFocus);
        // Still 0 after each case, so a refusal in one cannot be hidden by a row from another.
        EXPECT_EQ(entries(), QStringLiteral("0"));
    }
    shoot(&w, "expense-refused");
    // Escape puts the fields back as they were (nothing stored yet: as the window opened).
    w.EditAmount->setFocus();
    // The last case left 100 in the field, so finding it empty shows that Escape acted.
    QTest::keyClick(w.EditAmount, Qt::Key_Escape);
    EXPECT_TRUE(w.EditAmount->text().isEmpty());
    EXPECT_TRUE(w.isVisible());
}

TEST_F(ExpenseWindow, SpendingMoreThanThePlaceHoldsIsAskedAbout) {
    bookwindows::Thexpense w(t.session());
    w.show();
    QApplication::setActiveWindow(&w);
    type(w, "115/01/05", "修繕", "45000", "現金");
    w.btnStore->click();
    EXPECT_TRUE(dialogs.texts().isEmpty());  // 50,000 held
    // An entry written after its month counts on the day it was written. Left at a later clock,
    // the 45,000 would not yet weigh on 115/01/06 and no question would come.
    books_test::writtenOn(t, {2026, 1, 5});  // entered in its month: it counts on its day
    // 50,000 − 45,000 leaves 5,000, and 5,000 − 8,000 gives the −3,000 in the question.
    const QString question = QStringLiteral("帳戶「現金」的錢不夠：這筆支出 8,000 元登錄後，115/01/06 的餘額會是 -3,000 元。仍要登錄？");
    type(w, "115/01/06", "修繕", "8000", "現金");
    dialogs.answer({false});
    w.btnStore->click();
    EXPECT_EQ(dialogs.texts(), QStringList{question});
    EXPECT_EQ(entries(), QStringLiteral("1"));
    EXPECT_EQ(w.EditAmount->text(), QStringLiteral("8000"));  // the typing stays
    EXPECT_EQ(QApplication::focusWidget(), w.EditAmount);
    dialogs.shown.clear();
    dialogs.answer({true});
    // The same typing is stored without being entered again, and the question is asked anew: the
    // earlier No is not remembered.
    w.btnStore->click();
    EXPECT_EQ(dialogs.texts(), QStringList{question});
    EXPECT_EQ(entries(), QStringLiteral("2"));
    // Number 2 follows directly on 1, so the declined attempt used up no voucher number.
    EXPECT_EQ(w.LabelLast->text(), QStringLiteral("已登錄支出，傳票號碼 2"));
}

TEST_F(ExpenseWindow, AVoidAsksFirstNeedsAReasonAndKeepsTheRow) {
    books::addExpense(t.db(), books_test::entry("115/01/05", "清潔", "8000", "現金"));
    bookwindows::Thexpense w(t.session());
    w.show();
    w.EditMonth->setText(QStringLiteral("115/01"));
    // The entry was written straight to the database, so the list is queried before a row can be
    // selected.
    w.btnQuery->click();
    ASSERT_EQ(w.gridEntries->rowCount(), 1);
    w.gridEntries->selectRow(0);
    w.btnVoid->click();  // no reason
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("請寫明作廢原因")});
    w.EditReason->setText(QStringLiteral("重複登錄"));
    dialogs.shown.clear();
    w.btnVoid->click();  // answered No
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("作廢傳票 1（清潔 8,000 元）？")});
    EXPECT_FALSE(books::entryOf(t.db(), 1)->voided());
    dialogs.answer({true});
    // The selection and the reason outlast the No, so this click needs neither again.
    w.btnVoid->click();
    EXPECT_EQ(books::entryOf(t.db(), 1)->voidReason, QStringLiteral("重複登錄"));
    EXPECT_EQ(cell(w.gridEntries, 0, 9), QStringLiteral("作廢：重複登錄"));
    EXPECT_EQ(w.LabelTotals->text(), QStringLiteral("115年1月 支出合計 0 元，收入合計 0 元（作廢者不計）"));
}

// Stands outside the fixture, whose 現金 opening of 50,000 would change January's figures.
TEST(BooksPrintWindow, TheStatementWindowSavesThePaperAndTheLines) {
    TempDatabase t;
    ScriptedDialogs dialogs;
    books_test::writeJanuary(t);
    bookwindows::Thbooksprint w(t.session(), bookwindows::BooksPaper::Statement);
    w.show();
    w.EditPeriod->setText(QStringLiteral("115/13"));
    EXPECT_FALSE(w.saveCsvTo(t.dir() + QStringLiteral("/x.csv")));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("期間請寫月份（115/01）或年度（115）")});
    w.EditPeriod->setText(QStringLiteral("115/01"));
    const QString csv = t.dir() + QStringLiteral("/jan.csv"), pdf = t.dir() + QStringLiteral("/jan.pdf");
    ASSERT_TRUE(w.saveCsvTo(csv));
    ASSERT_TRUE(w.savePdfTo(pdf));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // 200,000 + 1,120 income + 500 transferred in − 30,000 spent = 171,620. The CSV has bare
    // digits, while the paper groups them with a comma.
    EXPECT_THAT(QString::fromUtf8(f.readAll()).toStdString(), ::testing::HasSubstr("\"期末餘額\",\"\",\"公共基金\",\"171620\""));
    QProcess text;
    // Needs the pdftotext program; without it the output is empty and the text checks below fail.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished(60000);
    // Runs of spaces and line breaks become one space, so column widths do not affect the matches.
    const std::string paper = QString::fromUtf8(text.readAllStandardOutput()).simplified().toStdString();
    for (const char* said : {"115年1月 月收支表", "171,620", "57,500", "46,000", "預收款", "溢繳退款", "欠費合計：5,000", "溢繳合計：300", "核對差額：0"})
        EXPECT_THAT(paper, ::testing::HasSubstr(said));
    // The cash report's window: a day without payments is said, not printed.
    bookwindows::Thbooksprint day(t.session(), bookwindows::BooksPaper::CashReport);
    day.EditPeriod->setText(QStringLiteral("115/01/11"));
    dialogs.shown.clear();
    EXPECT_FALSE(day.savePdfTo(t.dir() + QStringLiteral("/day.pdf")));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("115/01/11 沒有收款")});
    // Checked before the next save, which writes to this same path.
    EXPECT_FALSE(QFile::exists(t.dir() + QStringLiteral("/day.pdf")));
    day.EditPeriod->setText(QStringLiteral("115/01/15"));
    EXPECT_TRUE(day.savePdfTo(t.dir() + QStringLiteral("/day.pdf")));
}

}  // namespace
