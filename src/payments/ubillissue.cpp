#include "payments/ubillissue.h"
#include "data/rights.h"
#include "ui/rightgate.h"

#include "payments/monthrow.h"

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

    labelSummary = new QLabel(this);
    labelSummary->setObjectName(QStringLiteral("labelSummary"));
    labelSummary->setGeometry(12, 44, 560, 22);
    memoNotes = new QPlainTextEdit(this);
    memoNotes->setObjectName(QStringLiteral("memoNotes"));
    memoNotes->setGeometry(12, 70, 560, 250);
    memoNotes->setReadOnly(true);

    btnIssue = ui::makeSmallButton(QStringLiteral("確定開立"), QStringLiteral("btnIssue"), this);
    btnIssue->setGeometry(12, 330, 90, 26);
    btnIssue->setEnabled(false);
    connect(btnIssue, &QPushButton::clicked, this, [this] { btnIssueClick(); });
    ui::gate(btnIssue, data::rights::may(db_.rights(), data::rights::Work::IssueBills),
             data::rights::needed(data::rights::Work::IssueBills));
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progress"));
    progress->setGeometry(112, 331, 370, 24);
    progress->setValue(0);
    btnCancel = ui::makeSmallButton(QStringLiteral("取消"), QStringLiteral("btnCancel"), this);
    btnCancel->setGeometry(492, 330, 80, 26);
    btnCancel->setEnabled(false);
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    // A new month needs a new preview before it is issued.
    connect(editMonth, &QLineEdit::textEdited, this, [this] {
        preview_.reset();
        btnIssue->setEnabled(false);
    });

    setFixedSize(584, 368);
    ui::EnterKeyFilter::install(this);
    ui::keepOpenOnEscape(this);
    ui::centreOnScreen(this);
}

Thbillissue::~Thbillissue() = default;

void Thbillissue::btnPreviewClick() {
    const auto month = billing::parseMonth(editMonth->text());
    if (!month) {
        ui::dialogs().message(this, QStringLiteral("請輸入帳單月份，例如 115/01"), QStringLiteral("輸入錯誤"));
        return;
    }
    ui::guarded(this, [&] {
        preview_ = billing::previewMonth(db_, *month);
        showPreview();
        progress->setValue(0);
    });
}

void Thbillissue::showPreview() {
    const QStringList lines = billing::previewReport(*preview_);
    labelSummary->setText(lines.value(0));
    memoNotes->setPlainText(lines.mid(1).join(u'\n'));
    btnIssue->setEnabled(!preview_->bills.empty());
}

void Thbillissue::btnIssueClick() {
    if (!preview_ || issuing_)
        return;
    const billing::Month month = preview_->month;
    issuing_ = true;
    cancelled_ = false;
    for (QWidget* w : std::initializer_list<QWidget*>{editMonth, btnPreview, btnIssue})
        w->setEnabled(false);
    btnCancel->setEnabled(true);
    std::optional<billing::Issued> issued;
    // The transaction is open while the progress bar moves: the window asks nothing meanwhile,
    // and only 取消 can be pressed.
    const bool ran = ui::guarded(this, [&] {
        try {
            issued = billing::issueMonth(db_, month, QDate::currentDate(), [this](int done, int total) {
                progress->setMaximum(std::max(total, 1));
                progress->setValue(done);
                QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
                return !cancelled_;
            });
        } catch (...) {
            issuing_ = false;
            throw;
        }
    });
    issuing_ = false;
    btnCancel->setEnabled(false);
    editMonth->setEnabled(true);
    btnPreview->setEnabled(true);
    if (ran && !issued)
        ui::dialogs().message(this, QStringLiteral("已取消，沒有開立任何帳單"), QStringLiteral("開立帳單"));
    else if (ran)
        ui::dialogs().message(this,
                              QStringLiteral("%1帳單已開立：%2 張收據（流水號 %3 到 %4），%5 個項目，合計 %6 元")
                                  .arg(month.text()).arg(issued->receipts).arg(issued->firstSerial)
                                  .arg(issued->lastSerial).arg(issued->items).arg(billing::dollars(issued->total)),
                              QStringLiteral("開立帳單"));
    // Show what storage holds now: a second 確定開立 would bill nothing more.
    ui::guarded(this, [&] {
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
