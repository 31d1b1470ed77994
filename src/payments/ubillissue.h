#pragma once
// The window hbillissue ("開立帳單"): a month's bills. The operator types the month (ROC, such
// as 115/01) and presses 預覽: the counts, the total and every unit left out with the reason.
// 確定開立 then writes the month in one transaction, with a progress bar and 取消 (cancelling
// writes nothing); the outcome is shown once the transaction has ended.

#include "billing/monthbills.h"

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
    QLabel* labelSummary = nullptr;
    QPlainTextEdit* memoNotes = nullptr;
    QPushButton* btnIssue = nullptr;
    QProgressBar* progress = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showPreview();

    engine::Database& db_;
    std::optional<billing::Preview> preview_;
    bool issuing_ = false;
    bool cancelled_ = false;
};

}  // namespace payments
