/*
 * Builds the payment-file dialog in code and runs its cycle of choosing, previewing and posting. A
 * preview reads the whole file into bytes_, classifies it through the chosen layout and fills the
 * grid, the totals label and the state of the post button. Posting works from the kept bytes_,
 * layout_ and preview_, so it needs a preview first and does not read the file again. Changing the
 * path or the layout drops that state, while toggling the credit box rebuilds it.
 */
#include "payments/ureconcile.h"
#include "data/rights.h"
#include "ui/rightgate.h"

#include "billing/monthbills.h"
#include "engine/database.h"
#include "ui/dialogs.h"
#include "ui/enterkey.h"
#include "ui/escapekey.h"
#include "ui/guard.h"
#include "ui/look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace payments {
namespace {

const QString kCaption = QStringLiteral("匯入入帳資料");

}  // namespace

Threconcile::Threconcile(engine::Session& session, QWidget* parent)
    : QDialog(parent), db_(session.database(engine::kMainAlias)) {
    setObjectName(QStringLiteral("hreconcile"));
    setWindowTitle(kCaption);
    // Runs before the controls are built and before a preview or posting can use the database.
    db_.upgradeSchema();
    ui::applyWorkWindowLook(this);

    auto* fileLabel = new QLabel(QStringLiteral("入帳資料檔"), this);
    editFile = new QLineEdit(this);
    editFile->setObjectName(QStringLiteral("editFile"));
    editFile->setAccessibleName(fileLabel->text());
    fileLabel->setBuddy(editFile);
    btnChoose = new QPushButton(QStringLiteral("選擇檔案…"), this);
    btnChoose->setObjectName(QStringLiteral("btnChoose"));
    auto* layoutLabel = new QLabel(QStringLiteral("格式"), this);
    comboLayout = new QComboBox(this);
    comboLayout->setObjectName(QStringLiteral("comboLayout"));
    comboLayout->setAccessibleName(layoutLabel->text());
    // Filled before currentIndexChanged is connected further down. The first item added moves the
    // index from -1 to 0, and a connected clearPreview() would then run while gridLines,
    // labelTotal and btnPost are still null.
    comboLayout->addItems(billing::layoutNames());
    layoutLabel->setBuddy(comboLayout);
    btnPreview = new QPushButton(QStringLiteral("預覽"), this);
    btnPreview->setObjectName(QStringLiteral("btnPreview"));

    gridLines = new QTableWidget(this);
    gridLines->setObjectName(QStringLiteral("gridLines"));
    // Must equal the number of cells showPreview() builds for a row, in the same order as these
    // headers.
    gridLines->setColumnCount(7);
    gridLines->setHorizontalHeaderLabels({QStringLiteral("列號"), QStringLiteral("類別"), QStringLiteral("入帳日期"),
                                          QStringLiteral("帳號"), QStringLiteral("金額"), QStringLiteral("戶號"),
                                          QStringLiteral("說明")});
    gridLines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridLines->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridLines->verticalHeader()->setVisible(false);
    gridLines->verticalHeader()->setDefaultSectionSize(20);
    gridLines->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    gridLines->horizontalHeader()->setStretchLastSection(true);
    labelTotal = new QLabel(this);
    labelTotal->setObjectName(QStringLiteral("labelTotal"));
    labelTotal->setWordWrap(true);
    checkSkipBad = new QCheckBox(QStringLiteral("略過格式錯誤的列"), this);
    checkSkipBad->setObjectName(QStringLiteral("checkSkipBad"));
    checkCredit = new QCheckBox(QStringLiteral("多繳轉為預收款"), this);
    checkCredit->setObjectName(QStringLiteral("checkCredit"));
    btnPost = new QPushButton(QStringLiteral("確定銷帳"), this);
    btnPost->setObjectName(QStringLiteral("btnPost"));
    // Nothing can be posted until showPreview() finds a line to take.
    btnPost->setEnabled(false);

    auto* top = new QHBoxLayout;
    top->addWidget(fileLabel);
    top->addWidget(editFile, 1);
    top->addWidget(btnChoose);
    top->addSpacing(12);
    top->addWidget(layoutLabel);
    top->addWidget(comboLayout);
    top->addWidget(btnPreview);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(labelTotal, 1);
    bottom->addWidget(checkCredit);
    bottom->addWidget(checkSkipBad);
    bottom->addWidget(btnPost);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->addLayout(top);
    layout->addWidget(gridLines, 1);
    layout->addLayout(bottom);
    setMinimumSize(760, 462);
    resize(900, 560);

    connect(btnChoose, &QPushButton::clicked, this, &Threconcile::btnChooseClick);
    connect(btnPreview, &QPushButton::clicked, this, &Threconcile::btnPreviewClick);
    connect(btnPost, &QPushButton::clicked, this, &Threconcile::btnPostClick);
    // Posting a file takes its payments.
    ui::gate(btnPost, data::rights::may(db_.rights(), data::rights::Work::TakePayment),
             data::rights::needed(data::rights::Work::TakePayment));
    // A preview stands for one file read through one layout.
    connect(editFile, &QLineEdit::textEdited, this, [this] { clearPreview(); });
    connect(comboLayout, &QComboBox::currentIndexChanged, this, [this] { clearPreview(); });
    // Whether overpayments become credit changes what the lines after them find owed: preview again.
    connect(checkCredit, &QCheckBox::toggled, this, [this] {
        // Without a preview there is nothing to recompute; the box is read when the next preview
        // is made.
        if (preview_)
            btnPreviewClick();
    });
    ui::EnterKeyFilter::install(this);
    ui::keepOpenOnEscape(this);
    ui::centreOnScreen(this);
}

