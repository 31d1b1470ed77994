/*
 * Previews a month's bills, then issues them in one run that can be cancelled. A successful
 * preview is kept in preview_ and is what enables the issue button; editing the month discards it.
 * Issuing takes its month from that preview, reads the two dates afresh, and keeps the window
 * responsive by handling events from the progress callback, with issuing_ and cancelled_ carrying
 * the state between them. Whatever the outcome, the preview is then read again from storage.
 */
#include "payments/ubillissue.h"
#include "data/rights.h"
#include "ui/rightgate.h"

#include "calendar/roc.h"

#include "payments/monthrow.h"

#include "billing/voids.h"
#include "engine/database.h"
#include "ui/dialogs.h"
#include "ui/enterkey.h"
#include "ui/escapekey.h"
#include "ui/guard.h"
#include "ui/look.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace payments {
Thbillissue::Thbillissue(engine::Session& session, QWidget* parent)
    : QDialog(parent), db_(session.database(engine::kMainAlias)) {
    setObjectName(QStringLiteral("hbillissue"));
    setWindowTitle(QStringLiteral("開立帳單"));
    db_.upgradeSchema();
    ui::applyWorkWindowLook(this);

    const MonthRow row = addMonthRow(this, QStringLiteral("帳單月份（民國年/月）"), 150, QStringLiteral("editMonth"),
                                     QStringLiteral("預覽"), QStringLiteral("btnPreview"), [this] { btnPreviewClick(); });
    editMonth = row.month;
    btnPreview = row.button;

    // The two dates the bills carry, as ROC days.
    auto dateField = [this](const QString& caption, const char* name, int x) {
        auto* label = new QLabel(caption, this);
        label->setGeometry(x, 44, 70, 22);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setGeometry(x + 70, 44, 110, 22);
        edit->setPlaceholderText(QStringLiteral("例：115/01/20"));
        edit->setAccessibleName(caption);
        label->setBuddy(edit);
        return edit;
    };
    editIssued = dateField(QStringLiteral("開立日期"), "editIssued", 12);
    editIssued->setText(calendar::daySlashText(QDate::currentDate()));
    editDue = dateField(QStringLiteral("繳費期限"), "editDue", 222);

    labelSummary = new QLabel(this);
    labelSummary->setObjectName(QStringLiteral("labelSummary"));
    labelSummary->setGeometry(12, 74, 560, 22);
    memoNotes = new QPlainTextEdit(this);
    memoNotes->setObjectName(QStringLiteral("memoNotes"));
    memoNotes->setGeometry(12, 100, 560, 250);
    memoNotes->setReadOnly(true);
    memoNotes->setAccessibleName(QStringLiteral("未開立與注意事項"));

    btnIssue = ui::makeSmallButton(QStringLiteral("確定開立"), QStringLiteral("btnIssue"), this);
    btnIssue->setGeometry(12, 360, 90, 26);
    // Nothing can be issued before a preview has found bills; showPreview switches the button on.
    btnIssue->setEnabled(false);
    connect(btnIssue, &QPushButton::clicked, this, [this] { btnIssueClick(); });
    ui::gate(btnIssue, data::rights::may(db_.rights(), data::rights::Work::IssueBills),
             data::rights::needed(data::rights::Work::IssueBills));
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progress"));
    progress->setGeometry(112, 361, 370, 24);
    progress->setAccessibleName(QStringLiteral("開立進度"));
    progress->setValue(0);
    btnCancel = ui::makeSmallButton(QStringLiteral("取消"), QStringLiteral("btnCancel"), this);
    btnCancel->setGeometry(492, 360, 80, 26);
    btnCancel->setEnabled(false);
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    // textEdited reports only the operator's typing, not a setText from code.
    connect(editMonth, &QLineEdit::textEdited, this, &Thbillissue::editMonthChange);

    setFixedSize(584, 398);
    ui::EnterKeyFilter::install(this);
    ui::keepOpenOnEscape(this);
    ui::centreOnScreen(this);
}

Thbillissue::~Thbillissue() = default;

void Thbillissue::editMonthChange() {
    // A new month needs a new preview before it is issued: the old one goes at once.
    clearPreview();
}

// The stored preview, the button and the texts go together, so the window never shows a summary
// that can no longer be issued.
void Thbillissue::clearPreview() {
    preview_.reset();
    btnIssue->setEnabled(false);
    labelSummary->clear();
    memoNotes->clear();
    progress->setValue(0);
}

// Returns the day, or shows what is wrong with the text, puts the cursor back in the field and
// returns nothing.
std::optional<QDate> Thbillissue::typedDay(QLineEdit* field, const QString& label) {
    // Typed by a person: the calendar bounds its year.
    if (const auto day = calendar::parseDay(field->text()))
        return day;
    ui::dialogs().message(this, calendar::dayFault(field->text(), label), QStringLiteral("輸入錯誤"));
    field->setFocus(Qt::OtherFocusReason);
    return std::nullopt;
}

