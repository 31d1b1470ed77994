/*
 * Asks for a period and turns it into a paper to preview, a PDF or a CSV, for either the statement
 * or the day's cash report. The kind chosen at construction decides how the one input field is
 * read. The preview and PDF actions go through makeRun and the CSV ones through makeTable; both
 * read the field afresh, show an engine error themselves and return nothing, so a caller only has
 * to stop. savePdfTo and saveCsvTo do the same work for a path already known.
 */
#include "bookwindows/ubooksprint.h"
#include "calendar/roc.h"

#include "books/cashreport.h"
#include "books/common.h"
#include "books/statement.h"

#include "billing/month.h"
#include "engine/csv.h"
#include "engine/database.h"
#include "engine/error.h"
#include "payments/paperpreview.h"
#include "printdata/booksruns.h"
#include "ui/csvfile.h"
#include "ui/dialogs.h"
#include "ui/escapekey.h"
#include "ui/look.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bookwindows {

Thbooksprint::Thbooksprint(engine::Session& session, BooksPaper paper, QWidget* parent)
    : QDialog(parent), db_(session.database(engine::kMainAlias)), paper_(paper) {
    const bool statement = paper == BooksPaper::Statement;
    setObjectName(statement ? QStringLiteral("hstatementprint") : QStringLiteral("hcashreport"));
    setWindowTitle(statement ? QStringLiteral("列印月收支表") : QStringLiteral("列印收款日報"));
    db_.upgradeSchema();
    ui::applyWorkWindowLook(this);
    auto* form = new QFormLayout;
    EditPeriod = new QLineEdit(this);
    EditPeriod->setObjectName(QStringLiteral("EditPeriod"));
    EditPeriod->setMinimumWidth(160);
    const QDate today = QDate::currentDate();
    if (statement) {
        // The statement starts at the month just ended. Going back a month from the 31st gives the
        // last day of a shorter month, so it never stays in the current one.
        const QDate last = today.addMonths(-1);
        EditPeriod->setText(calendar::monthOf(last).slashText());
        EditPeriod->setPlaceholderText(QStringLiteral("月份 115/01，或年度 115"));
        form->addRow(QStringLiteral("月份或年度"), EditPeriod);
    } else {
        EditPeriod->setText(books::dayKey(today));
        form->addRow(QStringLiteral("收款日期"), EditPeriod);
    }
    btnPreview = ui::makeSmallButton(QStringLiteral("預覽"), QStringLiteral("btnPreview"), this);
    btnSavePdf = ui::makeSmallButton(QStringLiteral("存成 PDF…"), QStringLiteral("btnSavePdf"), this);
    btnSaveCsv = ui::makeSmallButton(QStringLiteral("存成 CSV…"), QStringLiteral("btnSaveCsv"), this);
    btnClose = ui::makeSmallButton(QStringLiteral("關閉"), QStringLiteral("btnClose"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnPreview, btnSavePdf, btnSaveCsv, btnClose})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Measured once the layouts are filled; the window is at least 380 wide, and the height of 0
    // leaves the layout's own height in force.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
    connect(btnPreview, &QPushButton::clicked, this, &Thbooksprint::btnPreviewClick);
    connect(btnSavePdf, &QPushButton::clicked, this, &Thbooksprint::btnSavePdfClick);
    connect(btnSaveCsv, &QPushButton::clicked, this, &Thbooksprint::btnSaveCsvClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    ui::keepOpenOnEscape(this);
    ui::centreOnScreen(this);
}

Thbooksprint::~Thbooksprint() = default;

std::optional<printdata::PaperRun> Thbooksprint::makeRun() {
    try {
        // The statement's text goes to statementOf as typed, since it may be a month or a year.
        // The cash report takes one day, which is read here.
        if (paper_ == BooksPaper::Statement)
            return printdata::statementRun(db_, printdata::statementOf(db_, EditPeriod->text()));
        const auto day = billing::parseRocDate(EditPeriod->text().trimmed());
        // Thrown to the catch just below, so an unreadable day is shown in the same way as an
        // error from the reckoning.
        if (!day)
            throw engine::Error(QStringLiteral("日期請寫成 115/01/20"));
        return printdata::cashReportRun(db_, *day);
    } catch (const engine::Error& e) {
        ui::dialogs().message(this, e.message(), QStringLiteral("列印"));
        // Puts the cursor back in the field so the period can be corrected and tried again.
        EditPeriod->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
}

// The table counterpart of makeRun. For the statement both start from statementOf, so the CSV and
// the paper are reckoned alike.
std::optional<QList<QStringList>> Thbooksprint::makeTable() {
    try {
        if (paper_ == BooksPaper::Statement)
            return books::statementTable(printdata::statementOf(db_, EditPeriod->text()));
        const auto day = billing::parseRocDate(EditPeriod->text().trimmed());
        if (!day)
            throw engine::Error(QStringLiteral("日期請寫成 115/01/20"));
        return books::cashReportTable(books::cashReport(db_, *day));
    } catch (const engine::Error& e) {
        ui::dialogs().message(this, e.message(), QStringLiteral("列印"));
        EditPeriod->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
}

void Thbooksprint::btnPreviewClick() {
    if (auto run = makeRun()) {
        // The run is moved into the preview and must not be used after this.
        payments::PaperPreview preview(std::move(*run), this);
        preview.exec();
    }
}

void Thbooksprint::btnSavePdfClick() {
    if (auto run = makeRun()) {
        // The run is made before the path is asked for, so a wrong period is reported first. An
        // empty path ends the action without saving.
        const QString path = payments::askPdfPath(this, *run);
        if (!path.isEmpty())
            payments::savePapers(this, *run, path);
    }
}

bool Thbooksprint::savePdfTo(const QString& path) {
    const auto run = makeRun();
    // False when no run could be made as well as when saving fails; in the first case savePapers
    // is not called.
    return run && payments::savePapers(this, *run, path);
}

void Thbooksprint::btnSaveCsvClick() {
    // The outer function takes its own copy of the table, so it does not depend on the local one
    // lasting.
    if (const auto table = makeTable())
        ui::saveCsvAsked(this, [table](const QString& path) {
            engine::writeCsvFile(path, [&](engine::CsvWriter& out) {
                for (const QStringList& l : *table)
                    out.writeRow(l);
            });
        });
}

bool Thbooksprint::saveCsvTo(const QString& path) {
    const auto table = makeTable();
    if (!table)
        return false;
    // makeTable has dealt with its own errors by now; this catches those of writing the file,
    // shows them and reports false.
    try {
        engine::writeCsvFile(path, [&](engine::CsvWriter& out) {
            for (const QStringList& l : *table)
                out.writeRow(l);
        });
    } catch (const engine::Error& e) {
        ui::dialogs().error(this, e.message());
        return false;
    }
    return true;
}

}  // namespace bookwindows
