// The window 收款: finding a bill by serial or by unit, taking a payment, the refusals (said, nothing
// written, the typing kept), another desk's payment meanwhile, and taking the last payment back.
#include "printing/print_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/window_picture.h"

#include "app/umain.h"
#include "billing/payments.h"
#include "billing/settings.h"
#include "data/udatamodule1.h"
#include "payments/ucollect.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

// Exercises the collection window against one unit with two open bills, checking the message
// shown, the lists on screen and the number of stored payments. A test first brings up a bill, by
// unit or by serial, then fills in the payment and presses the button; a success empties the
// amount, a refusal keeps it. Message boxes go to a scripted recorder, so tests clear it before
// checking later messages or read just the last one. The printer here lets a failed comparison
// show a QString as readable text; it is global because the test library looks it up in QString's
// own namespace.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using namespace print_test;
using testing_support::ScriptedDialogs;

const Unit kWang{"20240101090000", "A-01-1", "A棟", "台北市松山區八德路四段100號3樓", "王大明"};

void shoot(QWidget* w, const char* name) { testing_support::keepPicture(w, QString::fromLatin1(name)); }

class CollectTest : public ::testing::Test {
protected:
    CollectTest() {
        community.unit(kWang);
        community.bill(1, kWang, {{115, 1, "管理費", "115年1月管理費 每戶", 2000}, {115, 1, "網路費", "115年1月網路費", 300}});
        community.bill(2, kWang, {{115, 2, "管理費", "115年2月管理費 每戶", 2000}}, QStringLiteral("115年2月28日"));
    }
    // Types Chinese or digits into the focused control, key by key, as a person does.
    static void type(const QString& text) {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    static void enter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }
    QString cell(QTableWidget* list, int row, int column) {
        const QTableWidgetItem* item = list->item(row, column);
        return item ? item->text() : QStringLiteral("(none)");
    }
    int payments() { return tdb.scalar("SELECT count(*) FROM billing_payments").toInt(); }

    testing_support::TempDatabase tdb;
    Community community{tdb};
    ScriptedDialogs dialogs;
    data::TDataModule1 module{tdb.session()};
};

TEST_F(CollectTest, TheChargesMenuOpensItAndEscapeKeepsItOpen) {
    app::Thmain hmain;
    hmain.setDataModule(&module);
    hmain.show();
    ASSERT_EQ(hmain.N1->actions().size(), 3);
    // The pointer turns null when the window is destroyed, which is what the last check looks for.
    // The title is copied inside the lambda because the window no longer exists once trigger
    // returns.
    QPointer<QWidget> opened;
    QString title;
    QTimer::singleShot(0, [&] {
        opened = QApplication::activeModalWidget();
        if (!opened)
            return;
        title = opened->windowTitle();
        QTest::keyClick(opened, Qt::Key_Escape);
        if (QApplication::activeModalWidget() == opened)
            opened->close();
    });
    hmain.ActionCollect->trigger();
    EXPECT_EQ(title, QStringLiteral("收款"));
    EXPECT_TRUE(opened.isNull());
}

TEST_F(CollectTest, AUnitsOpenBillsOldestFirstAndAPaymentOnTheChosenOne) {
    payments::Thcollect w(module);
    w.show();
    w.showUnit(kWang.key, kWang.number);
    ASSERT_EQ(w.BillList->rowCount(), 2);
    EXPECT_EQ(cell(w.BillList, 0, 0), QStringLiteral("1"));
    EXPECT_EQ(cell(w.BillList, 0, 5), QStringLiteral("2,300"));
    // 年月 and 到期日 tell a unit's bills apart (they were all issued on one day).
    EXPECT_EQ(cell(w.BillList, 0, 1), QStringLiteral("115年1月"));
    EXPECT_EQ(cell(w.BillList, 1, 1), QStringLiteral("115年2月"));
    EXPECT_EQ(cell(w.BillList, 1, 2), QStringLiteral("115年2月28日"));
    ASSERT_EQ(w.ItemList->rowCount(), 2);
    EXPECT_EQ(cell(w.ItemList, 0, 3), QStringLiteral("115年1月管理費 每戶"));
    w.setDate(QDate(2026, 1, 20));
    w.EditCollector->setText(QStringLiteral("陳會計"));
    w.EditAmount->setText(QStringLiteral("2100"));
    w.btnPay->click();
    ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("單據 1 第 1 次收款 2,100 元，沖銷 1 個項目；尚欠 200 元")});
    EXPECT_EQ(cell(w.ItemList, 0, 5), QStringLiteral("2,000"));
    EXPECT_EQ(cell(w.ItemList, 0, 7), QStringLiteral("沖"));
    EXPECT_EQ(cell(w.ItemList, 0, 8), QStringLiteral("115年1月20日"));
    EXPECT_EQ(cell(w.ItemList, 1, 6), QStringLiteral("200"));
    EXPECT_EQ(cell(w.BillList, 0, 5), QStringLiteral("200"));
    EXPECT_EQ(w.LabelOutstanding->text(), QStringLiteral("單據 1　未收合計 200 元"));
    EXPECT_TRUE(w.EditAmount->text().isEmpty());
    shoot(&w, "collect");
    // The second bill, chosen in the list.
    w.BillList->selectRow(1);
    EXPECT_EQ(w.LabelOutstanding->text(), QStringLiteral("單據 2　未收合計 2,000 元"));
}

