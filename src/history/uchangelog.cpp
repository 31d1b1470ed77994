/*
 * Builds the change-log window and turns its controls into a filter for the log. The buttons, the
 * table drop-down and Enter in a text field lead to search, which hands filter() to the model; the
 * model reads the rows and its signals update the count below the grid. The chosen days live in
 * from_ and until_, with the two date buttons only showing them, so a change to either must be
 * followed by showDates. Saving reads the log again with the model's filter instead of taking the
 * rows loaded so far.
 */
#include "history/uchangelog.h"

#include "calendar/roc.h"

#include "history/logmodel.h"
#include "history/tabletitles.h"
#include "pickers/pickdate.h"
#include "ui/csvfile.h"
#include "ui/escapekey.h"
#include "ui/look.h"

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

// An invalid date stands for no limit on that side, here as in filter().
QString dayText(const QDate& d) {
    return d.isValid() ? calendar::daySlashText(d) : QStringLiteral("不限");
}

}  // namespace

// The order matters: the model and the controls must exist before filter() and the handlers use
// them, and the handlers are connected before the first read so that it fills the count. An empty
// unitKey opens the whole log.
Tchangelog::Tchangelog(engine::Database& db, const QString& unitKey, QWidget* parent)
    : QDialog(parent), db_(db), unitKey_(unitKey) {
    setObjectName(QStringLiteral("hchangelog"));
    setWindowTitle(unitKey.isEmpty() ? QStringLiteral("異動紀錄") : QStringLiteral("異動紀錄（本戶）"));
    // The look of the other work windows, but the grid may grow with the window.
    ui::applyWorkWindowLook(this);
    ui::keepOpenOnEscape(this);
    resize(1000, 520);

    auto* filters = new QHBoxLayout;
    // Each input carries its label as its accessible name.
    auto labelled = [&](const char* text, QWidget* input) {
        // The label's text becomes the accessible name, so the input must already exist when this
        // is called; it is added to the row right after its label.
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setBuddy(input);
        input->setAccessibleName(label->text());
        filters->addWidget(label);
        filters->addWidget(input);
    };
    // No button of this window is a default button: Enter in a text field filters and does
    // nothing else (it used to press 日期從 and open the date picker too).
    auto button = [&](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    // Created without a text: showDates fills it in at the end of the constructor and after each
    // change.
    fromButton_ = button(QString(), "fromDay");
    labelled("日期從", fromButton_);
    untilButton_ = button(QString(), "untilDay");
    labelled("到", untilButton_);
    auto* anyDay = button(QStringLiteral("不限日期"), "anyDay");
    filters->addWidget(anyDay);
    table_ = new QComboBox(this);
    table_->setObjectName(QStringLiteral("table"));
    // The empty item data means every table; filter() tests that data, not the title shown.
    table_->addItem(QStringLiteral("全部"), QString());
    // The eleven tables and those of the program's own steps (the log's own table aside).
    QStringList names;
    for (const engine::TableDef* t : db.schema().allTables())
        if (t->name() != engine::changelog::kTable)
            names << t->name();
    // The title is shown, but the table's own name goes along as item data, which is what the
    // filter needs.
    for (const QString& name : names)
        if (unitKey.isEmpty() || unitTables().contains(name))
            table_->addItem(tableTitle(name), name);
    labelled("資料表", table_);
    desk_ = new QLineEdit(this);
    desk_->setObjectName(QStringLiteral("desk"));
    desk_->setPlaceholderText(QStringLiteral("電腦、使用者或位址"));
    labelled("工作站", desk_);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("text"));
    text_->setPlaceholderText(QStringLiteral("異動前或異動後的值"));
    labelled("內容", text_);
    auto* searchButton = button(QStringLiteral("查詢"), "search");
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
    // The stretch goes to whichever column is last on screen, so it follows the move of 異動內容
    // further down.
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Wide enough for the longest table title and a unit number, so that neither is cut.
    const QFontMetrics m(font());
    const int pad = 16;
    const int widths[] = {m.horizontalAdvance(QStringLiteral("115/12/31 23:59:59")) + pad, 70, 60,
                          m.horizontalAdvance(QStringLiteral("dalou-admin 0.1")) + pad, 70,
                          m.horizontalAdvance(QStringLiteral("收款沖銷項目")) + pad,
                          m.horizontalAdvance(QStringLiteral("A-01-0101X")) + pad, 56, 40};
    // The nine widths are for the model's columns 0 to 8. Column 9 takes the remaining room and
    // column 10 gets its width below.
    for (int c = 0; c < int(std::size(widths)); ++c)
        grid_->setColumnWidth(c, widths[c]);
    // 異動內容 is shown last, taking the room the others leave; 登入 goes before it, and on a
    // file, which has no logins, it is not shown at all. (The saved CSV keeps the model's order.)
    QHeaderView* header = grid_->horizontalHeader();
    // Only the places on screen change: 登入 goes from 10 to 9 and 異動內容 moves to 10. The model's
    // column numbers stay, so the calls below still use kLoginColumn.
    header->moveSection(header->visualIndex(LogModel::kLoginColumn), header->visualIndex(LogModel::kChangesColumn));
    grid_->setColumnWidth(LogModel::kLoginColumn, m.horizontalAdvance(QStringLiteral("dalou_finance")) + pad);
    grid_->setColumnHidden(LogModel::kLoginColumn, db.location().isFile());

    shown_ = new QLabel(this);
    shown_->setObjectName(QStringLiteral("shown"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(grid_);
    layout->addWidget(shown_);

    connect(fromButton_, &QPushButton::clicked, this, [this] { pickDay(true); });
    connect(untilButton_, &QPushButton::clicked, this, [this] { pickDay(false); });
    // setDates only stores and shows the days, so the search has to be started here.
    connect(anyDay, &QPushButton::clicked, this, [this] { setDates({}, {}); search(); });
    connect(searchButton, &QPushButton::clicked, this, &Tchangelog::search);
    connect(text_, &QLineEdit::returnPressed, this, &Tchangelog::search);
    connect(desk_, &QLineEdit::returnPressed, this, &Tchangelog::search);
    // Connected after the items were added, since adding the first one changes the current index
    // and would start a search too early.
    connect(table_, &QComboBox::currentIndexChanged, this, [this] { search(); });
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        QAction* save = menu.addAction(QStringLiteral("另存為 CSV 檔…"));
        save->setObjectName(QStringLiteral("saveAsCsv"));
        // The position arrives in the viewport's coordinates, not the grid's, whose header lies
        // above. A menu closed without a choice returns null, which is not equal to save.
        if (menu.exec(grid_->viewport()->mapToGlobal(at)) == save)
            saveAsCsvAsked();
    });
    // Runs after a new filter's first page, the constructor's included. The hint to scroll appears
    // only while the model expects more rows.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        shown_->setText(QStringLiteral("目前 %1 筆%2").arg(model_->rowCount()).arg(
            model_->canFetchMore({}) ? QStringLiteral("（向下捲動看更早的紀錄）") : QString()));
    });
    // The model sets its more_ before it announces the rows, so the hint is already right for the
    // page just added.
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
        shown_->setText(QStringLiteral("目前 %1 筆%2").arg(model_->rowCount()).arg(
            model_->canFetchMore({}) ? QStringLiteral("（向下捲動看更早的紀錄）") : QString()));
    });
    showDates();
    model_->setFilter(filter());
}

