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
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

namespace payments {

Tharrears::Tharrears(engine::Session& session, QWidget* parent)
    : QDialog(parent), db_(session.database(engine::kMainAlias)) {
    setObjectName(QStringLiteral("harrears"));
    setWindowTitle(QStringLiteral("欠費查詢"));
    db_.upgradeSchema();
    ui::applyWorkWindowLook(this);

    const MonthRow row = addMonthRow(this, QStringLiteral("計算到（民國年/月，空白為全部）"), 210, QStringLiteral("editAsOf"),
                                     QStringLiteral("查詢"), QStringLiteral("btnQuery"), [this] { btnQueryClick(); });
    editAsOf = row.month;
    btnQuery = row.button;

    gridArrears = new QTableWidget(this);
    gridArrears->setObjectName(QStringLiteral("gridArrears"));
    gridArrears->setGeometry(12, 44, 736, 380);
    gridArrears->setColumnCount(5);
    gridArrears->setHorizontalHeaderLabels(billing::arrearsTable({}).front());
    gridArrears->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridArrears->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridArrears->verticalHeader()->setDefaultSectionSize(20);
    gridArrears->horizontalHeader()->setStretchLastSection(false);
    for (const auto& [column, width] : {std::pair{0, 90}, {1, 110}, {2, 110}, {3, 320}, {4, 80}})
        gridArrears->setColumnWidth(column, width);
    gridArrears->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gridArrears, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(gridArrears);
        QAction* save = menu.addAction(QStringLiteral("另存為 CSV 檔…"));
        save->setObjectName(QStringLiteral("saveAsCsv"));
        if (menu.exec(gridArrears->viewport()->mapToGlobal(at)) == save)
            ui::saveCsvAsked(gridArrears, [this](const QString& path) { saveAsCsv(path); });
    });
    labelTotal = new QLabel(this);
    labelTotal->setObjectName(QStringLiteral("labelTotal"));
    labelTotal->setGeometry(12, 430, 736, 22);

    setFixedSize(760, 462);
    ui::EnterKeyFilter::install(this);
    ui::keepOpenOnEscape(this);
    ui::centreOnScreen(this);
    btnQueryClick();
}

Tharrears::~Tharrears() = default;

void Tharrears::btnQueryClick() {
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
        list_ = billing::arrears(db_, asOf);
        const QList<QStringList> table = billing::arrearsTable(list_);
        gridArrears->setRowCount(int(table.size() - 1));
        for (int r = 1; r < table.size(); ++r)
            for (int c = 0; c < 5; ++c) {
                QString text = table[r][c];
                if (c == 4)
                    text = billing::dollars(text.toLongLong());
                auto* item = new QTableWidgetItem(text);
                if (c == 4)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                gridArrears->setItem(r - 1, c, item);
            }
        labelTotal->setText(QStringLiteral("欠費 %1 戶，合計 %2 元").arg(list_.rows.size()).arg(billing::dollars(list_.total)));
    });
}

void Tharrears::saveAsCsv(const QString& path) const {
    const QList<QStringList> table = billing::arrearsTable(list_);
    engine::writeCsvFile(path, [&table](engine::CsvWriter& out) {
        for (const QStringList& line : table)
            out.writeRow(line);
    });
}

}  // namespace payments
