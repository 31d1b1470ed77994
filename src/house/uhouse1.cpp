#include "house/uhouse1.h"
#include "data/rights.h"
#include "ui/rightgate.h"

#include "data/handoff.h"
#include "data/udatamodule1.h"
#include "engine/database.h"
#include "engine/dataset.h"
#include "engine/tableread.h"
#include "history/uchangelog.h"
#include "house/feepage.h"
#include "house/ownerpage.h"
#include "house/pageblock.h"
#include "house/pagecontrol.h"
#include "house/residentspage.h"
#include "house/parkingpage.h"
#include "pickers/uname1.h"
#include "ui/dbgrid.h"
#include "ui/enterkey.h"
#include "ui/escapekey.h"
#include "ui/guard.h"
#include "ui/look.h"
#include "ui/recordtoolbar.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <exception>

namespace house {

namespace {

// Grid columns of the unit list, in order.
const QStringList kUnitColumns{QStringLiteral("A002"), QStringLiteral("A003"), QStringLiteral("A004"),
                               QStringLiteral("A009"), QStringLiteral("A005"), QStringLiteral("A006"),
                               QStringLiteral("A007"), QStringLiteral("A008"), QStringLiteral("A010")};
constexpr int kBuildingColumn = 1;
constexpr int kFloorColumn = 2;
constexpr int kStatusColumn = 5;
constexpr int kTypeColumn = 6;

QStringList floors() {
    QStringList f{QStringLiteral("b1"), QStringLiteral("b2")};
    for (int i = 1; i <= 50; ++i)
        f << QString::number(i);
    return f;
}

// The lists restricted to the current unit: each with its link field.
struct PageList {
    std::unique_ptr<engine::Dataset> Thhouse1::*member;
    const char* file;
    const char* link;
};
constexpr PageList kPageLists[] = {
    {&Thhouse1::house2, "house2.db", "B001"},
    {&Thhouse1::house3, "house3.db", "C001"},
    {&Thhouse1::house4, "house4.db", "D001"},
    {&Thhouse1::house5, "house5.DB", "E001"},
};

constexpr int kButton = 40;

}  // namespace

Thhouse1::Thhouse1(data::TDataModule1& dataModule, QWidget* parent)
    : QDialog(parent), dm_(dataModule), db_(dataModule.session().database(engine::kMainAlias)) {
    setObjectName(QStringLiteral("hhouse1"));
    setWindowTitle(QStringLiteral("房屋資料"));

    // The lists first: a missing table stops the window before any control exists.
    openLists();
    FormCreate();
    buildControls();
    buildPages();

    toolbar1->setFollowsList(false);
    onState1_ = house1->modeChanged.connect([this](engine::Mode) { Dhouse1StateChange(); });
    onData1_ = house1->dataChanged.connect([this](int) { Dhouse1DataChange(); });
    // The lists were read before the window listened: show them as a data change would.
    updatePageControl();
    Dhouse1StateChange();

    ui::EnterKeyFilter::install(this);
    ui::keepOpenOnEscape(this);
    dbgridhouse1->setFocus(Qt::OtherFocusReason);
    ui::centreOnScreen(this);
}

Thhouse1::~Thhouse1() = default;

void Thhouse1::openLists() {
    house1 = std::make_unique<engine::Dataset>(db_, QStringLiteral("house1.DB"));
    house1->hooks.beforeLeave = [this](engine::Dataset&) { house1BeforeLeave(); };
    house1->hooks.askBeforePost = [this](engine::Dataset&) { house1AskBeforePost(); };
    house1->hooks.beforeInsert = [this](engine::Dataset&) { house1BeforeInsert(); };
    house1->hooks.afterInsert = [this](engine::Dataset&) { house1AfterInsert(); };
    house1->hooks.beforeEdit = [this](engine::Dataset&) { house1BeforeEdit(); };
    house1->hooks.beforePost = [this](engine::Dataset&) { house1BeforePost(); };
    house1->hooks.afterPost = [this](engine::Dataset&) { house1AfterPost(); };
    house1->hooks.afterCancel = [this](engine::Dataset&) { house1AfterCancel(); };
    house1->hooks.askBeforeDelete = [this](engine::Dataset&) { house1AskBeforeDelete(); };
    house1->hooks.beforeDelete = [this](engine::Dataset&) { house1BeforeDelete(); };
    house1->hooks.deleteError = [this](engine::Dataset&) { house1DeleteError(); };
    house1->open();

    for (const PageList& p : kPageLists) {
        auto list = PageBlock::restrictedList(db_, QString::fromLatin1(p.file), QString::fromLatin1(p.link),
                                              [this] { return currentUnitKey(); });
        list->open();
        this->*p.member = std::move(list);
    }
    pagesKey_ = currentUnitKey();

    // No hooks, no filter: it reads the rows of the unit whose number it carries.
    house5_1 = std::make_unique<engine::Dataset>(db_, QStringLiteral("house5.DB"));
    house5_1->setNarrowing(QStringLiteral("E001"), [this] { return currentUnitKey(); });
    house5_1->open();
}

QString Thhouse1::currentUnitKey() const {
    if (!house1 || !house1->isOpen())
        return QString();
    return house1->text(QStringLiteral("A001"));
}

void Thhouse1::buildControls() {
    ui::applyWorkWindowLook(this);
    setFixedSize(904, 566);

    // Header row. The two speed buttons are flat and never take the focus.
    auto speedButton = [this](const QString& caption, const char* name) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    sbname1 = speedButton(QStringLiteral("社區別儲存"), "sbname1");
    sbname1->setGeometry(4, 3, 84, 24);
    sbname2 = speedButton(QStringLiteral("棟別管理"), "sbname2");
    sbname2->setGeometry(90, 3, 72, 24);
    BitBtn3 = ui::makeSmallButton(QStringLiteral("閒置"), QStringLiteral("BitBtn3"), this);
    BitBtn3->setGeometry(170, 3, 64, 24);
    BitBtn2 = ui::makeSmallButton(QStringLiteral("編號"), QStringLiteral("BitBtn2"), this);
    BitBtn2->setGeometry(238, 3, 64, 24);
    BitBtnLog = ui::makeSmallButton(QStringLiteral("異動紀錄"), QStringLiteral("BitBtnLog"), this);
    BitBtnLog->setGeometry(306, 3, 76, 24);
    connect(BitBtnLog, &QPushButton::clicked, this, &Thhouse1::BitBtnLogClick);
    connect(sbname1, &QToolButton::clicked, this, &Thhouse1::sbname1Click);
    connect(sbname2, &QToolButton::clicked, this, &Thhouse1::sbname2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &Thhouse1::BitBtn3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Thhouse1::BitBtn2Click);
    // 社區別儲存 writes the community's name.
    ui::gate(sbname1, data::rights::may(db_.rights(), data::rights::Work::Register),
             data::rights::needed(data::rights::Work::Register));

    // The unit grid.
    dbgridhouse1 = new ui::DBGrid(this);
    dbgridhouse1->setObjectName(QStringLiteral("dbgridhouse1"));
    dbgridhouse1->setGeometry(0, 30, 904, 206);
    dbgridhouse1->setDataset(house1.get(), kUnitColumns);
    dbgridhouse1->setPickList(kBuildingColumn, {});
    dbgridhouse1->setPickList(kFloorColumn, floors());
    dbgridhouse1->setColumnReadOnly(kUnitNumberColumn, true);
    dbgridhouse1->setEditButton(kUnitNumberColumn, true);
    dbgridhouse1->setPickList(kStatusColumn, {QStringLiteral("自住"), QStringLiteral("出租"), QStringLiteral("空屋"),
                                              QStringLiteral("法拍")});
    dbgridhouse1->setPickList(kTypeColumn, {QStringLiteral("住宅"), QStringLiteral("公司"), QStringLiteral("店鋪"),
                                            QStringLiteral("住宅公司"), QStringLiteral("住宅店鋪")});
    connect(dbgridhouse1, &ui::DBGrid::editButtonClicked, this, &Thhouse1::dbgridhouse1EditButtonClick);

    // The unit list's record toolbar and mode label.
    using ui::RecordAction;
    toolbar1 = new ui::RecordToolbar(*house1,
                                     {{RecordAction::New, QStringLiteral("sbinsert1")},
                                      {RecordAction::Edit, QStringLiteral("sbedit1")},
                                      {RecordAction::Delete, QStringLiteral("sbdelete1")},
                                      {RecordAction::Post, QStringLiteral("sbpost1")},
                                      {RecordAction::Cancel, QStringLiteral("sbcancel1")},
                                      {RecordAction::First, QStringLiteral("sbfirst1")},
                                      {RecordAction::Prior, QStringLiteral("sbprior1")},
                                      {RecordAction::Next, QStringLiteral("sbnext1")},
                                      {RecordAction::Last, QStringLiteral("sblast1")},
                                      {RecordAction::Close, QStringLiteral("sbclose1")}},
                                     QStringLiteral("Label1"), kButton, this);
    toolbar1->setObjectName(QStringLiteral("toolbar1"));
    toolbar1->setGeometry(0, 238, 904, kButton);
    Label1 = toolbar1->modeLabel();

    // The page control, with the parking page shown at opening.
    PageControl1->setGeometry(0, 280, 904, 286);
    auto page = [this](const QString& caption, const char* name) {
        auto* w = new QWidget;
        w->setObjectName(QString::fromLatin1(name));
        PageControl1->addTab(w, caption);
        return w;
    };
    TabSheet1 = page(QStringLiteral("所有權人資料"), "TabSheet1");
    TabSheet2 = page(QStringLiteral("住戶資料"), "TabSheet2");
    TabSheet3 = page(QStringLiteral("管理費設定"), "TabSheet3");
    TabSheet4 = page(QStringLiteral("停車場管理"), "TabSheet4");
    PageControl1->setCurrentWidget(TabSheet4);

    // Tab order: the unit grid, the page control, then 編號 and 閒置.
    setTabOrder(dbgridhouse1, PageControl1);
    setTabOrder(PageControl1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);
}

void Thhouse1::buildPages() {
    page1 = std::make_unique<OwnerPage>(*this);
    page2 = std::make_unique<ResidentsPage>(*this);
    page3 = std::make_unique<FeePage>(*this);
    parkingPage = std::make_unique<ParkingPage>(*this);
    // Tab (and Enter) goes from the page control into the fields of the page shown, then on to
    // 編號 and 閒置.
    QWidget* last = page1->chainTabOrder(PageControl1);
    setTabOrder(last, page2->grid());
    last = page3->chainTabOrder(page2->grid());
    setTabOrder(last, BitBtn2);
}

// --- the window ------------------------------------------------------------------------------

void Thhouse1::FormCreate() {
    data::HandOff& h = data::handOff();
    h.KeyBeforeEdit.clear();
    h.PickedNumber.clear();
    h.clearPickedDates();
    PageControl1 = new PageControl(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->useOwnerDrawnTabs();
}

void Thhouse1::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    // A failing activation is reported once. Closing the error box activates the window again:
    // while the failure lasts, later activations try again without a box, and the window stays
    // usable with the building pick list it has. The first activation that succeeds ends it.
    if (activationFailing_) {
        try {
            FormActivate();
            activationFailing_ = false;
        } catch (...) {
        }
        return;
    }
    try {
        FormActivate();
    } catch (...) {
        activationFailing_ = true;  // before the box: its closing comes back here
        ui::guarded(this, [failure = std::current_exception()] { std::rethrow_exception(failure); });
    }
}

void Thhouse1::FormActivate() {
    hideNumberPickers();
    // The shared building view re-reads first: buildings stored through the building list's
    // own cursor are seen here only then.
    engine::Dataset& buildings = *dm_.house7;
    buildings.refresh();
    if (buildings.recordCount() == 0)
        return;
    // The names in one pass over storage (the view, just re-read, holds the same rows): a
    // community of many buildings is not walked row by row through the view.
    clearBuildingPickList();
    engine::TableRead names(buildings.database(), "house7");
    const int name = names.column("G001");
    while (names.next())
        addToBuildingPickList(names.text(name));
}

// --- the building pick list ------------------------------------------------------------------

void Thhouse1::clearBuildingPickList() { dbgridhouse1->setPickList(kBuildingColumn, {}); }

void Thhouse1::addToBuildingPickList(const QString& building) {
    dbgridhouse1->addToPickList(kBuildingColumn, building);
}

QStringList Thhouse1::buildingPickList() const { return dbgridhouse1->pickList(kBuildingColumn); }

// --- header buttons --------------------------------------------------------------------------

void Thhouse1::sbname1Click() {
    ui::guarded(this, [this] {
        auto hname1 = std::make_unique<pickers::Thname1>(dm_, this);
        hname1->exec();
    });
}

void Thhouse1::BitBtnLogClick() {
    ui::guarded(this, [this] {
        const QString key = currentUnitKey();
        if (key.isEmpty())
            return;  // a unit not stored yet has no changes
        auto log = std::make_unique<history::Tchangelog>(db_, key, this);
        log->exec();
    });
}

void Thhouse1::sbname2Click() {
    ui::guarded(this, [this] {
        auto hname2 = std::make_unique<pickers::Thname2>(dm_, this, this);
        hname2->exec();
    });
}

}  // namespace house
