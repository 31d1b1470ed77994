#include "history/uchangelog.h"

#include "calendar/roc.h"

#include "history/logmodel.h"
#include "pickers/pickdate.h"
#include "ui/csvfile.h"
#include "ui/escapekey.h"

#include "engine/csv.h"
#include "engine/database.h"
#include "engine/error.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace history {
namespace {

// The tables of a unit's rows: the unit, its owner, residents, fee settings and parking rows.
const QStringList kUnitTables{QStringLiteral("house1"), QStringLiteral("house2"), QStringLiteral("house3"),
                              QStringLiteral("house4"), QStringLiteral("house5")};

QString dayText(const QDate& d) {
    return d.isValid() ? calendar::daySlashText(d) : QStringLiteral("不限");
}

}  // namespace

Tchangelog::Tchangelog(engine::Database& db, const QString& unitKey, QWidget* parent)
    : QDialog(parent), db_(db), unitKey_(unitKey) {
    setObjectName(QStringLiteral("hchangelog"));
    setWindowTitle(unitKey.isEmpty() ? QStringLiteral("異動紀錄") : QStringLiteral("異動紀錄（本戶）"));
    ui::keepOpenOnEscape(this);
    resize(960, 520);

    auto* filters = new QHBoxLayout;
    auto label = [&](const char* text) { filters->addWidget(new QLabel(QString::fromUtf8(text), this)); };
    label("日期從");
    fromButton_ = new QPushButton(this);
    fromButton_->setObjectName(QStringLiteral("fromDay"));
    filters->addWidget(fromButton_);
    label("到");
    untilButton_ = new QPushButton(this);
    untilButton_->setObjectName(QStringLiteral("untilDay"));
    filters->addWidget(untilButton_);
    auto* anyDay = new QPushButton(QStringLiteral("不限日期"), this);
    anyDay->setObjectName(QStringLiteral("anyDay"));
    filters->addWidget(anyDay);
    label("資料表");
    table_ = new QComboBox(this);
    table_->setObjectName(QStringLiteral("table"));
    table_->addItem(QStringLiteral("全部"), QString());
    for (const engine::TableDef& t : db.schema().tables())
        if (unitKey.isEmpty() || kUnitTables.contains(t.name()))
            table_->addItem(t.name(), t.name());
    filters->addWidget(table_);
    label("工作站");
    desk_ = new QLineEdit(this);
    desk_->setObjectName(QStringLiteral("desk"));
    desk_->setPlaceholderText(QStringLiteral("電腦、使用者或位址"));
    filters->addWidget(desk_);
    label("內容");
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("text"));
    filters->addWidget(text_);
    auto* searchButton = new QPushButton(QStringLiteral("查詢"), this);
    searchButton->setObjectName(QStringLiteral("search"));
    filters->addWidget(searchButton);

    model_ = new LogModel(db, this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    const int widths[] = {128, 70, 60, 70, 70, 56, 110, 56, 40};
    for (int c = 0; c < int(std::size(widths)); ++c)
        grid_->setColumnWidth(c, widths[c]);

    shown_ = new QLabel(this);
    shown_->setObjectName(QStringLiteral("shown"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(grid_);
    layout->addWidget(shown_);

    connect(fromButton_, &QPushButton::clicked, this, [this] { pickDay(true); });
    connect(untilButton_, &QPushButton::clicked, this, [this] { pickDay(false); });
    connect(anyDay, &QPushButton::clicked, this, [this] { setDates({}, {}); search(); });
    connect(searchButton, &QPushButton::clicked, this, &Tchangelog::search);
    connect(text_, &QLineEdit::returnPressed, this, &Tchangelog::search);
    connect(desk_, &QLineEdit::returnPressed, this, &Tchangelog::search);
    connect(table_, &QComboBox::currentIndexChanged, this, [this] { search(); });
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        QAction* save = menu.addAction(QStringLiteral("另存為 CSV 檔…"));
        save->setObjectName(QStringLiteral("saveAsCsv"));
        if (menu.exec(grid_->viewport()->mapToGlobal(at)) == save)
            saveAsCsvAsked();
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        shown_->setText(QStringLiteral("目前 %1 筆%2").arg(model_->rowCount()).arg(
            model_->canFetchMore({}) ? QStringLiteral("（向下捲動看更早的紀錄）") : QString()));
    });
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
        shown_->setText(QStringLiteral("目前 %1 筆%2").arg(model_->rowCount()).arg(
            model_->canFetchMore({}) ? QStringLiteral("（向下捲動看更早的紀錄）") : QString()));
    });
    showDates();
    model_->setFilter(filter());
}

Tchangelog::~Tchangelog() = default;

engine::changelog::Filter Tchangelog::filter() const {
    engine::changelog::Filter f;
    if (!unitKey_.isEmpty())
        f.unitKeys = {unitKey_};
    const QString table = table_->currentData().toString();
    if (!table.isEmpty())
        f.tables = {table};
    else if (!unitKey_.isEmpty())
        f.tables = kUnitTables;
    f.desk = desk_->text().trimmed();
    f.text = text_->text();
    f.fromUtc = engine::changelog::utcOfLocalDay(from_);
    f.untilUtc = engine::changelog::utcOfLocalDay(until_.isValid() ? until_.addDays(1) : QDate());
    return f;
}

void Tchangelog::setDates(const QDate& from, const QDate& until) {
    from_ = from;
    until_ = until;
    showDates();
}

void Tchangelog::showDates() {
    fromButton_->setText(dayText(from_));
    untilButton_->setText(dayText(until_));
}

void Tchangelog::pickDay(bool from) {
    const pickers::PickedDate picked = pickers::pickDate(this);
    const QDate day(picked.year.toInt(), picked.month.toInt(), picked.day.toInt());
    if (!day.isValid())
        return;
    if (from)
        from_ = day;
    else
        until_ = day;
    showDates();
    search();
}

void Tchangelog::search() {
    model_->setFilter(filter());
    if (model_->rowCount() > 0)
        grid_->selectRow(0);
}

void Tchangelog::saveAsCsv(const QString& path) const {
    engine::changelog::Filter all = model_->filter();
    all.before = 0;
    all.limit = 0;
    const std::vector<engine::changelog::Entry> entries = engine::changelog::read(db_, all);
    engine::writeCsvFile(path, [&](engine::CsvWriter& csv) {
        csv.writeRow(LogModel::titles());
        for (const auto& e : entries)
            csv.writeRow(model_->cells(e));
    });
}

void Tchangelog::saveAsCsvAsked() {
    ui::saveCsvAsked(this, [this](const QString& path) { saveAsCsv(path); });
}

}  // namespace history
