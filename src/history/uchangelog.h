#pragma once
// The change-log window "異動紀錄": who changed what, when and at which desk, newest first,
// read-only. Opened from the house window for the current unit (every change to its unit,
// owner, residents, fees and parking rows) and from the main window's menu for the whole log.
// Filters: a date range (chosen with the date picker), a table, a desk (its computer, user or
// address) and a text in a value. The grid's menu saves what it shows as a CSV file.

#include "engine/changelog_reader.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace engine {
class Database;
}

namespace history {

class LogModel;

class Tchangelog : public QDialog {
    Q_OBJECT

public:
    // The whole log, or, with a unit key, that unit's entries. Reads the first page at once (an
    // engine::Error when the log cannot be read: no window is made).
    Tchangelog(engine::Database& db, const QString& unitKey = QString(), QWidget* parent = nullptr);
    ~Tchangelog() override;

    // The filter as the controls give it (dates as local days).
    engine::changelog::Filter filter() const;
    void setDates(const QDate& from, const QDate& until);
    // Reads the entries the controls select (查詢).
    void search();
    // Writes the entries the filter selects, every one (not only those read so far), as the
    // grid shows them.
    void saveAsCsv(const QString& path) const;

    LogModel* model() const { return model_; }
    QTableView* grid() const { return grid_; }

private:
    void pickDay(bool from);
    void showDates();
    void saveAsCsvAsked();

    engine::Database& db_;
    QString unitKey_;
    QDate from_, until_;
    LogModel* model_;
    QTableView* grid_;
    QPushButton* fromButton_;
    QPushButton* untilButton_;
    QComboBox* table_;
    QLineEdit* desk_;
    QLineEdit* text_;
    QLabel* shown_;
};

}  // namespace history
