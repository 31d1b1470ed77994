/*
 * Shows payment documents in two grids, one above the other. The upper one can be edited and works
 * on the house11 dataset; the lower one is a read-only row list fed by a query on house10. The
 * window owns the data sources and the grids only point to them. All the work is done in the
 * constructor, which opens the data first and builds the controls afterwards.
 */
#include "payments/upaymoney1.h"

#include "engine/database.h"
#include "engine/query.h"
#include "ui/dbgrid.h"
#include "ui/escapekey.h"
#include "ui/look.h"

namespace payments {

Thpaymoney1::Thpaymoney1(engine::Session& session, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("hpaymoney1"));
    setWindowTitle(QStringLiteral("繳款單據"));

    // The views first: a missing table stops the window before any control exists.
    engine::Database& db = session.database(engine::kMainAlias);
    house11 = std::make_unique<engine::Dataset>(db, QStringLiteral("house11.db"));
    Query1 = std::make_unique<engine::Query>(db);
    Query1->setSql(QStringLiteral("select * from house10;"));
    house10 = std::make_unique<engine::Dataset>(db, QStringLiteral("house10.DB"));
    // An exception from any of these leaves the constructor, and the unique_ptr members already
    // set release their datasets.
    house11->open();
    Query1->open();
    house10->open();

    ui::applyWorkWindowLook(this);
    // The grids sit at fixed pixel positions, so the window cannot be resized.
    setFixedSize(899, 526);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(0, 0, 897, 193);
    DBGrid1->setAlwaysShowEditor(false);  // the editor opens once the operator types
    DBGrid1->setDataset(house11.get(), {"K001", "K002", "K003", "K004", "K005", "K006", "K007",
                                        "K008", "K009", "K010", "K011", "K012", "K013", "K014"});

    DBGrid2 = new ui::DBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setGeometry(0, 218, 545, 279);
    DBGrid2->setReadOnly(true);
    DBGrid2->setRowSelect(true);
    DBGrid2->setShowGrid(false);
    // Tab leaves the grid instead of stepping through its cells.
    DBGrid2->setTabKeyNavigation(false);
    DBGrid2->setFocusPolicy(Qt::ClickFocus);  // skipped by Tab
    DBGrid2->setDataset(Query1.get(), {"J001", "J002", "J003", "J004", "J005"});

    setTabOrder(DBGrid1, DBGrid2);
    DBGrid1->setFocus(Qt::OtherFocusReason);
    ui::keepOpenOnEscape(this);
    ui::centreOnScreen(this);
}

Thpaymoney1::~Thpaymoney1() = default;

}  // namespace payments
