#pragma once
// The main window hmain: nothing but the menu that opens the three work windows.

#include <QMainWindow>
#include <functional>
#include <memory>

class QDialog;

class QAction;
class QMenu;
class QMenuBar;

namespace data {
class TDataModule1;
}

namespace app {

class Thmain : public QMainWindow {
    Q_OBJECT

public:
    explicit Thmain(QWidget* parent = nullptr);

    // The shared data module the work windows are opened on; set once it exists.
    void setDataModule(data::TDataModule1* module) { dataModule_ = module; }

    // Shows the window in the middle of its screen.
    void showCentred();

    QMenuBar* MainMenu1;
    QMenu* N1;     // "aaa"
    QAction* N2;   // 房屋資料: the house window
    QAction* N3;   // 停車場管理: the parking window
    QAction* N4;   // 繳費: the receipts window
    QMenu* logMenu;        // 紀錄
    QAction* logCommand;   // 異動紀錄: the whole change log
    QMenu* N5;     // "收費": monthly bills, collecting and printing
    QAction* N6;   // 收費設定: the billing settings
    QAction* N7;   // 開立帳單: a month's bills
    QAction* N8;   // 欠費查詢: the arrears list
    QMenu* MenuCharges;            // the same menu as N5
    QAction* ActionCollect;        // 收款 (and 取消收款 in its window)
    QAction* ActionReconcile;      // 匯入入帳資料
    QAction* ActionPrintBills;     // 列印繳費通知單
    QAction* ActionPrintReceipt;   // 列印收據
    QAction* ActionPrintArrears;   // 列印催繳通知
    QAction* ActionPrintDemands;   // 列印催告書: units owing two periods or more
    QMenu* MenuBooks;              // "帳務": the committee's books
    QAction* ActionExpenses;       // 支出登錄: expenses and other income
    QAction* ActionStatement;      // 列印月收支表 (and the year's)
    QAction* ActionCashReport;     // 列印收款日報

    // Menu commands: each creates its window, shows it modally and frees it when it closes.
    // At most one work window exists at a time: a command given while one is open (the modal
    // block stops the mouse and keys, not the accessibility interface) does nothing.
    void N2Click();
    void N3Click();
    void N4Click();
    void logCommandClick();
    void N6Click();
    void N7Click();
    void N8Click();
    // 收款: the window that takes payments on bills.
    void collectClick();
    void reconcileClick();
    // The print commands of 收費: each opens the print window for its kind of paper.
    void printPapers(int paper);
    // 帳務: the expenses window, and the print windows of the statement and the cash report.
    void expensesClick();
    void printBooks(int paper);

    // Gives the enabled menu command with this caption (in either menu), if there is one.
    void giveCommand(const QString& caption);

private:
    void openWork(const std::function<std::unique_ptr<QDialog>()>& create);

    data::TDataModule1* dataModule_ = nullptr;
    bool workWindowOpen_ = false;
};

}  // namespace app
