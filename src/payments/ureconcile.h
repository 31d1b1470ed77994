#pragma once
// The window hreconcile ("匯入入帳資料"): a bank's or the stores' payment file chosen, read through
// its layout and previewed line by line with its class and the totals of each class, then posted
// with 確定銷帳 (every matched and part-paying line, in one transaction). The result box comes after
// the transaction has ended; the preview is then read again, so posted lines show as 已銷帳.

#include "billing/reconcile.h"

#include <QByteArray>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace engine {
class Database;
class Session;
}  // namespace engine

namespace payments {

class Threconcile : public QDialog {
    Q_OBJECT

public:
    explicit Threconcile(engine::Session& session, QWidget* parent = nullptr);
    ~Threconcile() override;

    void btnChooseClick();
    void btnPreviewClick();
    void btnPostClick();

    QLineEdit* editFile = nullptr;
    QPushButton* btnChoose = nullptr;
    QComboBox* comboLayout = nullptr;
    QPushButton* btnPreview = nullptr;
    QTableWidget* gridLines = nullptr;
    QLabel* labelTotal = nullptr;
    QCheckBox* checkSkipBad = nullptr;
    QCheckBox* checkCredit = nullptr;   // 多繳轉為預收款
    QPushButton* btnPost = nullptr;

private:
    void showPreview(const billing::ReconcilePreview& preview);
    void clearPreview();

    engine::Database& db_;
    std::optional<billing::ReconcilePreview> preview_;
    billing::FileLayout layout_;
    QByteArray bytes_;
};

}  // namespace payments
