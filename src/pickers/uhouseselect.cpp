#include "pickers/uhouseselect.h"

#include "data/handoff.h"
#include "engine/dataset.h"
#include "engine/query.h"
#include "ui/columnlistmodel.h"
#include "ui/dbgrid.h"
#include "ui/escapekey.h"
#include "ui/guard.h"
#include "ui/look.h"
#include "ui/pictures.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

namespace pickers {

namespace {

// The list's columns, in order, with the captions of the header buttons above them.
struct ListColumn {
    const char* field;
    const char* caption;
};
// The index into this table is shared by the grid columns, the header buttons, sortStatement and
// ascendingNext_. placeHeaderButtons also relies on the order: A003, A004 and A005 must stay at 1,
// 2 and 4 for the filters to stand above their columns.
constexpr ListColumn kList[Thhouseselect::kColumns] = {
    {"A002", "社區別"}, {"A003", "棟別"}, {"A004", "樓層"},     {"A009", "面積"},     {"A005", "戶號"},
    {"A006", "房屋狀況"}, {"A007", "房屋型態"}, {"A008", "座落地址"}, {"A010", "郵遞區號"},
};

const QString kAllUnits = QStringLiteral("select * from house1");

// The word is a UTF-8 literal, hence fromUtf8. Example: 全部 with 120 gives 全部120筆.
QString countText(const char* word, int count) {
    return QString::fromUtf8(word) + QString::number(count) + QStringLiteral("筆");
}

QComboBox* filterBox(const char* name, const QString& initialText, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(15);
    // Its size is set by the window; measuring every item for a size hint would read the whole pool.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The placeholder keeps the box from choosing, and reading, the first row of a list filled.
    box->setPlaceholderText(initialText);
    box->setEditText(initialText);
    return box;
}

}  // namespace

Thhouseselect::Thhouseselect(data::TDataModule1& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("hhouseselect"));
    setWindowTitle(QStringLiteral("戶號選擇"));
    buildControls();
    // Registered only after buildControls(), because setLabel1Text writes to Label1, which must
    // exist by then.
    dm_.setUnitCountLabel(this);
    ui::keepOpenOnEscape(this);
    ui::centreOnScreen(this);
}

Thhouseselect::~Thhouseselect() {
    // Unregisters only itself, so a label that another object has registered meanwhile stays in
    // place.
    if (dm_.unitCountLabel() == this)
        dm_.setUnitCountLabel(nullptr);
    // The grid lets go of the shared query before the window goes; the query stays open.
    dbgridhouse1->setDataset(nullptr);
    // The header changes its geometry while the child widgets are taken down, after this
    // window's own part is gone: it must no longer place the buttons.
    disconnect(dbgridhouse1->horizontalHeader(), nullptr, this, nullptr);
}

// The column must be 0 to 8; it is not checked here. Example: column 4 descending gives "select *
// from house1 order by a005 desc".
QString Thhouseselect::sortStatement(int column, bool ascending) {
    return QStringLiteral("select * from house1 order by %1 %2")
        .arg(QString::fromLatin1(kList[column].field).toLower(), ascending ? QStringLiteral("asc")
                                                                            : QStringLiteral("desc"));
}

QStringList Thhouseselect::floorList() {
    QStringList floors{QStringLiteral("b1"), QStringLiteral("b2")};
    for (int i = 1; i <= 50; ++i)
        floors << QString::number(i);
    return floors;
}

