#pragma once
// The date picker "日期": the operator sees a date with its year in the ROC calendar, moves
// through the months, picks a day on the month grid and closes the window. Every way of closing
// (the button, a double-click on the grid, the close box, the system menu) writes the
// date shown in five text forms into the hand-off state; there is no cancelling. Escape does
// nothing.
// Callers use pickDate() (pickdate.h) rather than this class directly.

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace pickers {

class MonthGrid;

class Thcalendar : public QDialog {
    Q_OBJECT

public:
    // Opens on today's local date.
    explicit Thcalendar(QWidget* parent = nullptr);

    // Event handlers.
    void FormActivate();
    void Calendar1Change();
    void ComboBoxyearChange();
    void ComboBoxmonthChange();
    void sbprevmonthClick();
    void sbnextmonthClick();
    void Calendar1DblClick();
    void sbyesClick();
    void FormClose();

    // Every close of a dialog ends here (accept, reject, the close box), so this is
    // where FormClose runs.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    // Writes the grid's date into the three fields of the top row.
    void showCurrentDate();
    // Sets the grid's year, month and day from the three fields, in that order, stopping at
    // the first step that fails.
    void applyFields();

    QFrame* Panel1 = nullptr;
    QToolButton* sbprevmonth = nullptr;
    QComboBox* ComboBoxyear = nullptr;
    QLabel* Label1 = nullptr;  // 年
    QComboBox* ComboBoxmonth = nullptr;
    QLabel* Label2 = nullptr;  // 月
    QLineEdit* Editday = nullptr;
    QLabel* Label3 = nullptr;  // 日
    QPushButton* sbyes = nullptr;
    QToolButton* sbnextmonth = nullptr;
    MonthGrid* Calendar1 = nullptr;

    bool showingDate_ = false;  // the fields are being written by the program, not typed
    bool centred_ = false;
};

}  // namespace pickers
