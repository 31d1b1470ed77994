#include "house/parkingpage.h"
#include "ui/rightgate.h"

#include "data/handoff.h"
#include "data/udatamodule1.h"
#include "engine/dataset.h"
#include "house/timestampkey.h"
#include "house/uhouse1.h"
#include "pickers/pickdate.h"
#include "pickers/uhouse3select.h"
#include "pools/poolrules.h"
#include "pools/uname3.h"
#include "pools/uname3select.h"
#include "ui/dbgrid.h"
#include "ui/guard.h"
#include "ui/look.h"

#include <QDateTime>
#include <QPushButton>

namespace house {

namespace {

const QString kE001 = QStringLiteral("E001");
const QString kE004 = QStringLiteral("E004");

const pools::Pool& spaces() { return pools::spaceNumberPool(); }

}  // namespace

ParkingPage::ParkingPage(Thhouse1& window) : PageBlock(*window.house5, window.TabSheet4, 5), w_(window) {
    QWidget* page = sheet();
    BitBtn1 = ui::makeSmallButton(QStringLiteral("閒置"), QStringLiteral("BitBtn1"), page);
    BitBtn1->setGeometry(4, 2, 64, 24);
    sbname3 = ui::makeSmallButton(QStringLiteral("編號"), QStringLiteral("sbname3"), page);
    sbname3->setGeometry(72, 2, 64, 24);
    sbname3->setFocusPolicy(Qt::ClickFocus);  // Tab passes it by
    QObject::connect(BitBtn1, &QPushButton::clicked, BitBtn1, [this] { BitBtn1Click(); });
    QObject::connect(sbname3, &QPushButton::clicked, sbname3, [this] { sbname3Click(); });
    ui::gate(BitBtn1, list().may(engine::Privilege::Update), list().needed(engine::Privilege::Update));

    auto action = [this](int column) { return [this, column] { DBGridhouse5EditButtonClick(column); }; };
    addGrid(QStringLiteral("DBGridhouse5"),
            {{.field = "E002", .readOnly = true, .ellipsis = action(kDateColumn)},
             {.field = "E003", .readOnly = true, .ellipsis = action(kSpaceColumn)},
             {.field = "E004", .readOnly = true, .ellipsis = action(kUnitNumberColumn)},
             {.field = "E005", .readOnly = true, .ellipsis = action(kOwnerColumn)},
             {.field = "E006"},
             {.field = "E007", .pickList = QStringList{QStringLiteral("汽車位"), QStringLiteral("機車位")}},
             {.field = "E008", .pickList = QStringList{QStringLiteral("私有"), QStringLiteral("承租")}},
             {.field = "E009"},
             {.field = "E010"},
             {.field = "E011", .ellipsis = action(kTenantColumn)},
             {.field = "E012"},
             {.field = "E013"}},
            {0, 28, 900, 186});
    using enum ui::RecordAction;
    addToolbar({New, Edit, Delete, Post, Cancel, First, Prior, Next, Last}, {4, 216});

    engine::Dataset& rows = list();
    rows.hooks.beforeInsert = [this](engine::Dataset&) { house5BeforeInsert(); };
    rows.hooks.afterInsert = [this](engine::Dataset&) { house5AfterInsert(); };
    rows.hooks.beforeEdit = [this](engine::Dataset&) { house5BeforeEdit(); };
    rows.hooks.afterEdit = [this](engine::Dataset&) { house5AfterEdit(); };
    rows.hooks.beforePost = [this](engine::Dataset&) { house5BeforePost(); };
    rows.hooks.afterPost = [this](engine::Dataset&) { house5AfterPost(); };
    rows.hooks.afterCancel = [this](engine::Dataset&) { house5AfterCancel(); };
    rows.hooks.afterDelete = [this](engine::Dataset&) { house5AfterDelete(); };
}

QString ParkingPage::unitKey() const { return w_.house1->text(QStringLiteral("A001")); }

// The unit's number as stored: a number picked for the unit and not yet stored is not the
// unit's until the unit's own store, which carries it into these rows.
QString ParkingPage::unitNumber() const { return w_.house1->storedText(QStringLiteral("A005")); }

// --- the list's rules ----------------------------------------------------------------------------

void ParkingPage::house5BeforeInsert() {
    data::HandOff& h = data::handOff();
    h.KeyBeforeEdit.clear();
    h.PickedNumber.clear();
    h.clearPickedDates();
}

void ParkingPage::house5AfterInsert() { list().setText(kE004, unitNumber()); }

void ParkingPage::house5BeforeEdit() { pools::noteOldNumber(spaces(), list()); }

void ParkingPage::house5AfterEdit() { list().setText(kE004, unitNumber()); }

// No row is refused. The row is tied to the unit on every store; the number it held when the
// edit began goes back to 閒置 when it now holds another (in the store's transaction).
void ParkingPage::house5BeforePost() {
    engine::Dataset& rows = list();
    rows.setText(kE004, unitNumber());
    if (rows.mode() == engine::Mode::Insert)
        rows.setText(QStringLiteral("E016"), timeStampKey(QDateTime::currentDateTime()));
    rows.setText(kE001, unitKey());
    pools::releaseOnChange(spaces(), w_.dataModule(), rows);
}

// The picked number becomes 使用中 in the same transaction as the row that took it.
void ParkingPage::house5AfterPost() {
    data::handOff().KeyBeforeEdit.clear();
    if (pools::Thname3select* picker = pools::hname3select())
        picker->commitPendingMark(list());
}

// A row whose edit is cancelled took no number: a number picked for it stays 閒置.
void ParkingPage::house5AfterCancel() {
    if (pools::Thname3select* picker = pools::hname3select())
        picker->dropPendingMark();
}

// The deleted row's space number keeps its status.
void ParkingPage::house5AfterDelete() { data::handOff().PickedNumber.clear(); }

// --- the controls --------------------------------------------------------------------------------

void ParkingPage::DBGridhouse5EditButtonClick(int column) {
    namespace Code = data::CallerCode;
    switch (column) {
    case kDateColumn: {
        // The row's E016 keeps the time-stamp key of its first store: the picked day is not
        // written there.
        const pickers::PickedDate date = pickers::pickDate(sheet()->window());
        writeField(QStringLiteral("E002"), date.roc);
        list().setText(QStringLiteral("E014"), date.gregorian);
        list().setText(QStringLiteral("E015"), date.month);
        break;
    }
    case kSpaceColumn:
        // Showing the picker drops a mark pending from an earlier choice.
        if (pools::Thname3select* picker = pools::hname3select())
            picker->openFor({Code::HouseParkingSpace, &list(), QStringLiteral("E003")}, sheet()->window());
        break;
    case kUnitNumberColumn:
        writeField(kE004, unitNumber());
        break;
    case kOwnerColumn:
        pickers::pickResident(w_.dataModule(), Code::HouseParkingOwner, {list(), unitKey()}, sheet()->window());
        break;
    case kTenantColumn:
        pickers::pickResident(w_.dataModule(), Code::HouseParkingTenant, {list(), unitKey()}, sheet()->window());
        break;
    default:
        break;
    }
}

void ParkingPage::sbname3Click() {
    ui::guarded(sheet(), [this] {
        list().cancel();
        {
            auto hname3 = std::make_unique<pools::Thname3>(w_.dataModule(), sheet()->window());
            hname3->exec();
        }
        // A number deleted or renamed there is read afresh, never written back from a row
        // read before.
        list().close();
        list().open();
    });
}

void ParkingPage::BitBtn1Click() {
    ui::guarded(sheet(), [this] { pools::releaseButton(spaces(), w_.dataModule(), list(), sheet()->window()); });
}

}  // namespace house