// Checks stop at the first fault, so the operator gets one message at a time. A due date equal to
// the issue date passes; only an earlier one is refused.
std::optional<std::pair<QDate, QDate>> Thbillissue::typedDates() {
    const auto issuedOn = typedDay(editIssued, QStringLiteral("開立日期"));
    if (!issuedOn)
        return std::nullopt;
    const auto dueOn = typedDay(editDue, QStringLiteral("繳費期限"));
    if (!dueOn)
        return std::nullopt;
    if (*dueOn < *issuedOn) {
        ui::dialogs().message(this, QStringLiteral("繳費期限 %1 早於開立日期 %2").arg(billing::rocDateText(*dueOn), billing::rocDateText(*issuedOn)),
                              QStringLiteral("輸入錯誤"));
        editDue->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    return std::pair{*issuedOn, *dueOn};
}

void Thbillissue::btnPreviewClick() {
    const auto month = billing::parseMonth(editMonth->text());
    if (!month) {
        ui::dialogs().message(this, QStringLiteral("請輸入帳單月份，例如 115/01"), QStringLiteral("輸入錯誤"));
        return;
    }
    ui::guarded(this, [&] {
        // Held in a local until the dates have passed. If reading the month throws, the earlier
        // preview_ is still untouched.
        billing::Preview preview = billing::previewMonth(db_, *month);
        // The due date follows the month and the issue date until the operator types one.
        if (editDue->text().trimmed().isEmpty() || editDue->text() == dueShown_) {
            // dueShown_ is the last date filled in here. While the field still holds exactly that
            // text it is worked out anew; if 115/01/20 was filled in and the operator changed it
            // to 115/01/25, the next preview leaves it alone. An unreadable issue date falls back
            // to today for this sum only, as typedDates refuses it just below.
            const auto issued = calendar::parseDay(editIssued->text());
            dueShown_ = calendar::daySlashText(
                billing::defaultDueDate(*month, preview.settings.dueDay, issued.value_or(QDate::currentDate())));
            editDue->setText(dueShown_);
        }
        // Dates 確定開立 would refuse are refused here already: no preview to issue from.
        if (!typedDates()) {
            clearPreview();
            return;
        }
        preview_ = std::move(preview);
        showPreview();
        progress->setValue(0);
    });
}

void Thbillissue::showPreview() {
    // The report's first line is the summary and the rest are the notes; value(0) gives an empty
    // text if there are no lines.
    const QStringList lines = billing::previewReport(*preview_);
    labelSummary->setText(lines.value(0));
    memoNotes->setPlainText(lines.mid(1).join(u'\n'));
    btnIssue->setEnabled(!preview_->bills.empty());
}

void Thbillissue::btnIssueClick() {
    // The second test matters because events are handled during the run, so a click could arrive
    // while the month is being written.
    if (!preview_ || issuing_)
        return;
    // Read again because the dates can be edited after the preview without discarding it.
    const auto dates = typedDates();
    if (!dates)
        return;
    const QDate issuedOn = dates->first, dueOn = dates->second;
    // Taken from the preview, not from the field, so the month issued is the one the operator was
    // shown.
    const billing::Month month = preview_->month;
    // A month far from today is nearly always a typing slip: asked before anything is written.
    if (const auto far = billing::monthOutOfRange(month, QDate::currentDate()))
        if (!ui::dialogs().question(this, *far + QStringLiteral("，確定要開立這個月的帳單嗎？")))
            return;
    issuing_ = true;
    cancelled_ = false;
    for (QWidget* w : std::initializer_list<QWidget*>{editMonth, btnPreview, btnIssue})
        w->setEnabled(false);
    btnCancel->setEnabled(true);
    // Together with ran this tells three outcomes apart: ran false is a failure, ran true with no
    // value is a cancelled run, and a value is a finished one.
    std::optional<billing::Issued> issued;
    // The transaction is open while the progress bar moves: the window asks nothing meanwhile,
    // and only 取消 can be pressed.
    const bool ran = ui::guarded(this, [&] {
        try {
            issued = billing::issueMonth(db_, month, issuedOn, [this](int done, int total) {
                // A maximum of 0 would turn the bar into Qt's endless busy display, so an empty
                // run counts as 1.
                progress->setMaximum(std::max(total, 1));
                progress->setValue(done);
                // Lets the bar repaint and a click on 取消 arrive; without it cancelled_ could not
                // change during the run. Returning false then asks issueMonth to stop.
                QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
                return !cancelled_;
            }, dueOn);
        } catch (...) {
            // Cleared before the exception reaches guarded, so closeEvent no longer holds the
            // window while the failure is dealt with.
            issuing_ = false;
            throw;
        }
    });
    issuing_ = false;
    btnCancel->setEnabled(false);
    editMonth->setEnabled(true);
    btnPreview->setEnabled(true);
    // Cancelled or failed: nothing was written, and the bar says so.
    if (!ran || !issued)
        progress->setValue(0);
    // A failed run gets neither message here; only cancelled and finished runs are reported.
    if (ran && !issued)
        ui::dialogs().message(this, QStringLiteral("已取消，沒有開立任何帳單"), QStringLiteral("開立帳單"));
    else if (ran)
        ui::dialogs().message(this,
                              QStringLiteral("%1帳單已開立：%2 張收據（流水號 %3 到 %4），%5 個項目，合計 %6 元")
                                  .arg(month.text(), billing::dollars(issued->receipts), QString::number(issued->firstSerial),
                                       QString::number(issued->lastSerial), billing::dollars(issued->items),
                                       billing::dollars(issued->total)) +
                                  (issued->added > 0 ? QStringLiteral("（其中 %1 個項目加在已開立的 %2 張單據）")
                                                           .arg(issued->added).arg(issued->billsAddedTo)
                                                     : QString()),
                              QStringLiteral("開立帳單"));
    // Show what storage holds now: a second 確定開立 would bill nothing more.
    ui::guarded(this, [&] {
        // Also what switches the issue button back on, if bills remain after a cancelled or failed
        // run. Should this read throw, the button stays disabled until a new preview succeeds.
        preview_ = billing::previewMonth(db_, month);
        showPreview();
    });
}

void Thbillissue::closeEvent(QCloseEvent* event) {
    // The month is being written: the window stays until it is done or cancelled.
    if (issuing_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

}  // namespace payments
