/*
 * Lays out the caption, month field and button at fixed places in a window and hands back the two
 * widgets the caller goes on using.
 */
#include "payments/monthrow.h"

#include "calendar/roc.h"

#include "billing/month.h"
#include "ui/look.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace payments {

MonthRow addMonthRow(QWidget* window, const QString& caption, int captionWidth, const QString& fieldName,
                     const QString& buttonCaption, const QString& buttonName, std::function<void()> clicked) {
    constexpr int kLeft = 12, kTop = 12, kHeight = 22, kFieldWidth = 80;
    auto* label = new QLabel(caption, window);
    label->setGeometry(kLeft, kTop, captionWidth, kHeight);
    MonthRow row;
    row.month = new QLineEdit(window);
    row.month->setObjectName(fieldName);
    row.month->setGeometry(kLeft + captionWidth, kTop, kFieldWidth, kHeight);
    row.month->setAccessibleName(caption);
    label->setBuddy(row.month);
    row.month->setText(calendar::thisMonth().slashText());
    row.button = ui::makeSmallButton(buttonCaption, buttonName, window);
    // Positions follow from the caption width: with 150 the field starts at 162 and the button at
    // 252. Callers place their own widgets below, from y = 44.
    row.button->setGeometry(kLeft + captionWidth + kFieldWidth + 10, kTop - 1, 70, kHeight + 2);
    QObject::connect(row.button, &QPushButton::clicked, window, std::move(clicked));
    return row;
}

}  // namespace payments
