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
//
// Enter moves from field to field and, in 收款金額, takes the payment. After a payment (and after
// taking one back, or when another bill is shown) the method goes back to 現金 and the cheque
// and amount fields are emptied; the collector and the date stay. The bill just paid stays in
// the list, highlighted, until another is chosen. 列印收據 prints the receipt of the payment just
// taken: a preview first or straight to the printer, as the office has set (收據列印).

#include "billing/billstate.h"
#include "billing/payments.h"

#include <QDate>
#include <QDialog>
#include <memory>
#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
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
    // 作廢: voids the bill shown, with the reason typed beside the button, after a question.
    void btnVoidClick();
    void btnPrintReceiptClick();
    void EditCollectorReturn();
    void EditChequeReturn();
    void EditAccountReturn();
    void EditAmountReturn();
    void ComboMethodReturn();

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
    QLineEdit* EditVoidReason = nullptr;
    QPushButton* btnVoid = nullptr;
    QPushButton* btnPrintReceipt = nullptr;
    QPushButton* btnClose = nullptr;

    // The printer 列印收據 prints on when the office prints receipts straight away (the
    // system's default printer unless pointed elsewhere).
    QPrinter& printer();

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
    // Back to a new payment: 現金, no cheque, no amount (collector and date stay).
    void resetPaymentFields();
    // The payment 列印收據 prints: the bill's serial and its sequence (none: the button is off).
    void rememberPayment(qint64 serial, int sequence);
    // Or the unit's last payment on the unit (整戶收款, a prepayment): its own receipt.
    void rememberUnitPayment(const QString& unitKey);
    // Moves on from a field to the next one that takes input.
    void nextField(QWidget* from);

    data::TDataModule1& dm_;
    engine::Database& db_;
    std::optional<billing::BillState> bill_;  // the bill shown, as read
    std::vector<qint64> listed_;              // serials of BillList's rows
    int openListed_ = 0;                      // how many of them are still owed on
    QString unitKey_, unitNumber_;            // the unit chosen with the picker
    QDate date_;
    std::optional<std::pair<qint64, int>> lastPayment_;
    QString lastUnitPayment_;  // the unit key whose payment on the unit 列印收據 prints, or empty
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace payments
