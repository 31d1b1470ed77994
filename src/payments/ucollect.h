#pragma once
// The window hcollect ("收款"), opened from the menu 收費: the counter takes a payment on a bill.
// The bill is found by its serial number (查詢), or the unit is chosen with the unit picker and
// its open bills are listed; the bill's items are shown oldest first with what each still owes.
// The payment's date comes from the date picker (ROC), then method, collector, for a cheque its
// number and account, and the amount. 收款 takes it; 取消收款 takes back the bill's last
// payment after a question. With a unit chosen, 整戶收款 takes one amount over all its open
// bills oldest first (or as prepayment when it owes nothing), and 取消收款 then takes back the
// unit's last such payment whole. An amount above what is owed asks first whether the rest is
// kept as the unit's credit (預收款), before anything is written. A refusal or a bill changed by another desk is said in a message;
// nothing is written, the bill is read again and what was typed stays. Escape does not close it.

#include "billing/billstate.h"
#include "billing/payments.h"

#include <QDate>
#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace data { class TDataModule1; }
namespace engine { class Database; }

namespace payments {

class Thcollect : public QDialog {
    Q_OBJECT

public:
    explicit Thcollect(data::TDataModule1& dm, QWidget* parent = nullptr);
    ~Thcollect() override;

    // --- handlers ---
    void btnFindClick();
    void btnPickUnitClick();
    void BillListCurrentChange();
    void btnDateClick();
    void btnPayClick();
    void btnUnpayClick();

    // Shows the open bills of a unit (its key), the first one's items.
    void showUnit(const QString& unitKey, const QString& unitNumber);
    // Shows one bill; false after a message when there is no such bill.
    bool showBill(qint64 serial);
    // The payment's date, as the date field shows it.
    void setDate(const QDate& day);

    QLineEdit* EditSerial = nullptr;
    QPushButton* btnFind = nullptr;
    QPushButton* btnPickUnit = nullptr;
    QLabel* LabelUnit = nullptr;
    QTableWidget* BillList = nullptr;  // the unit's open bills
    QTableWidget* ItemList = nullptr;  // the bill's items, oldest first
    QLabel* LabelOutstanding = nullptr;
    QLineEdit* EditDate = nullptr;     // read only: the date picker fills it
    QToolButton* btnDate = nullptr;
    QComboBox* ComboMethod = nullptr;
    QLineEdit* EditCollector = nullptr;
    QLineEdit* EditCheque = nullptr;
    QLineEdit* EditAccount = nullptr;
    QLineEdit* EditAmount = nullptr;
    QCheckBox* CheckUnit = nullptr;    // 整戶收款: the amount goes on the chosen unit
    QPushButton* btnPay = nullptr;
    QPushButton* btnUnpay = nullptr;
    QPushButton* btnClose = nullptr;

private:
    void buildControls();
    // Reads the shown bill again (after a payment, a refusal or another desk's change).
    void reread();
    void fillItems();
    // Lists a unit's open bills; shows the first one's items, or selects `selected` (a serial).
    void fillBills(const std::vector<billing::BillState>& bills, qint64 selected = 0);
    void chequeFieldsFollowMethod();
    QLineEdit* fieldNamed(const QString& field) const;
    // The payment as typed.
    billing::Payment typedPayment() const;
    // Whether the amount may go beyond `owed`: true when it does not, else the office's answer
    // to "多收 N 元，轉為預收款？" (asked before any transaction); `toCredit` says which.
    bool creditAsked(const QString& amount, qint64 owed, bool& toCredit);
    // 收款 and 取消收款 on the chosen unit (ucollect_unit.cpp).
    void payOnUnit();
    void unpayOnUnit();
    void showUnitHeading();

    data::TDataModule1& dm_;
    engine::Database& db_;
    std::optional<billing::BillState> bill_;  // the bill shown, as read
    std::vector<qint64> listed_;              // serials of BillList's rows
    QString unitKey_, unitNumber_;            // the unit chosen with the picker
    QDate date_;
};

}  // namespace payments
