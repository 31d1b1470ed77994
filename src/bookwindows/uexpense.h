#pragma once
// The window hexpense ("支出登錄"), opened from the menu 帳務: the office enters its expenses and
// other income (day, category, amount, the place the money left or came into, the fund, payee,
// note and a scanned voucher file) and each gets its voucher number; the month's entries are
// listed below, and a selected one is voided with a reason after a question. A refusal is said
// in a message once nothing is open in storage; the typing stays and the cursor goes to the
// field at fault. Escape puts the entry fields back as they were after the last entry (it
// undoes the typing) and never closes the window.

#include "books/entries.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace engine { class Database; class Session; }

namespace bookwindows {

class Thexpense : public QDialog {
    Q_OBJECT

public:
    explicit Thexpense(engine::Session& session, QWidget* parent = nullptr);
    ~Thexpense() override;

    // --- handlers ---
    void ComboKindChange();
    void btnFileClick();
    void btnStoreClick();
    void btnQueryClick();
    void btnVoidClick();
    void EscapePressed();

    QComboBox* ComboKind = nullptr;      // 支出 or 收入
    QLineEdit* EditDay = nullptr;        // ROC day, today to start with
    QComboBox* ComboCategory = nullptr;
    QLineEdit* EditAmount = nullptr;
    QComboBox* ComboPlace = nullptr;
    QComboBox* ComboFund = nullptr;      // empty: the place's fund
    QLineEdit* EditPayee = nullptr;
    QLineEdit* EditNote = nullptr;
    QLineEdit* EditFile = nullptr;
    QPushButton* btnFile = nullptr;
    QPushButton* btnStore = nullptr;
    QLabel* LabelLast = nullptr;         // the voucher number just given
    QLineEdit* EditMonth = nullptr;
    QPushButton* btnQuery = nullptr;
    QTableWidget* gridEntries = nullptr;
    QLineEdit* EditReason = nullptr;
    QPushButton* btnVoid = nullptr;
    QLabel* LabelTotals = nullptr;

private:
    void fillCategories();
    void fillPlaces();
    // The entry fields as they were after the last entry (Escape brings them back).
    void keepFields();
    void focusField(const QString& field);

    engine::Database& db_;
    std::vector<books::Entry> shown_;
    QStringList kept_;
};

}  // namespace bookwindows