TEST_F(CollectTest, RefusalsAreSaidNothingIsWrittenAndTheTypingStays) {
    payments::Thcollect w(module);
    w.show();
    w.EditAmount->setText(QStringLiteral("100"));
    w.btnPay->click();  // no bill yet
    w.EditSerial->setText(QStringLiteral("一"));
    w.btnFind->click();
    w.EditSerial->setText(QStringLiteral("9"));
    w.btnFind->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("請先查詢單據或選擇戶號"), QStringLiteral("單據流水號請寫整數"),
                                            QStringLiteral("沒有單據流水號 9 的單據")}));
    w.EditSerial->setText(QStringLiteral("1"));
    w.btnFind->click();
    ASSERT_EQ(w.ItemList->rowCount(), 2);
    const struct {
        const char* amount;
        const char* method;
        const char* cheque;
        const char* message;
        QLineEdit* focus;
    } cases[] = {
        {"2301", "現金", "", "多收 1 元，轉為預收款？", w.EditAmount},  // answered No
        {"0", "現金", "", "收款金額必須大於 0", w.EditAmount},
        {"兩千", "現金", "", "收款金額請寫整數（元）", w.EditAmount},
        {"500", "支票", "", "支票請填寫支票號碼", w.EditCheque},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        dialogs.clear();
        w.ComboMethod->setCurrentText(QString::fromUtf8(c.method));
        w.EditCheque->setText(QString::fromUtf8(c.cheque));
        w.EditAccount->setText(QStringLiteral("台銀 012"));
        w.EditAmount->setText(QString::fromUtf8(c.amount));
        w.btnPay->click();
        ASSERT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(w.EditAmount->text(), QString::fromUtf8(c.amount));
        EXPECT_EQ(w.EditAccount->text(), QStringLiteral("台銀 012"));
        EXPECT_EQ(w.focusWidget(), c.focus);
        EXPECT_EQ(payments(), 0);
    }
    EXPECT_FALSE(w.EditCheque->isEnabled() && w.ComboMethod->currentText() != QStringLiteral("支票"));
    shoot(&w, "collect-refused");
}