void Thhouseselect::buildControls() {
    ui::applyWorkWindowLook(this);
    setFixedSize(880, 460);

    // The grid first: the filters stand above the columns they filter.
    dbgridhouse1 = new ui::DBGrid(this);
    dbgridhouse1->setObjectName(QStringLiteral("dbgridhouse1"));
    dbgridhouse1->setGeometry(0, 48, 880, 412);
    dbgridhouse1->setReadOnly(true);
    dbgridhouse1->setRowSelect(true);
    QStringList fields;
    for (const ListColumn& c : kList)
        fields << QString::fromLatin1(c.field);
    dbgridhouse1->setDataset(dm_.qhouse1.get(), fields);

    ComboBox1 = filterBox("ComboBox1", QStringLiteral("篩選棟別"), this);
    ComboBox2 = filterBox("ComboBox2", QStringLiteral("篩選樓層"), this);
    ComboBox3 = filterBox("ComboBox3", QStringLiteral("篩選戶號"), this);
    // The floors are fixed, so they are filled once here; the other two lists come from the
    // database in FormActivate.
    refill(ComboBox2, floorList());
    // Connected after filterBox has set the captions such as 篩選棟別, so a caption is not run as a
    // filter when the window is built.
    connect(ComboBox1, &QComboBox::editTextChanged, this, [this] { ComboBox1Change(); });
    connect(ComboBox2, &QComboBox::editTextChanged, this, [this] { ComboBox2Change(); });
    connect(ComboBox3, &QComboBox::editTextChanged, this, [this] { ComboBox3Change(); });

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("確定"));
    SpeedButton1->setAccessibleName(QStringLiteral("確定"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });

    SpeedButton10 = new QToolButton(this);
    SpeedButton10->setObjectName(QStringLiteral("SpeedButton10"));
    SpeedButton10->setAutoRaise(true);
    SpeedButton10->setFocusPolicy(Qt::NoFocus);
    SpeedButton10->setIcon(ui::recordPicture(ui::RecordAction::Close, 24));
    SpeedButton10->setIconSize(QSize(24, 24));
    SpeedButton10->setToolTip(QStringLiteral("關閉"));
    SpeedButton10->setAccessibleName(QStringLiteral("關閉"));
    connect(SpeedButton10, &QToolButton::clicked, this, [this] { SpeedButton10Click(); });

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));

    for (int i = 0; i < kColumns; ++i) {
        // The buttons are children of the header itself, so section positions serve directly as
        // their coordinates. The index is captured by value and the object names count from 1:
        // index 0 is BitBtn1.
        auto* b = new QPushButton(QString::fromUtf8(kList[i].caption), dbgridhouse1->horizontalHeader());
        b->setObjectName(QStringLiteral("BitBtn%1").arg(i + 1));
        b->setFocusPolicy(Qt::NoFocus);
        ui::useMagentaCaption(b);
        connect(b, &QPushButton::clicked, this, [this, i] { BitBtnClick(i); });
        BitBtn[size_t(i)] = b;
    }
    QHeaderView* header = dbgridhouse1->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, [this] { placeHeaderButtons(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { placeHeaderButtons(); });
    placeHeaderButtons();
}

// The header buttons cover the column titles; the filters sit above their columns, and the
// buttons and labels follow on the right.
void Thhouseselect::placeHeaderButtons() {
    QHeaderView* header = dbgridhouse1->horizontalHeader();
    for (int i = 0; i < kColumns; ++i)
        BitBtn[size_t(i)]->setGeometry(header->sectionViewportPosition(i), 0,
                                       header->sectionSize(i), header->height());
    // Section positions are relative to the header's viewport, while the filters are children of
    // the dialog. This offset converts one to the other.
    const int left = dbgridhouse1->x() + dbgridhouse1->verticalHeader()->width() + dbgridhouse1->frameWidth();
    auto above = [&](QComboBox* box, int column) {
        // A column narrower than 80 pixels still gets a filter 80 wide, which may then reach over
        // the next column.
        box->setGeometry(left + header->sectionViewportPosition(column), 16, std::max(header->sectionSize(column), 80),
                         24);
    };
    above(ComboBox1, 1);
    above(ComboBox2, 2);
    above(ComboBox3, 4);
    // The rest of the strip follows the last filter. Example: ComboBox3 at x 300 and 80 wide has
    // its right edge at 379, so the buttons start at 391 and 447 and the labels at 495.
    const int right = ComboBox3->geometry().right() + 12;
    SpeedButton1->setGeometry(right, 6, 52, 36);
    SpeedButton10->setGeometry(right + 56, 6, 40, 36);
    Label2->setGeometry(right + 104, 6, 110, 16);
    Label1->setGeometry(right + 104, 24, 110, 16);
}

namespace {
// The filter's list, installed on first use.
ui::ColumnListModel& listOf(QComboBox* box) {
    // The cast tells the box's default model from the one installed here, so later refills reuse
    // the same model. The box is its parent and destroys it.
    auto* model = dynamic_cast<ui::ColumnListModel*>(box->model());
    if (!model) {
        model = new ui::ColumnListModel(box);
        box->setModel(model);
    }
    return *model;
}
}  // namespace

