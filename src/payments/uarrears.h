#pragma once
// The window harrears ("欠費查詢"): the units with outstanding items up to a month, sorted by
// unit number, with the months owed, each unit's total, its periods owed (red from two on: a
// demand may be sent), its last demand, its credit and what it owes net of credit, and a
// totals line. The right mouse
// button on the list saves it as a CSV file (另存為 CSV 檔…), as the grids do.

#include "billing/followup.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace engine {
class Database;
class Session;
}  // namespace engine

namespace payments {

class Tharrears : public QDialog {
    Q_OBJECT

public:
    explicit Tharrears(engine::Session& session, QWidget* parent = nullptr);
    ~Tharrears() override;

    void btnQueryClick();
    // Writes the list as shown (titles, rows, totals line) as a CSV file.
    void saveAsCsv(const QString& path) const;

    QLineEdit* editAsOf = nullptr;   // empty: every month
    QPushButton* btnQuery = nullptr;
    QTableWidget* gridArrears = nullptr;
    QLabel* labelTotal = nullptr;

private:
    engine::Database& db_;
    billing::FollowUp list_;  // the arrears with each unit's periods, last demand and credit
};

}  // namespace payments
