/*
 * Takes payments at the desk: a bill is reached by its serial number or through a unit's open
 * bills, shown with its items, then paid, or its last payment is taken back. bill_ holds the bill
 * on screen, which single-bill payments and undos act on; listed_ holds the serials in the order
 * of the list's rows, and unitKey_ the chosen unit. showBill reads a bill and fillItems draws it,
 * while reread refreshes list and bill after a payment, an undo or a conflict. lastPayment_ and
 * lastUnitPayment_ remember what 列印收據 is enabled for, at most one of them at a time.
 */
#include "payments/ucollect.h"
#include "data/rights.h"
#include "ui/rightgate.h"

#include "billing/month.h"
#include "billing/monthbills.h"
#include "billing/payments.h"
#include "billing/unitpay.h"
#include "data/udatamodule1.h"
#include "engine/database.h"
#include "engine/error.h"
#include "pickers/pickdate.h"
#include "pickers/uhouseselect.h"
#include "ui/dialogs.h"
#include "ui/enterkey.h"
#include "ui/escapekey.h"
#include "ui/look.h"
#include "ui/pictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <algorithm>
#include <functional>
#include <QKeyEvent>
#include <QPrinter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace payments {
namespace {

const QString kCaption = QStringLiteral("收款");

// A read-only list in which a click selects one whole row, so the current row is enough to tell
// which bill is meant.
QTableWidget* makeList(const QString& name, const QStringList& titles, QWidget* parent) {
    auto* list = new QTableWidget(0, int(titles.size()), parent);
    list->setObjectName(name);
    list->setHorizontalHeaderLabels(titles);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    return list;
}

// Columns from firstNumberColumn on are right-aligned: with 5, a six-cell bill row aligns just its
// amount to the right. The row must exist already, as setItem does not add rows; the table owns
// the cells and deletes the ones they replace.
void setRow(QTableWidget* list, int row, const QStringList& cells, int firstNumberColumn) {
    for (int c = 0; c < cells.size(); ++c) {
        auto* cell = new QTableWidgetItem(cells[c]);
        if (c >= firstNumberColumn)
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        list->setItem(row, c, cell);
    }
}

QLineEdit* lineEdit(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// Enter on a control that does nothing with it (the method's drop-down) runs `pressed`.
class ReturnKey : public QObject {
public:
    ReturnKey(QObject* parent, std::function<void()> pressed) : QObject(parent), pressed_(std::move(pressed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The event's type is checked before the cast, which is valid for key events alone.
        // Key_Return is the main key and Key_Enter the one on the number pad. Returning true ends
        // the event here, so the watched control does not see it.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                pressed_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> pressed_;
};

}  // namespace

Thcollect::Thcollect(data::TDataModule1& dm, QWidget* parent)
    : QDialog(parent), dm_(dm), db_(dm.session().database(engine::kMainAlias)) {
    setObjectName(QStringLiteral("hcollect"));
    setWindowTitle(kCaption);
    ui::applyWorkWindowLook(this);
    // The controls must exist before the next calls, which write into them. The cheque fields are
    // set by hand once, because the method list was filled before its change signal was connected.
    buildControls();
    setDate(QDate::currentDate());
    chequeFieldsFollowMethod();
    ui::keepOpenOnEscape(this);
    ui::centreOnScreen(this);
}

Thcollect::~Thcollect() = default;

void Thcollect::buildControls() {
    EditSerial = lineEdit(QStringLiteral("EditSerial"), this);
    EditSerial->setPlaceholderText(QStringLiteral("例：1024"));
    btnFind = ui::makeSmallButton(QStringLiteral("查詢"), QStringLiteral("btnFind"), this);
    btnPickUnit = ui::makeSmallButton(QStringLiteral("選擇戶號…"), QStringLiteral("btnPickUnit"), this);
    LabelUnit = new QLabel(this);
    LabelUnit->setObjectName(QStringLiteral("LabelUnit"));
    EditSerial->setAccessibleName(QStringLiteral("單據流水號"));
    auto* find = new QHBoxLayout;
    find->addWidget(new QLabel(QStringLiteral("單據流水號"), this));
    find->addWidget(EditSerial);
    find->addWidget(btnFind);
    find->addSpacing(24);
    find->addWidget(btnPickUnit);
    find->addWidget(LabelUnit, 1);

    BillList = makeList(QStringLiteral("BillList"),
                        {QStringLiteral("單據流水號"), QStringLiteral("年月"), QStringLiteral("到期日"), QStringLiteral("戶號"),
                         QStringLiteral("所有權人"), QStringLiteral("未收")}, this);
    BillList->setFixedHeight(110);
    ItemList = makeList(QStringLiteral("ItemList"),
                        {QStringLiteral("項次"), QStringLiteral("年月"), QStringLiteral("科目名稱"), QStringLiteral("摘要"),
                         QStringLiteral("應收金額"), QStringLiteral("已收金額"), QStringLiteral("未收金額"),
                         QStringLiteral("沖"), QStringLiteral("銷帳日期")}, this);
    // One width for each of the nine columns; the loop runs over the list's columns, so a column
    // added without a width here would read past the array. They add up to 780, which fits the
    // window's 820.
    const int widths[] = {40, 60, 90, 210, 80, 80, 80, 30, 110};
    for (int c = 0; c < ItemList->columnCount(); ++c)
        ItemList->setColumnWidth(c, widths[c]);
    BillList->setColumnWidth(1, 80);
    BillList->setColumnWidth(2, 110);
    BillList->setColumnWidth(5, 100);
    BillList->setAccessibleName(QStringLiteral("未繳清的單據"));
    ItemList->setAccessibleName(QStringLiteral("單據項目"));
    LabelOutstanding = new QLabel(this);
    LabelOutstanding->setObjectName(QStringLiteral("LabelOutstanding"));

    EditDate = lineEdit(QStringLiteral("EditDate"), this);
    EditDate->setReadOnly(true);
    btnDate = new QToolButton(this);
    btnDate->setObjectName(QStringLiteral("btnDate"));
    btnDate->setIcon(ui::datePicture(16));
    btnDate->setToolTip(QStringLiteral("選擇收款日期"));
    btnDate->setAccessibleName(QStringLiteral("選擇收款日期"));
    auto* date = new QHBoxLayout;
    date->addWidget(EditDate);
    date->addWidget(btnDate);
    date->addStretch();
    ComboMethod = new QComboBox(this);
    ComboMethod->setObjectName(QStringLiteral("ComboMethod"));
    ComboMethod->addItems(billing::paymentMethods());
    EditCollector = lineEdit(QStringLiteral("EditCollector"), this);
    EditCheque = lineEdit(QStringLiteral("EditCheque"), this);
    EditAccount = lineEdit(QStringLiteral("EditAccount"), this);
    EditAmount = lineEdit(QStringLiteral("EditAmount"), this);
    EditAmount->setPlaceholderText(QStringLiteral("整數（元）"));
    // The date field is 30 narrower than the others because its button shares the row.
    for (QWidget* w : std::initializer_list<QWidget*>{EditDate, ComboMethod, EditCollector, EditCheque, EditAccount, EditAmount})
        w->setFixedWidth(w == EditDate ? 190 : 220);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("收款日期"), date);
    form->addRow(QStringLiteral("繳款方式"), ComboMethod);
    form->addRow(QStringLiteral("收款人"), EditCollector);
    form->addRow(QStringLiteral("支票號碼"), EditCheque);
    form->addRow(QStringLiteral("支票帳號"), EditAccount);
    form->addRow(QStringLiteral("收款金額"), EditAmount);
    // Each input is named by its label.
    for (const auto& [label, input] : {std::pair<const char*, QWidget*>{"收款日期", EditDate}, {"繳款方式", ComboMethod},
                                       {"收款人", EditCollector}, {"支票號碼", EditCheque}, {"支票帳號", EditAccount},
                                       {"收款金額", EditAmount}})
        input->setAccessibleName(QString::fromUtf8(label));

    CheckUnit = new QCheckBox(QStringLiteral("整戶收款（依序沖銷該戶所有未繳單據）"), this);
    CheckUnit->setObjectName(QStringLiteral("CheckUnit"));
    // Off until showUnit has a unit to pay on; finding a bill by its serial turns it off again.
    CheckUnit->setEnabled(false);
    form->addRow(QString(), CheckUnit);
    btnPay = ui::makeSmallButton(QStringLiteral("收款"), QStringLiteral("btnPay"), this);
    btnUnpay = ui::makeSmallButton(QStringLiteral("取消收款"), QStringLiteral("btnUnpay"), this);
    btnPrintReceipt = ui::makeSmallButton(QStringLiteral("列印收據"), QStringLiteral("btnPrintReceipt"), this);
    // Off until rememberPayment or rememberUnitPayment has something to print.
    btnPrintReceipt->setEnabled(false);
    btnClose = ui::makeSmallButton(QStringLiteral("關閉"), QStringLiteral("btnClose"), this);
    EditVoidReason = lineEdit(QStringLiteral("EditVoidReason"), this);
    EditVoidReason->setPlaceholderText(QStringLiteral("作廢原因"));
    EditVoidReason->setAccessibleName(QStringLiteral("作廢原因"));
    EditVoidReason->setFixedWidth(160);
    btnVoid = ui::makeSmallButton(QStringLiteral("作廢"), QStringLiteral("btnVoid"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(EditVoidReason);
    buttons->addWidget(btnVoid);
    buttons->addStretch();
    for (QPushButton* b : {btnPay, btnUnpay, btnPrintReceipt, btnClose})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(find);
    layout->addWidget(BillList);
    // The item list is the one part with a stretch factor, so it takes the height gained when the
    // window grows; the bill list stays at 110.
    layout->addWidget(ItemList, 1);
    layout->addWidget(LabelOutstanding);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(820, 600);

    connect(btnFind, &QPushButton::clicked, this, &Thcollect::btnFindClick);
    connect(EditSerial, &QLineEdit::returnPressed, this, &Thcollect::btnFindClick);
    connect(btnPickUnit, &QPushButton::clicked, this, &Thcollect::btnPickUnitClick);
    // This fires for changes made in code as well as for clicks, which is why fillBills blocks the
    // list's signals while it refills.
    connect(BillList, &QTableWidget::itemSelectionChanged, this, &Thcollect::BillListCurrentChange);
    connect(btnDate, &QToolButton::clicked, this, &Thcollect::btnDateClick);
    connect(ComboMethod, &QComboBox::currentTextChanged, this, &Thcollect::chequeFieldsFollowMethod);
    connect(btnPay, &QPushButton::clicked, this, &Thcollect::btnPayClick);
    connect(btnUnpay, &QPushButton::clicked, this, &Thcollect::btnUnpayClick);
    connect(btnVoid, &QPushButton::clicked, this, &Thcollect::btnVoidClick);
    connect(btnPrintReceipt, &QPushButton::clicked, this, &Thcollect::btnPrintReceiptClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    // What the login's roles allow; the server refuses the rest anyway.
    using data::rights::Work;
    ui::gate(btnPay, data::rights::may(db_.rights(), Work::TakePayment), data::rights::needed(Work::TakePayment));
    ui::gate(btnUnpay, data::rights::may(db_.rights(), Work::UndoPayment), data::rights::needed(Work::UndoPayment));
    ui::gate(btnVoid, data::rights::may(db_.rights(), Work::VoidBills), data::rights::needed(Work::VoidBills));
    ui::gate(EditVoidReason, data::rights::may(db_.rights(), Work::VoidBills), data::rights::needed(Work::VoidBills));
    // Enter: on to the next field; in 收款金額, the payment.
    connect(EditCollector, &QLineEdit::returnPressed, this, &Thcollect::EditCollectorReturn);
    connect(EditCheque, &QLineEdit::returnPressed, this, &Thcollect::EditChequeReturn);
    connect(EditAccount, &QLineEdit::returnPressed, this, &Thcollect::EditAccountReturn);
    connect(EditAmount, &QLineEdit::returnPressed, this, &Thcollect::EditAmountReturn);
    // The filter is a child of the drop-down it watches, so it is deleted along with it.
    ComboMethod->installEventFilter(new ReturnKey(ComboMethod, [this] { ComboMethodReturn(); }));
    // The date field is filled by its button only.
    EditDate->setFocusPolicy(Qt::NoFocus);
}

void Thcollect::nextField(QWidget* from) { ui::focusNextControl(from); }
void Thcollect::ComboMethodReturn() { nextField(ComboMethod); }
void Thcollect::EditCollectorReturn() { nextField(EditCollector); }
void Thcollect::EditChequeReturn() { nextField(EditCheque); }
void Thcollect::EditAccountReturn() { nextField(EditAccount); }
void Thcollect::EditAmountReturn() {
    if (btnPay->isEnabled())  // not for a login that may not take payments
        btnPayClick();
}

// The date and the collector are left as they are, ready for the next payment. Going back to the
// first method also disables the cheque fields, through the drop-down's change signal.
void Thcollect::resetPaymentFields() {
    ComboMethod->setCurrentIndex(0);  // 現金
    EditCheque->clear();
    EditAccount->clear();
    EditAmount->clear();
}

// A sequence of 0 or less means there is no payment to print, which empties lastPayment_ and turns
// the button off. A unit's payment is forgotten either way, so the two kinds never stand together.
void Thcollect::rememberPayment(qint64 serial, int sequence) {
    if (sequence > 0)
        lastPayment_ = std::pair{serial, sequence};
    else
        lastPayment_.reset();
    lastUnitPayment_.clear();
    btnPrintReceipt->setEnabled(lastPayment_.has_value());
}

void Thcollect::rememberUnitPayment(const QString& unitKey) {
    // This has to come first: rememberPayment clears lastUnitPayment_ and disables the button, so
    // called later it would undo the two lines below.
    rememberPayment(0, 0);
    lastUnitPayment_ = unitKey;
    btnPrintReceipt->setEnabled(!unitKey.isEmpty());
}

void Thcollect::chequeFieldsFollowMethod() {
    const bool cheque = ComboMethod->currentText() == billing::kCheque;
    EditCheque->setEnabled(cheque);
    EditAccount->setEnabled(cheque);
}

// date_ and the text in EditDate are set together here, so the day kept and the ROC day shown
// cannot differ.
void Thcollect::setDate(const QDate& day) {
    date_ = day;
    EditDate->setText(billing::rocDateText(day));
}

void Thcollect::btnDateClick() {
    const pickers::PickedDate picked = pickers::pickDate(this);
    // Parts that are empty or not numbers become 0, and QDate(0, 0, 0) is not valid, so a pick
    // without a full day leaves the date as it was.
    const QDate day(picked.year.toInt(), picked.month.toInt(), picked.day.toInt());
    if (day.isValid())
        setDate(day);
}

void Thcollect::btnFindClick() {
    bool ok = false;
    // Spaces around the number are allowed; an empty box or "12a" fails the conversion and is
    // turned away before the database is asked.
    const qint64 serial = EditSerial->text().trimmed().toLongLong(&ok);
    if (!ok) {
        ui::dialogs().message(this, QStringLiteral("單據流水號請寫整數"), QStringLiteral("輸入錯誤"));
        EditSerial->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The unit and its list are dropped only once the bill has been read. A serial that cannot be
    // read leaves the unit, its list and the bill shown as they were.
    if (showBill(serial)) {
        BillList->setRowCount(0);
        listed_.clear();
        unitKey_.clear();
        CheckUnit->setChecked(false);
        CheckUnit->setEnabled(false);
        LabelUnit->setText(QStringLiteral("戶號 %1").arg(bill_->heading.unitNumber));
    }
}

// Makes the given bill the one on screen and returns whether it could be read. A failed read
// throws before bill_ is assigned, so the former bill stays. Reading the same serial again
// refreshes the figures but keeps the typed payment and the receipt.
bool Thcollect::showBill(qint64 serial) {
    const qint64 before = bill_ ? bill_->serial : 0;
    try {
        bill_ = billing::readBill(db_, serial);
    } catch (const engine::Error& e) {
        ui::dialogs().message(this, e.message(), kCaption);
        return false;
    }
    // Another bill: a new payment, and nothing of the last one to print from here.
    if (serial != before) {
        // A remembered payment survives if it belongs to the bill now shown: after paying bill 20,
        // going to bill 21 turns 列印收據 off. A payment on the whole unit is forgotten with any
        // change of bill.
        resetPaymentFields();
        if ((lastPayment_ && lastPayment_->first != serial) || !lastUnitPayment_.isEmpty())
            rememberPayment(0, 0);
    }
    fillItems();
    return true;
}

void Thcollect::btnPickUnitClick() {
    // The unit picker of the parking window, as it is: it leaves the choice in the hand-off
    // variables too, which only the parking window reads, after emptying them itself.
    const pickers::PickedUnit unit = pickers::pickUnit(dm_, this);
    if (!unit.key.isEmpty())
        showUnit(unit.key, unit.number);
}

// The bills are read before any member changes, so after an error the window still shows the
// former unit. bill_ is then emptied; fillBills sets it to the first open bill if there is one.
void Thcollect::showUnit(const QString& unitKey, const QString& unitNumber) {
    std::vector<billing::BillState> bills;
    try {
        bills = billing::openBills(db_, unitKey);
    } catch (const engine::Error& e) {
        ui::dialogs().error(this, e.message());
        return;
    }
    unitKey_ = unitKey;
    unitNumber_ = unitNumber;
    CheckUnit->setEnabled(true);
    bill_.reset();
    fillBills(bills);
    showUnitHeading();
    // With no bills fillBills does not touch the items, so the former bill's rows and serial are
    // cleared here.
    if (bills.empty()) {
        fillItems();
        CheckUnit->setChecked(true);  // what can still be taken: a prepayment
        ui::dialogs().message(this, QStringLiteral("戶號 %1 沒有未繳清的單據").arg(unitNumber), kCaption);
    }
}

// Refills the list and listed_ in the same order, so row 2 is listed_[2]; BillListCurrentChange
// depends on that. With `selected` 0 the first bill becomes the one shown. With a serial only its
// row is highlighted, and the caller must show the bill itself, as reread does.
void Thcollect::fillBills(const std::vector<billing::BillState>& bills, qint64 selected) {
    // Without this, selecting a row below would call BillListCurrentChange, which would read the
    // bill from the database in the middle of the refill.
    const QSignalBlocker quiet(BillList);
    BillList->setRowCount(int(bills.size()));
    listed_.clear();
    openListed_ = 0;
    for (size_t i = 0; i < bills.size(); ++i) {
        const billing::BillState& b = bills[i];
        listed_.push_back(b.serial);
        if (b.outstanding() > 0)  // the bill just paid in full stays listed, but is not owed on
            ++openListed_;
        setRow(BillList, int(i), {QString::number(b.serial), b.month() ? b.month()->text() : QString(), b.dueOn, b.unitNumber, b.owner, billing::dollars(b.outstanding())}, 5);
        if (b.serial == selected)
            BillList->selectRow(int(i));
    }
    if (!bills.empty() && selected == 0) {
        BillList->selectRow(0);
        // The bill is copied from the list just read, not fetched a second time.
        bill_ = bills.front();
        fillItems();
    }
}

void Thcollect::BillListCurrentChange() {
    const int row = BillList->currentRow();
    // A selection change with no current row (-1), or with a row that listed_ does not cover, is
    // ignored.
    if (row >= 0 && size_t(row) < listed_.size())
        showBill(listed_[size_t(row)]);
}

void Thcollect::fillItems() {
    ItemList->setRowCount(0);
    // The serial box names the bill shown, however it was chosen (the list, the unit picker).
    if (!bill_) {
        EditSerial->clear();
        LabelOutstanding->clear();
        return;
    }
    EditSerial->setText(QString::number(bill_->serial));
    ItemList->setRowCount(int(bill_->items.size()));
    for (size_t i = 0; i < bill_->items.size(); ++i) {
        const billing::BillItemState& it = bill_->items[i];
        // Nine cells must be given, one for each column: the greying below uses every cell of the
        // row without checking for null.
        setRow(ItemList, int(i),
               {QString::number(it.number), billing::Month{it.year, it.month}.slashText(), it.account, it.description,
                billing::dollars(it.amount), billing::dollars(it.paid), billing::dollars(it.outstanding), it.mark, it.settledOn},
               4);
        // The open items above the settled ones would read wrongly: open items are blue, settled grey.
        if (!it.open())
            for (int c = 0; c < ItemList->columnCount(); ++c)
                ItemList->item(int(i), c)->setForeground(Qt::gray);
    }
    LabelOutstanding->setText(QStringLiteral("單據 %1　未收合計 %2 元").arg(bill_->serial).arg(billing::dollars(bill_->outstanding())));
}

// Refreshes the window after the stored data may have changed. The serial and the unit are copied
// first, because showBill replaces bill_. The list is read again only if one is shown, and a
// failure there is passed over without a message; showBill then reads the bill and reports its own
// errors.
void Thcollect::reread() {
    if (!bill_)
        return;
    const qint64 serial = bill_->serial;
    const QString unitKey = bill_->unitKey;
    // The unit's list shows the bills' outstanding amounts: read it again too. The bill shown
    // stays in it where it was (paid in full too), highlighted, so the list never points at a
    // bill other than the one shown and paid.
    if (!listed_.empty()) {
        try {
            std::vector<billing::BillState> bills = billing::openBills(db_, unitKey);
            const auto here = std::find_if(bills.begin(), bills.end(), [serial](const billing::BillState& b) { return b.serial == serial; });
            // The bill is missing from the open ones once it is paid in full. It goes back to its
            // old row: with 10, 11, 12 listed and 11 paid, openBills gives 10, 12 and 11 is
            // inserted at 1. The position is capped at the new size, since other bills may have
            // gone too.
            if (here == bills.end()) {
                const auto was = std::find(listed_.begin(), listed_.end(), serial);
                const size_t at = std::min(size_t(was - listed_.begin()), bills.size());
                bills.insert(bills.begin() + qsizetype(at), billing::readBill(db_, serial));
            }
            fillBills(bills, serial);
            showUnitHeading();
        } catch (const engine::Error&) {
        }
    }
    showBill(serial);
}

// Turns the field name carried by a refusal into the input to put the cursor in. Any name not
// listed gives EditAmount, so the result is never null and callers use it unchecked.
QLineEdit* Thcollect::fieldNamed(const QString& field) const {
    if (field == QLatin1String("date"))
        return EditDate;
    if (field == QLatin1String("collector"))
        return EditCollector;
    if (field == QLatin1String("cheque"))
        return EditCheque;
    if (field == QLatin1String("account"))
        return EditAccount;
    return EditAmount;
}

void Thcollect::btnPayClick() {
    // The tick alone is not enough: without a unit the payment goes to the bill shown.
    if (CheckUnit->isChecked() && !unitKey_.isEmpty())
        return payOnUnit();
    if (!bill_) {
        ui::dialogs().message(this, QStringLiteral("請先查詢單據或選擇戶號"), kCaption);
        EditSerial->setFocus(Qt::OtherFocusReason);
        return;
    }
    const billing::Payment p = typedPayment();
    bool toCredit = false;
    // A false result ends the attempt before anything is stored, and the typing stays. Otherwise
    // toCredit chooses between the two kinds of payment below.
    if (!creditAsked(p.amount, bill_->outstanding(), toCredit))
        return;
    try {
        if (toCredit) {
            const billing::UnitPaymentTaken taken = billing::payBillKeepingCredit(db_, bill_->serial, p, &*bill_);
            // Cleared here because reread shows the same serial, for which showBill keeps the
            // inputs. It happens after the payment succeeded, so a failed one leaves the typing
            // for another try.
            resetPaymentFields();
            // Its receipt names the whole amount and what of it became credit.
            rememberPayment(bill_->serial, taken.bills.empty() ? 0 : taken.bills.front().taken.sequence);
            reread();
            ui::dialogs().message(this, QStringLiteral("單據 %1 收款 %2 元；%3 元轉為預收款，預收款餘額 %4 元")
                                            .arg(bill_ ? bill_->serial : 0).arg(billing::dollars(taken.amount))
                                            .arg(billing::dollars(taken.credited), billing::dollars(taken.creditBalance)),
                                  kCaption);
            return;
        }
        // The last argument hands over the bill as the window shows it, which need not be how it
        // stands in the database by now.
        const billing::PaymentTaken taken = billing::pay(db_, bill_->serial, p, &*bill_);
        resetPaymentFields();
        rememberPayment(bill_->serial, taken.sequence);
        // The window is refreshed before the message opens, so the list and the items behind it
        // already show the payment.
        reread();
        ui::dialogs().message(this, QStringLiteral("單據 %1 第 %2 次收款 %3 元，沖銷 %4 個項目；尚欠 %5 元")
                                        .arg(bill_ ? bill_->serial : 0).arg(taken.sequence).arg(billing::dollars(taken.amount))
                                        .arg(taken.settled()).arg(billing::dollars(taken.outstanding)),
                              kCaption);
    } catch (const engine::Refusal& r) {
        // A refusal concerns what was typed, so the bill is not read again; the cursor goes to the
        // input that needs changing.
        ui::dialogs().message(this, r.text(), r.caption());
        fieldNamed(r.field())->setFocus(Qt::OtherFocusReason);
    } catch (const engine::Conflict& e) {
        // Another desk took a payment meanwhile: show the bill as it is now; the typing stays.
        reread();
        ui::dialogs().message(this, e.message(), kCaption);
    } catch (const engine::Error& e) {
        // The bill is read again before the error is shown, so the operator sees what is stored,
        // as far as it can still be read.
        reread();
        ui::dialogs().error(this, e.message());
    }
}

void Thcollect::btnUnpayClick() {
    if (CheckUnit->isChecked() && !unitKey_.isEmpty())
        return unpayOnUnit();
    if (!bill_) {
        ui::dialogs().message(this, QStringLiteral("請先查詢單據或選擇戶號"), kCaption);
        return;
    }
    // The question names the payment it takes back.
    std::optional<billing::PaymentRecord> last;
    try {
        // Each payment still standing overwrites `last`, so the final one in the list's order
        // wins: of payments 1, 2 and 3 with 3 taken back, it is 2. If none stands, `last` stays
        // empty.
        for (const billing::PaymentRecord& p : billing::paymentsOf(db_, bill_->serial))
            if (!p.takenBack)
                last = p;
    } catch (const engine::Error& e) {
        ui::dialogs().error(this, e.message());
        return;
    }
    // The payment to take back is the last one the window showed. Another desk that took or
    // took back a payment since then changed the bill under the operator's eyes: show it as it
    // is now, and take back nothing.
    if ((last ? last->sequence : 0) != bill_->lastPayment) {
        // No payment counts as 0 on both sides. If the window showed payment 2 as the last and the
        // database now has 3, the numbers differ and the undo stops here.
        reread();
        // changedElsewhere raises the conflict, and it is caught at once to show its message in
        // the same words as a conflict from the database layer.
        try {
            engine::changedElsewhere(QStringLiteral("billing_payments"));
        } catch (const engine::Conflict& e) {
            ui::dialogs().message(this, e.message(), QStringLiteral("取消收款"));
        }
        return;
    }
    if (!last) {
        ui::dialogs().message(this, QStringLiteral("單據 %1 沒有可以取消的收款").arg(bill_->serial), QStringLiteral("取消收款"));
        return;
    }
    if (!ui::dialogs().question(this, QStringLiteral("確定取消單據 %1 的第 %2 次收款（%3 元，%4，%5）？")
                                          .arg(bill_->serial).arg(last->sequence)
                                          .arg(billing::dollars(last->amount), last->paidOn, last->method)))
        return;
    try {
        // The sequence the operator agreed to is passed on, because another desk may act while the
        // question is open.
        const billing::PaymentTakenBack back = billing::unpay(db_, bill_->serial, QString(), last->sequence);  // that one, or a conflict
        resetPaymentFields();
        // Here reread comes before rememberPayment, the reverse of btnPayClick, because
        // bill_->lastPayment must be the value after the undo: with payments 1 and 2, taking back
        // 2 leaves 1 to print.
        reread();
        // 列印收據 now prints the payment that stands last, if one does.
        rememberPayment(bill_ ? bill_->serial : 0, bill_ ? bill_->lastPayment : 0);
        ui::dialogs().message(this, QStringLiteral("已取消第 %1 次收款 %2 元；尚欠 %3 元")
                                        .arg(back.sequence).arg(billing::dollars(back.amount)).arg(billing::dollars(back.outstanding)),
                              QStringLiteral("取消收款"));
    } catch (const engine::Refusal& r) {
        ui::dialogs().message(this, r.text(), r.caption());
    } catch (const engine::Error& e) {
        // Unlike a refusal, other failures may mean that the bill has changed, so it is read again
        // before the message.
        reread();
        ui::dialogs().message(this, e.message(), QStringLiteral("取消收款"));
    }
}

}  // namespace payments
