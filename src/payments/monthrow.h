#pragma once
// The top row of the billing windows: a caption, the month field (ROC year/month, starting on
// this month) and the button that acts on it.

#include <QString>
#include <functional>

class QLineEdit;
class QPushButton;
class QWidget;

namespace payments {

struct MonthRow {
    QLineEdit* month = nullptr;
    QPushButton* button = nullptr;
};

MonthRow addMonthRow(QWidget* window, const QString& caption, int captionWidth, const QString& fieldName,
                     const QString& buttonCaption, const QString& buttonName, std::function<void()> clicked);

}  // namespace payments