void Thhouseselect::refill(QComboBox* box, const QStringList& items) {
    // Changing the list, the index or the text would otherwise emit editTextChanged and run a
    // filter query. The text is saved first because resetting the index can change it.
    const QSignalBlocker quiet(box);
    const QString text = box->currentText();
    listOf(box).fill(items);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

void Thhouseselect::refill(QComboBox* box, engine::Dataset& view, const QString& field) {
    const QSignalBlocker quiet(box);
    const QString text = box->currentText();
    listOf(box).fill(view, field);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

void Thhouseselect::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window, and must not reload the lists. The flag is set before the call, so a FormActivate
    // that fails is not repeated on a later show.
    if (!event->spontaneous() && !activated_) {
        activated_ = true;
        ui::guarded(this, [this] { FormActivate(); });
    }
}

void Thhouseselect::FormActivate() {
    // Every building and every number of the pool, in table order, read afresh.
    // The pool may hold a hundred thousand numbers: the lists take the views' rows as they are
    // now and read a value when it is first shown or searched. Each view is left where a walk
    // through its rows ends, on its last row.
    auto column = [](QComboBox* box, engine::Dataset& view, const QString& field) {
        // The order matters: the refresh must precede the refill, which takes the rows as they are
        // at that moment.
        view.refresh();
        refill(box, view, field);
        view.last();
    };
    column(ComboBox1, *dm_.house7, QStringLiteral("G001"));
    column(ComboBox3, *dm_.house9, QStringLiteral("I001"));

    // Without the flag, qhouse1 keeps its present statement and the labels are not written here.
    // With it, both counts start equal; afterwards only Label1 changes, through setLabel1Text.
    if (data::handOff().UnitPickerFromParking == 1) {
        reopen(kAllUnits);
        const int units = dm_.qhouse1->recordCount();
        Label2->setText(countText("全部", units));
        Label1->setText(countText("目前", units));
    }
}

// The parameter is set every time, so a sort, which passes none, replaces the text left by an
// earlier filter. An error between close() and open() can leave the query closed, which
// SpeedButton1Click allows for.
void Thhouseselect::reopen(const QString& statement, const QString& param) {
    engine::Query& q = *dm_.qhouse1;
    q.close();
    q.setSql(statement);
    q.setParam(param);
    q.open();
}

void Thhouseselect::BitBtnClick(int column) {
    ui::guarded(this, [this, column] {
        // The flags start false, so the first click on column 4 sorts by a005 desc and the second
        // by a005 asc, whatever other buttons were clicked between. The flag flips before the
        // reopen, so it also changes when the reopen fails.
        bool& ascending = ascendingNext_[size_t(column)];
        const QString statement = sortStatement(column, ascending);
        ascending = !ascending;
        reopen(statement);
    });
}

// Only the field name, a constant from the callers, is put into the statement. Example: typing 12
// in ComboBox2 runs "select * from house1 where a004 = :filter" with 12 as the parameter.
void Thhouseselect::filterOn(const char* field, const QComboBox* box) {
    const QString text = box->currentText();
    ui::guarded(this, [this, field, &text] {
        reopen(QStringLiteral("select * from house1 where %1 = :filter").arg(QString::fromLatin1(field).toLower()),
               text);
    });
}

void Thhouseselect::ComboBox1Change() { filterOn("A003", ComboBox1); }
void Thhouseselect::ComboBox2Change() { filterOn("A004", ComboBox2); }
void Thhouseselect::ComboBox3Change() { filterOn("A005", ComboBox3); }

void Thhouseselect::SpeedButton1Click() {
    const engine::Query& q = *dm_.qhouse1;
    // With a closed or empty list both values become empty, which also wipes an earlier choice. As
    // the window stays open, a later press replaces the choice with the row then current.
    const bool any = q.isOpen() && !q.isEmpty();
    picked_.number = any ? q.text(QStringLiteral("A005")) : QString();
    picked_.key = any ? q.text(QStringLiteral("A001")) : QString();
    data::handOff().PickedUnitNo = picked_.number;
    data::handOff().PickedUnitKey = picked_.key;
}

void Thhouseselect::SpeedButton10Click() {
    // close() runs done() and so FormClose, but exec() in pickUnit returns only after this handler
    // has ended. The clearing below is therefore complete before picked() is read.
    close();
    picked_ = {};
    data::handOff().PickedUnitNo.clear();
    data::handOff().PickedUnitKey.clear();
}

void Thhouseselect::setLabel1Text(const QString& text) { Label1->setText(text); }

// Every way of closing passes here once: the close button, the close box, a caller's done().
void Thhouseselect::done(int result) {
    // A second call of done() does not run FormClose again, so it cannot clear a flag that was set
    // anew since the first.
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    QDialog::done(result);
}

void Thhouseselect::FormClose() { data::handOff().UnitPickerFromParking = 0; }


// The hand-off fields are emptied first so that a choice from an earlier opening is not left in
// them. The flag must be set before exec(), because the first show reads it. picked() returns a
// copy, taken before the local dialog is destroyed.
PickedUnit pickUnit(data::TDataModule1& dm, QWidget* parent) {
    data::HandOff& h = data::handOff();
    h.PickedUnitNo.clear();
    h.PickedUnitKey.clear();
    h.UnitPickerFromParking = 1;
    Thhouseselect hhouseselect(dm, parent);
    hhouseselect.exec();
    return hhouseselect.picked();
}

}  // namespace pickers