Tchangelog::~Tchangelog() = default;

// Built afresh from the controls at each call; it does not touch the model, whose own filter
// changes only through setFilter.
engine::changelog::Filter Tchangelog::filter() const {
    engine::changelog::Filter f;
    if (!unitKey_.isEmpty())
        f.unitKeys = {unitKey_};
    const QString table = table_->currentData().toString();
    // A unit's history is every entry logged under its key: its rows, its bills and their
    // items, and the payments taken on them.
    if (!table.isEmpty())
        f.tables = {table};
    f.desk = desk_->text().trimmed();
    f.text = text_->text();
    f.fromUtc = engine::changelog::utcOfLocalDay(from_);
    // The bound is the start of the day after the last one chosen: for 31 March it is taken from 1
    // April, so that entries made during 31 March come before it. An invalid day is passed on as
    // no date.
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
    // Parts that are empty or not numbers become 0 and give an invalid date; the old day then
    // stays and nothing is read.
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

// A reset clears the grid's selection, so the first row is selected again after each search. If
// the read throws, the old rows stay and this step is not reached.
void Tchangelog::search() {
    model_->setFilter(filter());
    if (model_->rowCount() > 0)
        grid_->selectRow(0);
}

void Tchangelog::saveAsCsv(const QString& path) const {
    // Taken from the model, not from the controls: text typed but not yet searched for must not
    // make the file differ from the grid.
    engine::changelog::Filter all = model_->filter();
    all.before = 0;
    all.limit = 0;
    // Read before the file is written, so a failing read leaves the path untouched. Clearing
    // before and limit above lifts the paging.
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
