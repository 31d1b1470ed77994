/*
 * Builds the main window's menus and turns their commands into work windows. The constructor makes
 * the actions and connects them to handlers; a handler wraps the making of its window in a lambda
 * and hands it to openWork, which lets one window exist at a time and passes the lambda on to
 * openWorkWindow. Commands given by caption through giveCommand trigger the same actions, so they
 * take the same path. The handlers use dataModule_, so setDataModule has to be called before a
 * command is given.
 */
#include "app/umain.h"

#include "app/workwindow.h"
#include "bookwindows/ubooksprint.h"
#include "bookwindows/uexpense.h"
#include "data/udatamodule1.h"
#include "engine/aliases.h"
#include "engine/database.h"
#include "history/uchangelog.h"
#include "house/uhouse1.h"
#include "parking/ucar1.h"
#include "payments/uarrears.h"
#include "payments/ubillissue.h"
#include "payments/ubillset.h"
#include "payments/ucollect.h"
#include "payments/upaymoney1.h"
#include "payments/uprintpapers.h"
#include "payments/ureconcile.h"
#include "ui/look.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>

namespace app {

Thmain::Thmain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("hmain"));
    setWindowTitle(QStringLiteral("hmain"));
    // A fixed border with only the close box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);

    // QMainWindow creates the bar on the first call to menuBar() and owns it.
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    N1 = MainMenu1->addMenu(QStringLiteral("aaa"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = N1->addAction(QStringLiteral("房屋資料"));
    N2->setObjectName(QStringLiteral("N2"));
    N3 = N1->addAction(QStringLiteral("停車場管理"));
    N3->setObjectName(QStringLiteral("N3"));
    N4 = N1->addAction(QStringLiteral("繳費"));
    N4->setObjectName(QStringLiteral("N4"));

    // The second menu: monthly bills.
    N5 = MainMenu1->addMenu(QStringLiteral("收費"));
    N5->setObjectName(QStringLiteral("N5"));
    N6 = N5->addAction(QStringLiteral("收費設定"));
    N6->setObjectName(QStringLiteral("N6"));
    N7 = N5->addAction(QStringLiteral("開立帳單"));
    N7->setObjectName(QStringLiteral("N7"));
    N8 = N5->addAction(QStringLiteral("欠費查詢"));
    N8->setObjectName(QStringLiteral("N8"));
    // The change log, in a menu of its own beside "aaa".
    logMenu = MainMenu1->addMenu(QStringLiteral("紀錄"));
    logMenu->setObjectName(QStringLiteral("logMenu"));
    logCommand = logMenu->addAction(QStringLiteral("異動紀錄"));
    logCommand->setObjectName(QStringLiteral("logCommand"));
    connect(logCommand, &QAction::triggered, this, &Thmain::logCommandClick);

    connect(N2, &QAction::triggered, this, &Thmain::N2Click);
    connect(N3, &QAction::triggered, this, &Thmain::N3Click);
    connect(N4, &QAction::triggered, this, &Thmain::N4Click);
    connect(N6, &QAction::triggered, this, &Thmain::N6Click);
    connect(N7, &QAction::triggered, this, &Thmain::N7Click);
    connect(N8, &QAction::triggered, this, &Thmain::N8Click);

    // Collecting and printing, in the same menu before 欠費查詢.
    MenuCharges = N5;
    // insertAction does not take ownership, so the new action gets N5 as its parent and is freed
    // with the menu. Each insertion lands directly before N8, so actions appear in the order they
    // are inserted here: 收款, 匯入入帳資料, the four print commands, then 欠費查詢. N8 must exist by now.
    ActionCollect = new QAction(QStringLiteral("收款"), N5);
    N5->insertAction(N8, ActionCollect);
    ActionCollect->setObjectName(QStringLiteral("ActionCollect"));
    connect(ActionCollect, &QAction::triggered, this, &Thmain::collectClick);
    ActionReconcile = new QAction(QStringLiteral("匯入入帳資料"), N5);
    N5->insertAction(N8, ActionReconcile);
    ActionReconcile->setObjectName(QStringLiteral("ActionReconcile"));
    connect(ActionReconcile, &QAction::triggered, this, &Thmain::reconcileClick);
    const struct {
        // A reference to the member pointer: assigning p.action in the loop below fills
        // ActionPrintBills and its siblings, even though the row itself is const.
        QAction*& action;
        const char* name;
        const char* caption;
        payments::Paper paper;
    } prints[] = {{ActionPrintBills, "ActionPrintBills", "列印繳費通知單", payments::Paper::Bills},
                  {ActionPrintReceipt, "ActionPrintReceipt", "列印收據", payments::Paper::Receipt},
                  {ActionPrintArrears, "ActionPrintArrears", "列印催繳通知", payments::Paper::Arrears},
                  {ActionPrintDemands, "ActionPrintDemands", "列印催告書", payments::Paper::Demand}};
    for (const auto& p : prints) {
        p.action = new QAction(QString::fromUtf8(p.caption), N5);
        N5->insertAction(N8, p.action);
        p.action->setObjectName(QString::fromLatin1(p.name));
        // The paper is captured by value because the table is local and gone once the constructor
        // returns. It travels as an int, since umain.h does not declare the enum; printPapers
        // casts it back.
        connect(p.action, &QAction::triggered, this, [this, paper = p.paper] { printPapers(int(paper)); });
    }

    // The committee's books, after 收費.
    MenuBooks = new QMenu(QStringLiteral("帳務"), MainMenu1);
    MenuBooks->setObjectName(QStringLiteral("MenuBooks"));
    // insertMenu places a menu before the given action, so the bar reads aaa, 收費, 帳務, 紀錄 although
    // logMenu was added earlier.
    MainMenu1->insertMenu(logMenu->menuAction(), MenuBooks);
    ActionExpenses = MenuBooks->addAction(QStringLiteral("支出登錄"));
    ActionExpenses->setObjectName(QStringLiteral("ActionExpenses"));
    connect(ActionExpenses, &QAction::triggered, this, &Thmain::expensesClick);
    ActionStatement = MenuBooks->addAction(QStringLiteral("列印月收支表"));
    ActionStatement->setObjectName(QStringLiteral("ActionStatement"));
    connect(ActionStatement, &QAction::triggered, this, [this] { printBooks(int(bookwindows::BooksPaper::Statement)); });
    ActionCashReport = MenuBooks->addAction(QStringLiteral("列印收款日報"));
    ActionCashReport->setObjectName(QStringLiteral("ActionCashReport"));
    connect(ActionCashReport, &QAction::triggered, this, [this] { printBooks(int(bookwindows::BooksPaper::CashReport)); });

    // The client area below the menu is 792 x 546 and the window cannot be resized.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    // The menu bar takes its height out of the window, so that height is added to keep 546 for the
    // client area: a hint of 22 gives a window of 792 x 568. It is measured here, after the menus
    // are filled, because the hint depends on what the bar holds.
    setFixedSize(792, 546 + MainMenu1->sizeHint().height());
}

// Moves the window before showing it, so that it does not appear in one place and jump to another.
void Thmain::showCentred() {
    ui::centreOnScreen(this);
    show();
}

// The gate that the command handlers go through. While a work window is open the call returns
// without running `create`, so no second window is even constructed.
void Thmain::openWork(const std::function<std::unique_ptr<QDialog>()>& create) {
    if (workWindowOpen_)
        return;
    workWindowOpen_ = true;
    // Clears the flag on every way out of this function, an exception included. If it stayed set,
    // no command would open a window again until the program restarted.
    const auto reopen = qScopeGuard([this] { workWindowOpen_ = false; });
    openWorkWindow(this, create);
}

// Looks through the menus in bar order and triggers the first enabled action whose text equals the
// caption exactly. A caption that matches nothing, or only disabled commands, is ignored without a
// message.
void Thmain::giveCommand(const QString& caption) {
    for (QMenu* menu : {N1, N5, MenuBooks, logMenu})
        for (QAction* command : menu->actions())
            if (command->text() == caption && command->isEnabled()) {
                // trigger() runs the connected handler directly, so this call comes back only when
                // the handler has returned.
                command->trigger();
                return;
            }
}

// The house and parking windows and 收款 take the data module itself; the other windows take only
// its session, or a database from it. Q_ASSERT checks the pointer in debug builds only.
void Thmain::N2Click() {
    Q_ASSERT(dataModule_);
    openWork([this] { return std::make_unique<house::Thhouse1>(*dataModule_, this); });
}

void Thmain::N3Click() {
    Q_ASSERT(dataModule_);
    openWork([this] { return std::make_unique<parking::Thcar1>(*dataModule_, this); });
}

void Thmain::collectClick() {
    Q_ASSERT(dataModule_);
    openWork([this] { return std::make_unique<payments::Thcollect>(*dataModule_, this); });
}

void Thmain::reconcileClick() {
    Q_ASSERT(dataModule_);
    openWork([this] { return std::make_unique<payments::Threconcile>(dataModule_->session(), this); });
}

// `paper` must hold the value of a payments::Paper, as the constructor's table supplies it; the
// cast back does not check the range.
void Thmain::printPapers(int paper) {
    Q_ASSERT(dataModule_);
    openWork([this, paper] {
        return std::make_unique<payments::Thprintpapers>(dataModule_->session(), payments::Paper(paper), this);
    });
}

void Thmain::expensesClick() {
    Q_ASSERT(dataModule_);
    openWork([this] { return std::make_unique<bookwindows::Thexpense>(dataModule_->session(), this); });
}

// Serves both 列印月收支表 and 列印收款日報. `paper` carries a bookwindows::BooksPaper as an int, under the
// same rule as in printPapers.
void Thmain::printBooks(int paper) {
    Q_ASSERT(dataModule_);
    openWork([this, paper] {
        return std::make_unique<bookwindows::Thbooksprint>(dataModule_->session(), bookwindows::BooksPaper(paper), this);
    });
}

void Thmain::N4Click() {
    Q_ASSERT(dataModule_);
    openWork([this] {
        return std::make_unique<payments::Thpaymoney1>(dataModule_->session(), this);
    });
}

// Tchangelog works on one database instead of a session, so the main one is looked up by its alias
// when the command is given.
void Thmain::logCommandClick() {
    Q_ASSERT(dataModule_);
    openWork([this] {
        return std::make_unique<history::Tchangelog>(dataModule_->session().database(engine::kMainAlias), QString(), this);
    });
}

void Thmain::N6Click() {
    Q_ASSERT(dataModule_);
    openWork([this] { return std::make_unique<payments::Thbillset>(dataModule_->session(), this); });
}

void Thmain::N7Click() {
    Q_ASSERT(dataModule_);
    openWork([this] { return std::make_unique<payments::Thbillissue>(dataModule_->session(), this); });
}

void Thmain::N8Click() {
    Q_ASSERT(dataModule_);
    openWork([this] { return std::make_unique<payments::Tharrears>(dataModule_->session(), this); });
}

}  // namespace app
