#include "pools/pickerwindow.h"

#include "data/handoff.h"
#include "engine/dataset.h"
#include "engine/tablecount.h"
#include "pools/poolrules.h"
#include "ui/dbgrid.h"
#include "ui/escapekey.h"
#include "ui/guard.h"
#include "ui/look.h"
#include "ui/pictures.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QWindow>

namespace pools {
namespace {

QRadioButton* radio(const QString& caption, const QString& name, QWidget* parent) {
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

PickerWindow::PickerWindow(const Pool& pool, data::TDataModule1& dm, const QString& caption, QSize clientSize,
                           QWidget* parent)
    : QDialog(parent), pool_(pool) {
    view_ = std::make_unique<engine::Dataset>(dm.session().database(engine::kMainAlias), pool.table);

    setWindowTitle(caption);
    ui::applyWorkWindowLook(this);
    setFixedSize(clientSize);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(4, 0, 190, 40);
    auto* radios = new QHBoxLayout(GroupBox1);
    radios->setContentsMargins(6, 2, 6, 2);
    RadioButton1 = radio(kIdle, QStringLiteral("RadioButton1"), GroupBox1);
    RadioButton2 = radio(kInUse, QStringLiteral("RadioButton2"), GroupBox1);
    RadioButton3 = radio(QStringLiteral("全部"), QStringLiteral("RadioButton3"), GroupBox1);
    for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3})
        radios->addWidget(b);
    // Checked by any means (a click, a key, the accessibility interface's toggle): the list
    // follows.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton1Click(); });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton2Click(); });
    connect(RadioButton3, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton3Click(); });

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(202, 6, 100, 16);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(202, 24, 100, 16);

    const int buttonsLeft = clientSize.width() - 56;
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(0, 44, buttonsLeft - 6, clientSize.height() - 44);
    DBGrid1->setReadOnly(true);
    DBGrid1->setRowSelect(true);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setGeometry(buttonsLeft, 44, 52, 48);
    SpeedButton1->setIcon(ui::recordPicture(ui::RecordAction::Post, 20));
    SpeedButton1->setIconSize(QSize(20, 20));
    SpeedButton1->setText(QStringLiteral("確定"));
    SpeedButton1->setAccessibleName(QStringLiteral("確定"));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });

    SpeedButton10 = new QToolButton(this);
    SpeedButton10->setObjectName(QStringLiteral("SpeedButton10"));
    SpeedButton10->setAutoRaise(true);
    SpeedButton10->setFocusPolicy(Qt::NoFocus);
    SpeedButton10->setGeometry(buttonsLeft, 96, 52, 48);
    SpeedButton10->setIcon(ui::recordPicture(ui::RecordAction::Close, 28));
    SpeedButton10->setIconSize(QSize(28, 28));
    SpeedButton10->setToolTip(QStringLiteral("關閉"));
    SpeedButton10->setAccessibleName(QStringLiteral("關閉"));
    connect(SpeedButton10, &QToolButton::clicked, this, [this] { SpeedButton10Click(); });

    ui::keepOpenOnEscape(this);
    ui::centreOnScreen(this);
}

PickerWindow::~PickerWindow() = default;

void PickerWindow::openView(std::function<bool(const engine::Record&)> filterRecord,
                            std::function<void()> dataChange) {
    // Nothing is selected yet, and then the callback lists every row: the view starts without
    // it, so that storage is read when the picker is first used, not at start-up.
    filterRecord_ = std::move(filterRecord);
    dataChange_ = view_->dataChanged.connect([dataChange = std::move(dataChange)](int) { dataChange(); });
    view_->open();
    // The grid is given its list when the picker is first shown: a grid counts its rows at
    // once, and that would read the whole pool at start-up.
}

// --- what the holding windows call ---------------------------------------------------------------

void PickerWindow::openFor(const PickTarget& target, QWidget* caller) {
    dropPendingMark();
    data::handOff().PickerCaller = target.callerCode;
    target_ = target;
    targetList_.set(target.list);
    // Above the caller's window, without belonging to it: a modal caller does not block a
    // window whose transient parent it is, and the picker outlives the caller.
    if (caller) {
        QWidget* top = caller->window();
        top->winId();
        winId();
        if (windowHandle())
            windowHandle()->setTransientParent(top->windowHandle());
    }
    if (isVisible())
        ui::guarded(this, [this] { FormActivate(); });
    else
        show();
    raise();
    activateWindow();
}

bool PickerWindow::hasPendingMark() const { return pools::hasPendingMark(*view_); }

void PickerWindow::dropPendingMark() { pools::dropPendingMark(*view_); }

void PickerWindow::commitPendingMark(const engine::Dataset& holder) { pools::commitPendingMark(pool_, *view_, holder); }

// --- handlers ------------------------------------------------------------------------------------

void PickerWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        ui::guarded(this, [this] { FormActivate(); });
}

void PickerWindow::FormActivate() {
    {
        const QSignalBlocker quiet(RadioButton1);  // read once, below
        RadioButton1->setChecked(true);
    }
    reread();
    if (!DBGrid1->dataset()) {
        DBGrid1->setDataset(view_.get(), {pool_.numberField, pool_.statusField});
        showListedCount();
    }
    const int pooled = engine::storedRowCount(view_->database(), pool_.table);
    Label1->setText(QStringLiteral("全部") + QString::number(pooled) + QStringLiteral("筆"));
}

void PickerWindow::RadioButton1Click() { ui::guarded(this, [this] { reread(); }); }
void PickerWindow::RadioButton2Click() { ui::guarded(this, [this] { reread(); }); }
void PickerWindow::RadioButton3Click() { ui::guarded(this, [this] { reread(); }); }

void PickerWindow::SpeedButton1Click() {
    ui::guarded(this, [this] {
        PickTarget target = target_;
        target.list = targetList_.get();
        pick(pool_, *view_, target, this);
    });
    hide();
}

void PickerWindow::SpeedButton10Click() { hide(); }

// With 閒置 or 使用中 selected, storage is asked only for the rows whose status, trimmed, is that
// word: exactly the rows the filter below accepts, so storage also counts them and the view
// reads a screenful at a time (the filter still decides whether a row stored here stays listed);
// with 全部 or none, for every row.
void PickerWindow::reread() {
    const QString* word = RadioButton1->isChecked() ? &kIdle : RadioButton2->isChecked() ? &kInUse : nullptr;
    if (word)
        view_->setNarrowing(pool_.statusField, [word] { return *word; }, engine::Dataset::Match::Trimmed);
    else
        view_->clearNarrowing();
    // With 全部 the callback lists every row too, so the view goes without it.
    view_->setFilter(word ? filterRecord_ : nullptr, engine::Dataset::Check::SameAsNarrowing);
    view_->close();
    view_->open();
}

bool PickerWindow::listsRow(const engine::Record& row) {
    if (statusIndex_ < 0)
        statusIndex_ = row.table().require(pool_.statusField);
    const QString status = row.text(statusIndex_);
    if (RadioButton1->isChecked())
        return isIdle(status);
    if (RadioButton2->isChecked())
        return isInUse(status);
    return true;
}

void PickerWindow::showListedCount() {
    // Until its first activation the picker neither counts nor shows rows: counting when the
    // view is opened would read the whole pool at start-up. Activation counts.
    if (!DBGrid1->dataset())
        return;
    Label2->setText(QStringLiteral("目前") + QString::number(view_->recordCount()) + QStringLiteral("筆"));
}

}  // namespace pools