// 整戶收款: one amount over both bills, the rest kept as credit after the question (asked
// before anything is written), and taken back whole; then a prepayment on the unit alone.
TEST_F(CollectTest, OneAmountOverTheUnitsBillsWithTheRestAsCreditAndTakenBackWhole) {
    payments::Thcollect w(module);
    w.show();
    EXPECT_FALSE(w.CheckUnit->isEnabled());
    w.showUnit(kWang.key, kWang.number);
    ASSERT_TRUE(w.CheckUnit->isEnabled());
    w.CheckUnit->setChecked(true);
    w.setDate(QDate(2026, 2, 20));
    w.EditAmount->setText(QStringLiteral("5000"));
    w.btnPay->click();  // the question answered No: nothing written, the typing stays
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("多收 700 元，轉為預收款？")});
    EXPECT_EQ(payments(), 0);
    EXPECT_EQ(w.EditAmount->text(), QStringLiteral("5000"));
    dialogs.clear();
    dialogs.answer({true});
    w.btnPay->click();
    ASSERT_EQ(dialogs.texts(), (QStringList{QStringLiteral("多收 700 元，轉為預收款？"),
                                            QStringLiteral("戶號 A-01-1 收款 5,000 元：沖銷 2 張單據（1、2）；轉為預收款 700 元；尚欠 0 元")}));
    EXPECT_EQ(payments(), 2);
    EXPECT_EQ(w.BillList->rowCount(), 0);
    EXPECT_EQ(w.LabelUnit->text(), QStringLiteral("戶號 A-01-1：沒有未繳清的單據，預收款 700 元"));
    EXPECT_TRUE(w.EditSerial->text().isEmpty()) << "no bill shown";
    shoot(&w, "collect-unit");
    // 列印收據: the one receipt of the payment on the unit, with what became credit.
    ASSERT_TRUE(w.btnPrintReceipt->isEnabled());
    billing::setSetting(tdb.db(), QStringLiteral("receipt-printing"), QStringLiteral("直接列印"));
    const QString pdf = tdb.dir() + QStringLiteral("/unit.pdf");
    w.printer().setOutputFileName(pdf);
    w.btnPrintReceipt->click();
    const QString text = pdfText(pdf);
    for (const char* expected : {"收款金額：5,000 元", "轉預收款：700 元", "新臺幣伍仟元整"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    dialogs.clear();
    dialogs.answer({true});
    w.btnUnpay->click();
    EXPECT_FALSE(w.btnPrintReceipt->isEnabled()) << "nothing of it left to print";
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("確定取消戶號 A-01-1 的最後一筆整戶收款（5,000 元，115年2月20日，現金）？"),
                                            QStringLiteral("已取消收款 5,000 元")}));
    EXPECT_EQ(w.BillList->rowCount(), 2);
    EXPECT_EQ(w.LabelUnit->text(), QStringLiteral("戶號 A-01-1：2 張單據未繳清，預收款 0 元"));
    EXPECT_EQ(tdb.scalar("SELECT sum(K013) FROM house11"), QStringLiteral("4300"));
}

TEST_F(CollectTest, AnotherDesksPaymentMeanwhileIsSaidAndTheBillReadAgain) {
    payments::Thcollect w(module);
    w.show();
    w.EditSerial->setText(QStringLiteral("1"));
    w.btnFind->click();
    billing::Payment other;
    other.amount = QStringLiteral("300");
    other.date = QDate(2026, 1, 19);
    // Paid straight into the database, so the window still believes that 2,300 is open when 2,000
    // is. The full 2,300 therefore fits what is on screen and no longer what is stored.
    billing::pay(tdb.db(), 1, other);  // the other desk
    w.EditAmount->setText(QStringLiteral("2300"));
    w.btnPay->click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(QStringLiteral("這筆資料已被其他人修改，請重新讀取")));
    EXPECT_EQ(w.EditAmount->text(), QStringLiteral("2300"));
    EXPECT_EQ(w.LabelOutstanding->text(), QStringLiteral("單據 1　未收合計 2,000 元"));
    // The one payment is the other desk's. The refused attempt wrote nothing, even though the
    // window then read the bill again.
    EXPECT_EQ(payments(), 1);
}

// 取消收款 takes back the payment the window showed: one another desk took since is never the one
// taken back, nor is anything else; the bill is shown as it is now, and the next try names it.
TEST_F(CollectTest, APaymentAnotherDeskTookSinceTheBillWasShownIsNeverTheOneTakenBack) {
    payments::Thcollect w(module);
    w.show();
    w.EditSerial->setText(QStringLiteral("1"));
    w.btnFind->click();
    w.EditAmount->setText(QStringLiteral("1000"));
    w.btnPay->click();
    billing::Payment other;
    other.amount = QStringLiteral("500");
    other.date = QDate(2026, 1, 19);
    billing::pay(tdb.db(), 1, other);  // the other desk, after the window showed its own payment
    dialogs.clear();
    dialogs.answer({true});
    w.btnUnpay->click();
    ASSERT_EQ(dialogs.shown.size(), 1u);  // no question: the conflict is said at once
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(QStringLiteral("這筆資料已被其他人修改，請重新讀取")));
    EXPECT_EQ(tdb.scalar("SELECT count(*) FROM billing_payments WHERE undone_at IS NULL").toInt(), 2);
    EXPECT_EQ(w.LabelOutstanding->text(), QStringLiteral("單據 1　未收合計 800 元"));
    dialogs.clear();
    dialogs.answer({false});
    w.btnUnpay->click();
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(QStringLiteral("確定取消單據 1 的第 2 次收款（500 元")));
}

