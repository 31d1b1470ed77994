#pragma once
// The window hbillissue ("開立帳單"): a month's bills. The operator types the month (ROC, such
// as 115/01) and presses 預覽: the counts, the total and every unit left out with the reason.
// 開立日期 (today unless changed) and 繳費期限 (the settings' due day, never before the issue
// date) may be typed as ROC days. 確定開立 then writes the month in one transaction, with a
// progress bar and 取消 (cancelling writes nothing); the outcome is shown once the transaction
// has ended. Changing the month clears the preview.

#include "billing/monthbills.h"

#include <QDate>
#include <QDialog>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace engine {
class Database;
class Session;
}  // namespace engine

namespace payments {

class Thbillissue : public QDialog {
    Q_OBJECT

public:
    explicit Thbillissue(engine::Session& session, QWidget* parent = nullptr);
    ~Thbillissue() override;

    void btnPreviewClick();
    void btnIssueClick();
    void btnCancelClick() { cancelled_ = true; }
    bool issuing() const { return issuing_; }

    QLineEdit* editMonth = nullptr;
    QPushButton* btnPreview = nullptr;
    QLineEdit* editIssued = nullptr;  // 開立日期
    QLineEdit* editDue = nullptr;     // 繳費期限
    QLabel* labelSummary = nullptr;
    QPlainTextEdit* memoNotes = nullptr;
    QPushButton* btnIssue = nullptr;
    QProgressBar* progress = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

    // --- handlers ---
    void editMonthChange();

private:
    void showPreview();
    void clearPreview();
    // The day typed in a date field; nothing after a message naming the field.
    std::optional<QDate> typedDay(QLineEdit* field, const QString& label);
    // The issue and due days typed, the due day not before the issue day; nothing after a
    // message (預覽 and 確定開立 refuse alike).
    std::optional<std::pair<QDate, QDate>> typedDates();

    engine::Database& db_;
    std::optional<billing::Preview> preview_;
    bool issuing_ = false;
    bool cancelled_ = false;
    QString dueShown_;  // the due date the last preview filled in (replaced by the next one)
};

}  // namespace payments
