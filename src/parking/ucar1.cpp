/*
 * Sets up the parking window: a grid over the table house5.DB, two header buttons and a record
 * toolbar, all working on one list. The constructor opens the list with its rules attached, clears
 * the shared hand-off, builds the controls on the open list and then listens for data changes.
 * After that, edits reach the window's rules through the list's hooks, while clicks reach them
 * through Qt signals. Each time the window becomes active again, it hides the space-number picker
 * if that is showing.
 */
#include "parking/ucar1.h"
#include "ui/rightgate.h"

#include "data/handoff.h"
#include "data/udatamodule1.h"
#include "engine/database.h"
#include "engine/dataset.h"
#include "pools/uname3select.h"
#include "ui/dbgrid.h"
#include "ui/enterkey.h"
#include "ui/escapekey.h"
#include "ui/guard.h"
#include "ui/look.h"
#include "ui/recordtoolbar.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace parking {

namespace {

// The grid's fields, in the order of Thcar1::Column.
const QStringList kFields{QStringLiteral("E002"), QStringLiteral("E003"), QStringLiteral("E004"),
                          QStringLiteral("E005"), QStringLiteral("E006"), QStringLiteral("E007"),
                          QStringLiteral("E008"), QStringLiteral("E009"), QStringLiteral("E010"),
                          QStringLiteral("E011"), QStringLiteral("E012"), QStringLiteral("E013")};

// Height of the record toolbar in pixels, also handed to the toolbar itself.
constexpr int kButton = 41;

}  // namespace

Thcar1::Thcar1(data::TDataModule1& dataModule, QWidget* parent) : QDialog(parent), dm_(dataModule) {
    setObjectName(QStringLiteral("hcar1"));
    setWindowTitle(QStringLiteral("停車場管理"));

    // The list first: a missing table stops the window before any control exists.
    openList();
    FormCreate();
    // Needs the open list: the privilege check, the grid and the toolbar all dereference house5.
    buildControls();

    // Connected after the controls are built, so no change reaches dhouse5DataChange before they
    // exist.
    onData_ = house5->dataChanged.connect([this](int) { dhouse5DataChange(); });
    dhouse5DataChange();  // the list was read before the window listened

    ui::EnterKeyFilter::install(this);
    ui::keepOpenOnEscape(this);
    DBGridhouse5->setFocus(Qt::OtherFocusReason);
    ui::centreOnScreen(this);
}

Thcar1::~Thcar1() = default;

// The hooks are set before open(), so the list has its rules from its first record on. They
// capture this window, so the list must not outlive it.
void Thcar1::openList() {
    house5 = std::make_unique<engine::Dataset>(dm_.session().database(engine::kMainAlias), QStringLiteral("house5.DB"));
    house5->hooks.beforeEdit = [this](engine::Dataset&) { house5BeforeEdit(); };
    house5->hooks.beforePost = [this](engine::Dataset&) { house5BeforePost(); };
    house5->hooks.afterPost = [this](engine::Dataset&) { house5AfterPost(); };
    house5->hooks.afterCancel = [this](engine::Dataset&) { house5AfterCancel(); };
    house5->hooks.afterDelete = [this](engine::Dataset&) { house5AfterDelete(); };
    house5->open();
}

void Thcar1::buildControls() {
    ui::applyWorkWindowLook(this);
    setFixedSize(908, 526);

    BitBtn1 = ui::makeSmallButton(QStringLiteral("閒置"), QStringLiteral("BitBtn1"), this);
    BitBtn1->setGeometry(4, 4, 64, 24);
    sbname3 = ui::makeSmallButton(QStringLiteral("編號"), QStringLiteral("sbname3"), this);
    sbname3->setGeometry(72, 4, 64, 24);
    sbname3->setFocusPolicy(Qt::ClickFocus);  // Tab skips it
    connect(BitBtn1, &QPushButton::clicked, this, &Thcar1::BitBtn1Click);
    connect(sbname3, &QPushButton::clicked, this, &Thcar1::sbname3Click);
    // 閒置 writes the parking rows.
    ui::gate(BitBtn1, house5->may(engine::Privilege::Update), house5->needed(engine::Privilege::Update));

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(700, 8, 120, 16);

    DBGridhouse5 = new ui::DBGrid(this);
    DBGridhouse5->setObjectName(QStringLiteral("DBGridhouse5"));
    DBGridhouse5->setGeometry(0, 32, 908, 446);
    // Columns are bound by position: column 0 shows E002. The column constants used below index
    // the same order, so a field inserted in kFields without a matching change in Column would put
    // the read-only marks, buttons and pick lists on the wrong columns.
    DBGridhouse5->setDataset(house5.get(), kFields);
    // These three cannot be typed into; their values come through the edit button set below. Owner
    // and Tenant get the button too but still accept typing.
    for (int c : {StartDate, SpaceNumber, UnitNumber})
        DBGridhouse5->setColumnReadOnly(c, true);
    for (int c : {StartDate, SpaceNumber, UnitNumber, Owner, Tenant})
        DBGridhouse5->setEditButton(c, true);
    DBGridhouse5->setPickList(SpaceType, {QStringLiteral("汽車位"), QStringLiteral("機車位")});
    DBGridhouse5->setPickList(Status, {QStringLiteral("私有"), QStringLiteral("承租")});
    connect(DBGridhouse5, &ui::DBGrid::editButtonClicked, this, &Thcar1::DBGridhouse5EditButtonClick);

    using ui::RecordAction;
    toolbar = new ui::RecordToolbar(*house5,
                                    {{RecordAction::New, QStringLiteral("sbinsert")},
                                     {RecordAction::Edit, QStringLiteral("sbedit")},
                                     {RecordAction::Delete, QStringLiteral("sbdelete")},
                                     {RecordAction::Post, QStringLiteral("sbpost")},
                                     {RecordAction::Cancel, QStringLiteral("sbcancel")},
                                     {RecordAction::First, QStringLiteral("sbfirst")},
                                     {RecordAction::Prior, QStringLiteral("sbprior")},
                                     {RecordAction::Next, QStringLiteral("sbnext")},
                                     {RecordAction::Last, QStringLiteral("sblast")},
                                     {RecordAction::Close, QStringLiteral("sbclose")}},
                                    QStringLiteral("Label1"), kButton, this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    // The top is 526 - 41 - 4 = 481, just under the grid, which ends at 32 + 446 = 478, with 4
    // pixels left below the bar.
    toolbar->setGeometry(0, 526 - kButton - 4, 908, kButton);
    // The toolbar's own label, kept here as a second pointer to it.
    Label1 = toolbar->modeLabel();

    setTabOrder(BitBtn1, DBGridhouse5);
}

// The hand-off is shared with other windows, the house window's unit list among them, so a key,
// number or date left there by an earlier edit must not be taken for one of this window's.
void Thcar1::clearHandOffs() {
    data::HandOff& h = data::handOff();
    h.KeyBeforeEdit.clear();
    h.PickedNumber.clear();
    h.clearPickedDates();
}

void Thcar1::FormCreate() { clearHandOffs(); }

void Thcar1::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Qt sends ActivationChange on losing activation as well as on gaining it; isActiveWindow()
    // lets only the gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ui::guarded(this, [this] { FormActivate(); });
}

// Back in this window, the space-number picker is put away.
void Thcar1::FormActivate() {
    // The picker may not exist yet, hence the null check. It is hidden, not destroyed, so it can
    // be shown again.
    if (pools::Thname3select* picker = pools::hname3select(); picker && picker->isVisible())
        picker->hide();
}

}  // namespace parking