TEST_F(CollectTest, TakingTheLastPaymentBackAsksFirst) {
    payments::Thcollect w(module);
    w.show();
    w.EditSerial->setText(QStringLiteral("1"));
    w.btnFind->click();
    w.EditAmount->setText(QStringLiteral("2300"));
    w.btnPay->click();
    EXPECT_EQ(w.LabelOutstanding->text(), QStringLiteral("單據 1　未收合計 0 元"));
    dialogs.clear();
    w.btnUnpay->click();  // answered No
    EXPECT_EQ(w.LabelOutstanding->text(), QStringLiteral("單據 1　未收合計 0 元"));
    // The recorder now holds the questions as well as the outcome, so the checks below read the
    // last text.
    dialogs.answer({true});
    w.btnUnpay->click();
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("已取消第 1 次收款 2,300 元；尚欠 2,300 元"));
    EXPECT_EQ(w.LabelOutstanding->text(), QStringLiteral("單據 1　未收合計 2,300 元"));
    // The single payment has been taken back, so even with Yes ready there is nothing left to undo
    // and the window says so.
    dialogs.answer({true});
    w.btnUnpay->click();
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("單據 1 沒有可以取消的收款"));
}

// The counter's routine through the keys: the collector, Enter, the amount, Enter pays; the
// bill paid in full stays the one shown and highlighted; its receipt prints from here.
TEST_F(CollectTest, EnterMovesOnAndPaysAndThePaidBillStaysShownWithItsReceipt) {
    payments::Thcollect w(module);
    w.show();
    QApplication::setActiveWindow(&w);
    w.showUnit(kWang.key, kWang.number);
    w.setDate(QDate(2026, 1, 20));
    w.EditCollector->setFocus();
    type(QStringLiteral("王秀琴"));
    enter();  // the cheque fields are off for cash: on to the amount
    EXPECT_EQ(QApplication::focusWidget(), w.EditAmount);
    type(QStringLiteral("2300"));
    enter();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("單據 1 第 1 次收款 2,300 元，沖銷 2 個項目；尚欠 0 元")});
    EXPECT_EQ(tdb.scalar("SELECT collector || '|' || amount FROM billing_payments"), QStringLiteral("王秀琴|2300"));
    // Bill 1 is paid: still the one highlighted, shown and named; the heading counts only
    // the bill still owed on.
    ASSERT_EQ(w.BillList->rowCount(), 2);
    EXPECT_EQ(w.BillList->currentRow(), 0);
    EXPECT_EQ(cell(w.BillList, 0, 0), QStringLiteral("1"));
    EXPECT_EQ(w.EditSerial->text(), QStringLiteral("1"));
    EXPECT_EQ(w.LabelUnit->text(), QStringLiteral("戶號 A-01-1：1 張單據未繳清，預收款 0 元"));
    EXPECT_EQ(cell(w.BillList, 0, 5), QStringLiteral("0"));
    EXPECT_EQ(w.LabelOutstanding->text(), QStringLiteral("單據 1　未收合計 0 元"));
    EXPECT_EQ(w.EditCollector->text(), QStringLiteral("王秀琴"));  // the collector stays for the next one
    EXPECT_TRUE(w.EditAmount->text().isEmpty());

    // 列印收據, as a preview (the office's setting at first).
    ASSERT_TRUE(w.btnPrintReceipt->isEnabled());
    QString previewTitle;
    QTimer::singleShot(0, [&] {
        if (QWidget* preview = QApplication::activeModalWidget()) {
            previewTitle = preview->windowTitle();
            preview->close();
        }
    });
    w.btnPrintReceipt->click();
    EXPECT_TRUE(previewTitle.contains(QStringLiteral("收據 1"))) << previewTitle.toStdString();
    // Straight to the printer once the office says so.
    billing::setSetting(tdb.db(), QStringLiteral("receipt-printing"), QStringLiteral("直接列印"));
    const QString pdf = tdb.dir() + QStringLiteral("/printer.pdf");
    w.printer().setOutputFileName(pdf);
    w.btnPrintReceipt->click();
    const QString text = pdfText(pdf);
    for (const char* expected : {"收據號碼：1", "王秀琴", "115年1月20日", "新臺幣貳仟參佰元整", "收 據（存根聯"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // Another bill chosen: nothing of bill 1 to print from here; the serial box names it.
    w.BillList->selectRow(1);
    EXPECT_FALSE(w.btnPrintReceipt->isEnabled());
    EXPECT_EQ(w.EditSerial->text(), QStringLiteral("2"));
}

// After a cheque, or a payment taken back, the next payment starts as cash with empty cheque
// fields; the question before taking one back names it.
TEST_F(CollectTest, ThePaymentFieldsStartAfreshAndTheUndoQuestionNamesThePayment) {
    payments::Thcollect w(module);
    w.show();
    w.EditSerial->setText(QStringLiteral("1"));
    w.btnFind->click();
    w.setDate(QDate(2026, 1, 20));
    w.ComboMethod->setCurrentText(QStringLiteral("支票"));
    w.EditCollector->setText(QStringLiteral("陳會計"));
    w.EditCheque->setText(QStringLiteral("FA1234567"));
    w.EditAccount->setText(QStringLiteral("012-345"));
    w.EditAmount->setText(QStringLiteral("1000"));
    w.btnPay->click();
    EXPECT_EQ(w.ComboMethod->currentText(), QStringLiteral("現金"));
    EXPECT_TRUE(w.EditCheque->text().isEmpty());
    EXPECT_TRUE(w.EditAccount->text().isEmpty());
    EXPECT_FALSE(w.EditCheque->isEnabled());
    w.EditAmount->setText(QStringLiteral("300"));
    w.btnPay->click();
    EXPECT_EQ(tdb.scalar("SELECT method || '|' || coalesce(cheque, '') FROM billing_payments WHERE sequence = 2"), QStringLiteral("現金|"));

    dialogs.clear();
    w.ComboMethod->setCurrentText(QStringLiteral("支票"));
    w.EditCheque->setText(QStringLiteral("typed"));
    w.btnUnpay->click();  // answered No: nothing changes, not even the typing
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("確定取消單據 1 的第 2 次收款（300 元，115年1月20日，現金）？")});
    EXPECT_EQ(w.EditCheque->text(), QStringLiteral("typed"));
    dialogs.answer({true});
    w.btnUnpay->click();
    EXPECT_EQ(w.ComboMethod->currentText(), QStringLiteral("現金"));
    EXPECT_TRUE(w.EditCheque->text().isEmpty());
    // Payment 1 still stands: its receipt can be printed; once it is taken back too, none.
    EXPECT_TRUE(w.btnPrintReceipt->isEnabled());
    dialogs.answer({true});
    w.btnUnpay->click();
    EXPECT_FALSE(w.btnPrintReceipt->isEnabled());

    // Every input is named by its label.
    for (const auto& [input, label] : {std::pair<QWidget*, const char*>{w.EditSerial, "單據流水號"}, {w.EditDate, "收款日期"},
                                       {w.ComboMethod, "繳款方式"}, {w.EditCollector, "收款人"}, {w.EditAmount, "收款金額"}})
        EXPECT_EQ(input->accessibleName(), QString::fromUtf8(label));
}

}  // namespace

