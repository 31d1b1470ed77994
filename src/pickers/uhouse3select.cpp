/*
 * Offers residents from a private list on house3.db and copies the chosen one's C002 and C008 into
 * the caller's parking row. The caller code steers two separate choices: offersOneUnit decides
 * whether the list is restricted to one unit, and fieldsFor decides which two parking fields are
 * filled. The grid, both searches and SpeedButton1Click share the current row of house3_, so a
 * search that finds a resident also selects it for 確定.
 */
#include "pickers/uhouse3select.h"

#include "data/handoff.h"
#include "data/udatamodule1.h"
#include "engine/dataset.h"
#include "engine/tablecount.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/escapekey.h"
#include "ui/guard.h"
#include "ui/look.h"
#include "ui/pictures.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <optional>

namespace pickers {

namespace {

const QString kResidents = QStringLiteral("house3.db");
const QString kLink = QStringLiteral("C001");
const QString kName = QStringLiteral("C002");
const QString kIdNumber = QStringLiteral("C003");
const QString kPhone = QStringLiteral("C008");
const QString kConfirm = QStringLiteral("確認");

// C001 is left out of the grid, yet house3FilterRecord still reads it from the rows it tests.
const QStringList kColumns{QStringLiteral("C002"), QStringLiteral("C003"), QStringLiteral("C004"),
                           QStringLiteral("C005"), QStringLiteral("C006"), QStringLiteral("C007"),
                           QStringLiteral("C008"), QStringLiteral("C009"), QStringLiteral("C010"),
                           QStringLiteral("C011"), QStringLiteral("C012")};

// The pair of parking fields a caller code fills, or none.
struct TargetFields {
    QString name, phone;
};
// Any other code gives nullopt, and SpeedButton1Click then returns without writing or closing.
// Example: HouseParkingTenant, code 5, gives E011 for the name and E012 for the telephone.
std::optional<TargetFields> fieldsFor(int callerCode) {
    namespace Code = data::CallerCode;
    switch (callerCode) {
    case Code::HouseParkingOwner:
    case Code::ParkingOwner:
        return TargetFields{QStringLiteral("E005"), QStringLiteral("E006")};
    case Code::HouseParkingTenant:
    case Code::ParkingTenant:
        return TargetFields{QStringLiteral("E011"), QStringLiteral("E012")};
    default:
        return std::nullopt;
    }
}

// Codes 4 and 5 offer the residents of one unit only.
bool offersOneUnit(int callerCode) {
    return callerCode == data::CallerCode::HouseParkingOwner || callerCode == data::CallerCode::HouseParkingTenant;
}

QToolButton* speedButton(const QString& name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    // Clicking such a button leaves the keyboard where it was, for instance in the search text or
    // on the grid.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

// ResidentTarget holds parkingList by reference, so moving the target in does not copy the list.
// The list and dm must both outlive the dialog.
Thhouse3select::Thhouse3select(data::TDataModule1& dm, int callerCode, ResidentTarget target, QWidget* parent)
    : QDialog(parent), dm_(dm), callerCode_(callerCode), target_(std::move(target)) {
    setObjectName(QStringLiteral("hhouse3select"));
    setWindowTitle(QStringLiteral("選擇住戶"));
    ui::applyWorkWindowLook(this);
    setFixedSize(720, 400);

    // Top strip: 確定, close, the two counts, the two searches with their fields.
    SpeedButton1 = speedButton(QStringLiteral("SpeedButton1"), this);
    SpeedButton1->setGeometry(4, 2, 44, 44);
    SpeedButton1->setIcon(ui::recordPicture(ui::RecordAction::Post, 20));
    SpeedButton1->setIconSize(QSize(20, 20));
    SpeedButton1->setText(QStringLiteral("確定"));
    SpeedButton1->setAccessibleName(QStringLiteral("確定"));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });

    SpeedButton10 = speedButton(QStringLiteral("SpeedButton10"), this);
    SpeedButton10->setGeometry(50, 2, 44, 44);
    SpeedButton10->setIcon(ui::recordPicture(ui::RecordAction::Close, 28));
    SpeedButton10->setIconSize(QSize(28, 28));
    SpeedButton10->setToolTip(QStringLiteral("關閉"));
    SpeedButton10->setAccessibleName(QStringLiteral("關閉"));
    connect(SpeedButton10, &QToolButton::clicked, this, [this] { SpeedButton10Click(); });

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(104, 6, 100, 16);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(104, 26, 100, 16);

