/*
 * Builds a small dialog for one kind of paper and turns its fields into a print run that is
 * previewed or saved as PDF. The Paper given at construction decides which fields exist, and
 * makeRun branches on the same value, so the two have to be changed together. Preview, the PDF
 * button and saveTo each go through makeRun, which reads the fields afresh and returns nothing
 * once it has said what is wrong. For demands makeRun also fills demands_, and recordDemands
 * writes those down after the papers are saved or the office confirms that they were printed.
 */
#include "payments/uprintpapers.h"

#include "calendar/roc.h"

#include "engine/database.h"
#include "engine/error.h"
#include "payments/paperpreview.h"
#include "printdata/demandruns.h"
#include "printdata/papersource.h"
#include "ui/dialogs.h"
#include "ui/escapekey.h"
#include "ui/guard.h"
#include "ui/look.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace payments {
namespace {

const QString kCaption = QStringLiteral("列印");

// There is no default case, so a compiler that checks enum switches can point out a new Paper
// without a title. The empty string covers a value outside the four.
QString title(Paper paper) {
    switch (paper) {
    case Paper::Bills: return QStringLiteral("列印繳費通知單");
    case Paper::Receipt: return QStringLiteral("列印收據");
    case Paper::Arrears: return QStringLiteral("列印催繳通知");
    case Paper::Demand: return QStringLiteral("列印催告書");
    }
    return QString();
}

QLineEdit* field(QFormLayout* form, const QString& label, const QString& name, const QString& hint, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    edit->setMinimumWidth(160);
    edit->setAccessibleName(label);  // named by its label
    form->addRow(label, edit);
    return edit;
}

}  // namespace