namespace {

// 作廢 voids the bill shown with the reason typed beside it, after a Yes; one with a payment is refused.
TEST_F(CollectTest, VoidTakesTheReasonAsksAndRefusesABillWithAPayment) {
    payments::Thcollect w(module);
    w.show();
    ASSERT_TRUE(w.showBill(1));
    w.btnVoid->click();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("請寫作廢原因")});
    dialogs.clear();
    w.EditVoidReason->setText(QStringLiteral("月份打錯"));
    w.btnVoid->click();  // answered No
    EXPECT_EQ(tdb.scalar("SELECT count(*) FROM billing_voids"), QStringLiteral("0"));
    EXPECT_EQ(w.EditVoidReason->text(), QStringLiteral("月份打錯"));
    dialogs.clear();
    dialogs.answer({true});
    w.btnVoid->click();
    EXPECT_EQ(dialogs.texts().value(1), QStringLiteral("單據 1 已作廢（2 個項目，2,300 元）"));
    EXPECT_EQ(tdb.scalar("SELECT group_concat(K013 || K014, ',') FROM house11 WHERE K001 = 1"), QStringLiteral("0廢,0廢"));
    EXPECT_TRUE(w.EditVoidReason->text().isEmpty());

    tdb.sql("INSERT INTO billing_payments (serial, sequence, amount, undone_at) VALUES (2, 1, 100, '')");
    ASSERT_TRUE(w.showBill(2));
    dialogs.clear();
    dialogs.answer({true});
    w.EditVoidReason->setText(QStringLiteral("重複"));
    w.btnVoid->click();
    EXPECT_EQ(dialogs.texts().value(1), QStringLiteral("單據 2 有收款，不能作廢；請先取消收款"));
    EXPECT_EQ(w.EditVoidReason->text(), QStringLiteral("重複"));
    shoot(&w, "hcollect_void");
}

}  // namespace