Threconcile::~Threconcile() = default;

void Threconcile::btnChooseClick() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("選擇入帳資料檔"), editFile->text(),
                                                      QStringLiteral("入帳資料 (*.csv *.txt *.dat);;所有檔案 (*)"));
    // An empty path means the file dialog was cancelled: the old path and its preview stay as they
    // are.
    if (path.isEmpty())
        return;
    // setText() does not emit textEdited, so the handler that drops the preview on typing does not
    // run for this change.
    editFile->setText(path);
    clearPreview();
    btnPreviewClick();
}

// Resets the stored data and the widgets together, so the grid never shows lines that
// btnPostClick() no longer holds.
void Threconcile::clearPreview() {
    preview_.reset();
    bytes_.clear();
    gridLines->setRowCount(0);
    labelTotal->clear();
    btnPost->setEnabled(false);
}

void Threconcile::btnPreviewClick() {
    // Cleared before anything can fail: with an empty path, an unreadable file or a layout that
    // does not load, the old lines are gone and posting stays disabled.
    clearPreview();
    const QString path = editFile->text().trimmed();
    if (path.isEmpty()) {
        ui::dialogs().message(this, QStringLiteral("請選擇入帳資料檔"), kCaption);
        return;
    }
    ui::guarded(this, [&] {
        // Kept in a member because posting must use the same layout as the preview.
        layout_ = billing::loadLayout(comboLayout->currentText());
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw engine::Error(QStringLiteral("無法讀取入帳資料檔 %1：%2").arg(path, f.errorString()));
        // Checked before readAll() so that an oversized file is not loaded into memory. A file of
        // exactly the limit is accepted.
        if (f.size() > billing::kMaxPaymentFileBytes)
            throw engine::Error(QStringLiteral("入帳資料檔 %1 太大").arg(path));
        bytes_ = f.readAll();
        showPreview(billing::previewReconcileBytes(db_, bytes_, path, layout_, checkCredit->isChecked()));
    });
}

void Threconcile::showPreview(const billing::ReconcilePreview& p) {
    // Keeps its own copy, since p refers to a temporary that ends with the call in
    // btnPreviewClick().
    preview_ = p;
    gridLines->setRowCount(int(p.lines.size()));
    for (int row = 0; row < int(p.lines.size()); ++row) {
        const billing::ReconcileLine& l = p.lines[size_t(row)];
        // An invalid date and the amount of a line with a fault are left blank rather than shown
        // as if they had been read.
        const QStringList cells{QString::number(l.line.number), billing::lineClassName(l.kind),
                                l.line.date.isValid() ? billing::rocDateText(l.line.date) : QString(), l.line.account,
                                l.line.fault.isEmpty() ? billing::dollars(l.line.amount) : QString(), l.unitNumber, l.note};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // The line number and the amount are right-aligned.
            if (c == 0 || c == 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item; setRowCount(0) in clearPreview() deletes it.
            gridLines->setItem(row, c, item);
        }
    }
    // The classes that have lines, each with its count and total.
    QStringList totals;
    // summary() is indexed by class like count, with the not-posted text as its last entry. With
    // lines only in classes 0 and 3 and some not posted, the label joins summary()[0],
    // summary()[3] and the last entry.
    for (int c = 0; c < billing::kLineClasses; ++c)
        if (p.count[c] > 0)
            totals << p.summary()[c];
    if (p.notPostedCount() > 0)
        totals << p.summary().last();  // money received and not posted
    labelTotal->setText(totals.isEmpty() ? QStringLiteral("檔案沒有入帳資料") : totals.join(QStringLiteral("　")));
    // One taken line is enough to enable posting; a file with none can only be looked at.
    btnPost->setEnabled(std::any_of(p.lines.begin(), p.lines.end(), [](const billing::ReconcileLine& l) { return l.taken(); }));
}

void Threconcile::btnPostClick() {
    if (!preview_)
        return;
    const int bad = preview_->countOf(billing::LineClass::Malformed);
    // This box is read only at posting, so ticking it needs no new preview, unlike checkCredit.
    if (bad > 0 && !checkSkipBad->isChecked()) {
        ui::dialogs().message(this,
                              QStringLiteral("有 %1 列格式錯誤，整個檔案都沒有銷帳。請更正檔案，或勾選「略過格式錯誤的列」。").arg(bad),
                              kCaption);
        return;
    }
    // The box comes after the transaction has ended, whatever happened.
    std::optional<billing::ReconcilePosted> posted;
    const bool done = ui::guarded(this, [&] {
        // The credit choice is not passed here: it was given to the preview, which is why toggling
        // that box must rebuild preview_.
        posted = billing::postReconcile(db_, bytes_, *preview_, layout_, checkSkipBad->isChecked());
    });
    // posted may still be empty after a failure, so it is dereferenced only past this check. The
    // preview is kept.
    if (!done)
        return;
    ui::dialogs().message(this,
                          QStringLiteral("已銷帳 %1 筆，共 %2 元（%3 筆收款）")
                              .arg(posted->lines).arg(billing::dollars(posted->amount)).arg(posted->payments),
                          kCaption);
    // Also replaces the preview just posted, so another click works from a fresh one.
    btnPreviewClick();
}

}  // namespace payments
