/*
 * Shows outstanding items by unit up to a chosen day and saves the same list as CSV. A query reads
 * the typed day, stores its result in list_ and fills the grid from the text table made of it.
 * Saving builds that table again from list_, so it needs no second query and doesn't depend on
 * what the cells display.
 */
#include "payments/uarrears.h"

#include "payments/monthrow.h"

#include "billing/monthbills.h"
#include "engine/csv.h"
#include "engine/database.h"
#include "ui/csvfile.h"
#include "ui/dialogs.h"
#include "ui/enterkey.h"
#include "ui/escapekey.h"
#include "ui/guard.h"
#include "ui/look.h"

#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

namespace payments {

// The schema is brought up to date before anything is read, and the query at the end runs only
// once the grid and the total label exist, because it fills both. The month field already holds
// this month, so the window opens with a filled list.
Tharrears::Tharrears(engine::Session& session, QWidget* parent)
    : QDialog(parent), db_(session.database(engine::kMainAlias)) {
    setObjectName(QStringLiteral("harrears"));
    setWindowTitle(QStringLiteral("欠費查詢"));
    db_.upgradeSchema();
    ui::applyWorkWindowLook(this);

    const MonthRow row = addMonthRow(this, QStringLiteral("計算到（年/月或年/月/日，空白為今天）"), 250, QStringLiteral("editAsOf"),
                                     QStringLiteral("查詢"), QStringLiteral("btnQuery"), [this] { btnQueryClick(); });
    editAsOf = row.month;
    btnQuery = row.button;

    gridArrears = new QTableWidget(this);
    gridArrears->setObjectName(QStringLiteral("gridArrears"));
    gridArrears->setColumnCount(10);
    // An empty list still yields the title row, so the column titles come from the same place as
    // the CSV's.
    gridArrears->setHorizontalHeaderLabels(billing::followUpTable({}).front());
    gridArrears->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridArrears->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridArrears->verticalHeader()->setDefaultSectionSize(20);
    // 欠費月份 takes the room the others leave; the others are as wide as their widest text.
    gridArrears->horizontalHeader()->setStretchLastSection(false);
    gridArrears->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    gridArrears->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    gridArrears->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gridArrears, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(gridArrears);
        QAction* save = menu.addAction(QStringLiteral("另存為 CSV 檔…"));
        save->setObjectName(QStringLiteral("saveAsCsv"));
        // A menu closed without a choice returns null, which never equals save, so nothing is
        // asked then.
        if (menu.exec(gridArrears->viewport()->mapToGlobal(at)) == save)
            ui::saveCsvAsked(gridArrears, [this](const QString& path) { saveAsCsv(path); });
    });
    labelTotal = new QLabel(this);
    labelTotal->setObjectName(QStringLiteral("labelTotal"));

    // The grid grows with the window (the month row above keeps its place).
    auto* layout = new QVBoxLayout(this);
    // The top margin of 44 keeps the grid clear of the month row, which is placed by hand outside
    // this layout.
    layout->setContentsMargins(12, 44, 12, 10);
    layout->addWidget(gridArrears, 1);
    layout->addWidget(labelTotal);
    setMinimumSize(760, 462);
    resize(900, 560);
    ui::EnterKeyFilter::install(this);
    ui::keepOpenOnEscape(this);
    ui::centreOnScreen(this);
    btnQueryClick();
}

Tharrears::~Tharrears() = default;

void Tharrears::btnQueryClick() {
    // Stays a null date when the field is blank; that is how followUp is told that no day was
    // typed.
    QDate asOf;
    if (!editAsOf->text().trimmed().isEmpty()) {
        const auto day = billing::parseAsOf(editAsOf->text());
        if (!day) {
            ui::dialogs().message(this, QStringLiteral("請輸入日期或月份，例如 115/01/20 或 115/01，或留空白計至今天"),
                                  QStringLiteral("輸入錯誤"));
            return;
        }
        asOf = *day;
    }
    ui::guarded(this, [&] {
        // If this throws, list_ and the grid both keep the previous result and still agree with
        // each other.
        list_ = billing::followUp(db_, asOf);
        const QList<QStringList> table = billing::followUpTable(list_);
        // The title row is not a grid row. With three units the table has five lines, so the grid
        // gets four rows, headed 1, 2, 3 and blank.
        gridArrears->setRowCount(int(table.size() - 1));
        // The units are numbered; the totals line is not one of them.
        QStringList numbers;
        for (int r = 1; r < table.size() - 1; ++r)
            numbers << QString::number(r);
        numbers << QString();
        gridArrears->setVerticalHeaderLabels(numbers);
        for (int r = 1; r < table.size(); ++r)
            for (int c = 0; c < 10; ++c) {
                QString text = table[r][c];
                // The table carries these amounts as plain digits; they are formatted for the grid
                // alone, so the CSV keeps numbers that can be calculated with.
                const bool money = c == 4 || c == 8 || c == 9;
                if (money)
                    text = billing::dollars(text.toLongLong());
                auto* item = new QTableWidgetItem(text);
                if (money || c == 5)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // Two periods or more: the unit may be sent a demand (催告).
                if (r < table.size() - 1 && list_.rows[size_t(r - 1)].flagged())
                    item->setForeground(Qt::red);
                gridArrears->setItem(r - 1, c, item);
            }
        labelTotal->setText(QStringLiteral("欠費 %1 戶，合計 %2 元；二期以上 %3 戶；扣除預收款後 %4 元")
                                .arg(list_.rows.size()).arg(billing::dollars(list_.total)).arg(list_.flagged)
                                .arg(billing::dollars(list_.net)));
    });
}

void Tharrears::saveAsCsv(const QString& path) const {
    const QList<QStringList> table = billing::followUpTable(list_);
    engine::writeCsvFile(path, [&table](engine::CsvWriter& out) {
        for (const QStringList& line : table)
            out.writeRow(line);
    });
}

}  // namespace payments
