/*
 * Builds the shared body of a planning window: one dataset on the pool's table, with the toolbar
 * and the grid both bound to it, so a button acts on the row the grid shows. The pool description
 * supplies the table and both columns. Showing the window runs showEvent, which calls FormActivate
 * under ui::guarded.
 */
#include "pools/planningwindow.h"

#include "engine/dataset.h"
#include "ui/dbgrid.h"
#include "ui/escapekey.h"
#include "ui/guard.h"
#include "ui/look.h"
#include "ui/recordtoolbar.h"

#include <QShowEvent>
#include <QToolButton>

namespace pools {

PlanningWindow::PlanningWindow(const Pool& pool, data::TDataModule1& dm, const QString& caption, QSize clientSize,
                               QRect gridGeometry, QWidget* parent)
    : QDialog(parent), pool_(pool), dm_(dm) {
    view_ = std::make_unique<engine::Dataset>(dm.session().database(engine::kMainAlias), pool.table);
    view_->open();

    setWindowTitle(caption);
    ui::applyWorkWindowLook(this);
    setFixedSize(clientSize);

    buttons_ = new ui::RecordToolbar(*view_, ui::RecordToolbar::speedButtons(), {}, 40, this,
                                     ui::RecordToolbar::Rule::Anytime);
    buttons_->setGeometry(0, 0, clientSize.width(), 40);
    connect(buttons_->button(ui::RecordAction::Close), &QToolButton::clicked, this, [this] { SpeedButton10Click(); });

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(gridGeometry);
    DBGrid1->setDataset(view_.get(), {pool.numberField, pool.statusField});
    // Column 1 is the second field in the list given to setDataset; reordering that list would
    // lock the number instead.
    DBGrid1->setColumnReadOnly(1, true);  // the status is written by the rules only
    DBGrid1->setFocus(Qt::OtherFocusReason);
    ui::keepOpenOnEscape(this);
    ui::centreOnScreen(this);
}

void PlanningWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each showing re-reads; the window system's own re-showing (a restored window) does not.
    if (!event->spontaneous())
        ui::guarded(this, [this] { FormActivate(); });
}

void PlanningWindow::FormActivate() {
    // The constructor has already opened the view, so the first showing opens it a second time.
    view_->close();
    view_->open();
}

void PlanningWindow::SpeedButton10Click() { close(); }

}  // namespace pools