    auto searchButton = [this](const QString& caption, const QString& name, int y) {
        QToolButton* b = speedButton(name, this);
        b->setText(caption);
        b->setAccessibleName(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setGeometry(210, y, 104, 21);
        ui::useMagentaCaption(b);
        return b;
    };
    SpeedButton2 = searchButton(QStringLiteral("住戶姓名尋找"), QStringLiteral("SpeedButton2"), 2);
    SpeedButton3 = searchButton(QStringLiteral("身份証字號尋找"), QStringLiteral("SpeedButton3"), 24);
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(318, 2, 140, 21);
    Edit1->setAccessibleName(QStringLiteral("住戶姓名"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(318, 24, 140, 21);
    Edit2->setAccessibleName(QStringLiteral("身份証字號"));

    // The offered residents. The caller code is known before anything is read; for one unit
    // storage is asked only for the rows whose C001 is the unit's key (an indexed lookup).
    house3_ = std::make_unique<engine::Dataset>(dm_.session().database(engine::kMainAlias), kResidents);
    // Both restrictions are in place before open(), so the first read is already limited to the
    // unit. The lambdas capture this, which works because house3_ is a member of the dialog. For
    // codes 6 and 7 neither is set and the list is the whole table.
    if (offersOneUnit(callerCode_)) {
        house3_->setFilter([this](const engine::Record& row) { return house3FilterRecord(row); });
        house3_->setNarrowing(kLink, [this] { return target_.unitKey; });
    }
    house3_->open();
    // Nothing is written to the resident table while the picker is open, so the whole table's
    // count is read once and shown with every change of the list.
    allResidents_ = engine::storedRowCount(dm_.session().database(engine::kMainAlias), kResidents);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(0, 50, 720, 350);
    DBGrid1->setReadOnly(true);
    DBGrid1->setRowSelect(true);
    DBGrid1->setDataset(house3_.get(), kColumns);

    // The list was opened before this connection existed, so the direct call that follows gives
    // the labels their first text; later changes arrive through the subscription.
    onData_ = house3_->dataChanged.connect([this](int) { Dhouse3DataChange(); });
    Dhouse3DataChange();

    DBGrid1->setFocus(Qt::OtherFocusReason);
    ui::keepOpenOnEscape(this);
    ui::centreOnScreen(this);
}

Thhouse3select::~Thhouse3select() {
    // The grid lets go of the list before the list goes.
    onData_.reset();
}

bool Thhouse3select::house3FilterRecord(const engine::Record& row) const {
    if (!offersOneUnit(callerCode_))
        return true;
    // An empty key has to be refused separately: the comparison alone would accept it for a row
    // whose C001 is blank.
    return !target_.unitKey.isEmpty() && row.text(kLink) == target_.unitKey;
}

// Example: 120 stored residents, 3 of them in the unit, give 全部120筆 and 目前3筆.
void Thhouse3select::Dhouse3DataChange() {
    Label1->setText(QStringLiteral("全部") + QString::number(allResidents_) + QStringLiteral("筆"));
    Label2->setText(QStringLiteral("目前") + QString::number(house3_->recordCount()) + QStringLiteral("筆"));
}

void Thhouse3select::search(const QString& field, const QString& text) {
    // When locate throws, the message line is skipped, so a failed read is not reported as 沒這筆資料.
    ui::guarded(this, [&] {
        const bool found = house3_->locate(field, text);
        ui::dialogs().message(this, found ? QStringLiteral("找到資料") : QStringLiteral("沒這筆資料"), kConfirm);
    });
}

// The text is taken as typed, blanks included, and compared with the whole value.
void Thhouse3select::SpeedButton2Click() { search(kName, Edit1->text()); }

void Thhouse3select::SpeedButton3Click() { search(kIdNumber, Edit2->text()); }

void Thhouse3select::SpeedButton1Click() {
    const std::optional<TargetFields> fields = fieldsFor(callerCode_);
    if (!fields)
        return;
    const bool written = ui::guarded(this, [&] {
        // Both texts start empty, so with nobody offered the two parking fields are blanked
        // instead of keeping their old values.
        QString name, phone;
        if (!house3_->isEmpty()) {
            name = house3_->text(kName);
            phone = house3_->text(kPhone);
        }
        engine::Dataset& target = target_.parkingList;
        // The edit request comes before the writes; if it throws, neither field has been changed.
        target.editRequest();
        target.setText(fields->name, name);
        target.setText(fields->phone, phone);
    });
    // A target that refused the edit (its row deleted meanwhile) keeps the picker open.
    if (written)
        accept();
}

void Thhouse3select::SpeedButton10Click() { reject(); }

// The dialog works from the callerCode it is given, not from PickerCaller, which stays set after
// the return. An exception from the constructor reaches the caller with PickerCaller already
// changed. The result is true only after accept(), which SpeedButton1Click calls once the row is
// written. The unique_ptr destroys the dialog on return, without waiting for its parent.
bool pickResident(data::TDataModule1& dm, int callerCode, ResidentTarget target, QWidget* parent) {
    data::handOff().PickerCaller = callerCode;
    auto hhouse3select = std::make_unique<Thhouse3select>(dm, callerCode, std::move(target), parent);
    return hhouse3select->exec() == QDialog::Accepted;
}

}  // namespace pickers