Thprintpapers::Thprintpapers(engine::Session& session, Paper paper, QWidget* parent)
    : QDialog(parent), db_(session.database(engine::kMainAlias)), paper_(paper) {
    setObjectName(QStringLiteral("hprintpapers"));
    setWindowTitle(title(paper));
    ui::applyWorkWindowLook(this);

    auto* form = new QFormLayout;
    const QString thisMonth = calendar::thisMonth().slashText();
    // Only the fields of this paper are created and the other pointers stay null, so code that
    // reads a field must check the paper first.
    if (paper == Paper::Receipt) {
        EditSerial = field(form, QStringLiteral("單據流水號"), QStringLiteral("EditSerial"), QStringLiteral("例：1024"), this);
        EditPayment = field(form, QStringLiteral("收款次"), QStringLiteral("EditPayment"), QStringLiteral("空白：單據的全部收款"), this);
    } else {
        // One field serves three papers: a month for bills, a full date for demands, and either of
        // the two for arrears.
        EditMonth = field(form, paper == Paper::Bills    ? QStringLiteral("繳費月份")
                                : paper == Paper::Demand ? QStringLiteral("催告日期")
                                                         : QStringLiteral("計至月份"),
                          QStringLiteral("EditMonth"), QStringLiteral("例：115/01"), this);
        EditMonth->setText(paper == Paper::Demand ? calendar::daySlashText(QDate::currentDate()) : thisMonth);
    }
    if (paper == Paper::Bills)
        EditUnit = field(form, QStringLiteral("戶號"), QStringLiteral("EditUnit"), QStringLiteral("空白：全部的戶"), this);

    btnPreview = ui::makeSmallButton(QStringLiteral("預覽"), QStringLiteral("btnPreview"), this);
    btnSavePdf = ui::makeSmallButton(QStringLiteral("存成 PDF…"), QStringLiteral("btnSavePdf"), this);
    btnClose = ui::makeSmallButton(QStringLiteral("關閉"), QStringLiteral("btnClose"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnPreview, btnSavePdf, btnClose})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Taken after all rows are in, since the size is fixed from here on. The width is at least 360
    // and the 0 leaves the height alone: a hint of 300 by 140 becomes 360 by 140.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));

    connect(btnPreview, &QPushButton::clicked, this, &Thprintpapers::btnPreviewClick);
    connect(btnSavePdf, &QPushButton::clicked, this, &Thprintpapers::btnSavePdfClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    ui::keepOpenOnEscape(this);
    ui::centreOnScreen(this);
}

Thprintpapers::~Thprintpapers() = default;

std::optional<printdata::PaperRun> Thprintpapers::makeRun() {
    // Says what is wrong, puts the cursor in the field at fault and returns the nullopt that
    // makeRun passes on, so a check can refuse in one statement.
    const auto refuse = [this](const QString& text, QLineEdit* at) {
        ui::dialogs().message(this, text, QStringLiteral("輸入錯誤"));
        at->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    };
    try {
        if (paper_ == Paper::Receipt) {
            bool ok = false;
            const qint64 serial = EditSerial->text().trimmed().toLongLong(&ok);
            // An empty field fails the conversion too, so a receipt cannot be asked for without a
            // serial number.
            if (!ok)
                return refuse(QStringLiteral("單據流水號請寫整數"), EditSerial);
            // 0 stands for all payments of the bill and is reached only by leaving the field
            // empty. A typed 2 asks for the second payment; a typed 0 is refused.
            int payment = 0;
            if (const QString typed = EditPayment->text().trimmed(); !typed.isEmpty()) {
                payment = typed.toInt(&ok);
                if (!ok || payment < 1)
                    return refuse(QStringLiteral("收款次請寫 1、2…，或留空"), EditPayment);
            }
            return printdata::receiptRun(db_, serial, payment);
        }
        if (paper_ == Paper::Demand) {
            const auto day = billing::parseRocDate(EditMonth->text());
            if (!day)
                return refuse(QStringLiteral("催告日期請寫成 115/01/20"), EditMonth);
            printdata::DemandRun run = printdata::demandRun(db_, *day);
            // The run is handed away to be drawn, so the demands are kept here for recording. They
            // are replaced only after demandRun has succeeded; if it throws, the older list stays,
            // but the caller gets no run and records nothing.
            demands_ = std::move(run.demands);
            return std::move(run.run);
        }
        if (paper_ == Paper::Arrears) {
            // Accepts a day or a month; a month counts to its last day, so 115/01 means 31 January
            // 2026.
            const auto day = billing::parseAsOf(EditMonth->text());
            if (!day)
                return refuse(QStringLiteral("計至請寫日期 115/01/20 或月份 115/01（該月月底）"), EditMonth);
            return printdata::arrearsRun(db_, *day);
        }
        const auto month = billing::parseMonth(EditMonth->text());
        if (!month)
            return refuse(QStringLiteral("月份請寫成 115/01 或 115年1月"), EditMonth);
        const QString unit = EditUnit->text().trimmed();
        // An empty key asks for the bills of all units. A typed number is first turned into the
        // unit's key, and an error from that lookup ends in the catch below.
        return printdata::billsRun(db_, *month, unit.isEmpty() ? QString() : printdata::unitKeyOfNumber(db_, unit));
    } catch (const engine::Error& e) {
        // Nothing to print, or no such bill or unit: said plainly; the fields stay as typed.
        ui::dialogs().message(this, e.message(), kCaption);
        return std::nullopt;
    }
}

void Thprintpapers::btnPreviewClick() {
    if (auto run = makeRun()) {
        PaperPreview preview(std::move(*run), this);
        preview.exec();
        // Whether the demands went to the printer only the office knows.
        if (paper_ == Paper::Demand &&
            ui::dialogs().question(this, QStringLiteral("催告書已列印？記錄 %1 戶的催告日期？").arg(demands_.size())))
            recordDemands();
    }
}

void Thprintpapers::btnSavePdfClick() {
    if (auto run = makeRun()) {
        const QString path = askPdfPath(this, *run);
        // The order of the conditions matters: a cancelled file choice gives an empty path and
        // saves nothing, and demands are recorded only when savePapers reports success.
        if (!path.isEmpty() && savePapers(this, *run, path) && paper_ == Paper::Demand)
            recordDemands();
    }
}

bool Thprintpapers::saveTo(const QString& path) {
    const auto run = makeRun();
    // The run is tested first, so it is not dereferenced when makeRun gave nothing; saved is then
    // false.
    const bool saved = run && savePapers(this, *run, path);
    if (saved && paper_ == Paper::Demand)
        recordDemands();
    return saved;
}

// Relies on the demands_ left by the last successful makeRun, and there must be at least one: the
// message takes the deadline from the first and names it for them all.
void Thprintpapers::recordDemands() {
    ui::guarded(this, [&] {
        billing::recordDemands(db_, demands_);
        ui::dialogs().message(this, QStringLiteral("已記錄 %1 戶的催告日期，繳納期限 %2")
                                        .arg(demands_.size()).arg(billing::rocDateText(demands_.front().deadline)),
                              kCaption);
    });
}

}  // namespace payments
