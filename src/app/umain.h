#pragma once
// The main window hmain: nothing but the menu that opens the three work windows.

#include <QMainWindow>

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

    // Menu commands: each creates its window, shows it modally and frees it when it closes.
    void N2Click();
    void N3Click();
    void N4Click();

private:
    data::TDataModule1* dataModule_ = nullptr;
};

}  // namespace app
