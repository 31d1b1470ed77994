/*
 * Builds the controls of one page of the house window around a single dataset that the page
 * borrows. restrictedList makes such a dataset, limited to the current unit; the constructor keeps
 * only a reference, so the list must outlive the block. The add methods then create a toolbar,
 * grid, fields and buttons tied to that list. The sheet is their Qt parent and deletes them, so
 * the block's destructor frees no widget.
 */
#include "house/pageblock.h"
#include "ui/rightgate.h"

#include "engine/dataset.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/guard.h"
#include "ui/recordtoolbar.h"

#include <QLabel>
#include <QToolButton>

namespace house {

std::unique_ptr<engine::Dataset> PageBlock::restrictedList(engine::Database& db, const QString& tableFile,
                                                           const QString& linkField,
                                                           std::function<QString()> unitKey) {
    auto list = std::make_unique<engine::Dataset>(db, tableFile);
    // Row by row, the link must equal the unit's key exactly.
    list->setFilter([linkField, unitKey](const engine::Record& row) {
        // The key is asked for on each call rather than captured once, so the filter follows the
        // unit that is current when it runs. Without the empty check, a unit with no key would
        // match rows whose link is blank.
        const QString key = unitKey();
        return !key.isEmpty() && row.text(linkField) == key;
    });
    // The filter captured its own copy of unitKey, so this move has to stay after setFilter.
    list->setNarrowing(linkField, std::move(unitKey));
    return list;
}

PageBlock::PageBlock(engine::Dataset& list, QWidget* sheet, int number)
    : list_(list), sheet_(sheet), number_(number) {}

PageBlock::~PageBlock() = default;

void PageBlock::writeField(const QString& field, const QString& value) {
    list_.editRequest();
    list_.setText(field, value);
}

ui::RecordToolbar* PageBlock::addToolbar(const std::vector<ui::RecordAction>& actions, QPoint at) {
    // Indexed by the action's enum value, so the order must match ui::RecordAction, and a new
    // action needs a name here.
    static const char* const kNames[] = {"sbinsert", "sbedit", "sbdelete", "sbpost", "sbcancel",
                                         "sbfirst",  "sbprior", "sbnext",  "sblast", "sbclose"};
    std::vector<ui::RecordToolbar::Button> buttons;
    for (ui::RecordAction a : actions)
        buttons.push_back({a, QString::fromLatin1(kNames[int(a)]) + QString::number(number_)});
    constexpr int kButton = 40;
    toolbar_ = new ui::RecordToolbar(list_, buttons, QStringLiteral("Label%1").arg(number_), kButton, sheet_);
    toolbar_->setObjectName(QStringLiteral("toolbar%1").arg(number_));
    // Nine actions give 9 * 40 + 80 = 440 pixels; the extra 80 do not depend on the button count.
    toolbar_->setGeometry(at.x(), at.y(), int(actions.size()) * kButton + 80, kButton);
    return toolbar_;
}

ui::DBGrid* PageBlock::addGrid(const QString& objectName, std::vector<Column> columns, QRect geometry) {
    // Kept as a member because the click handler below looks up the column's action long after
    // this call returns.
    columns_ = std::move(columns);
    grid_ = new ui::DBGrid(sheet_);
    grid_->setObjectName(objectName);
    grid_->setGeometry(geometry);
    QStringList fields;
    for (const Column& c : columns_)
        fields << c.field;
    grid_->setDataset(&list_, fields);
    for (int i = 0; i < int(columns_.size()); ++i) {
        const Column& c = columns_[size_t(i)];
        if (c.pickList)
            grid_->setPickList(i, *c.pickList);
        grid_->setColumnReadOnly(i, c.readOnly);
        grid_->setEditButton(i, bool(c.ellipsis));
    }
    QObject::connect(grid_, &ui::DBGrid::editButtonClicked, grid_, [this](int column) {
        // Columns without an action are skipped, since calling an empty std::function throws.
        if (column >= 0 && column < int(columns_.size()) && columns_[size_t(column)].ellipsis)
            ui::guarded(grid_, columns_[size_t(column)].ellipsis);
    });
    return grid_;
}

ui::DBEdit* PageBlock::addField(const QString& caption, const QString& objectName, const QString& field,
                                QRect geometry, bool readOnly) {
    auto* edit = new ui::DBEdit(sheet_);
    edit->setObjectName(objectName);
    edit->setGeometry(geometry);
    edit->setReadOnly(readOnly);
    if (readOnly)
        edit->setFocusPolicy(Qt::NoFocus);
    edit->bind(&list_, field);
    if (!caption.isEmpty()) {
        auto* label = new QLabel(caption, sheet_);
        // The caption takes the 16 pixels above the field, so a field at y = 40 has its label at
        // 24; narrow fields still get a 60-pixel label.
        label->setGeometry(geometry.x(), geometry.y() - 16, std::max(geometry.width(), 60), 16);
        label->setBuddy(edit);
    }
    return edit;
}

QToolButton* PageBlock::addButton(const QString& objectName, const QString& caption, QRect geometry,
                                  std::function<void()> action) {
    auto* b = new QToolButton(sheet_);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setToolTip(caption);
    b->setAccessibleName(caption);
    b->setFocusPolicy(Qt::NoFocus);
    b->setGeometry(geometry);
    QObject::connect(b, &QToolButton::clicked, b, [b, action = std::move(action)] { ui::guarded(b, action); });
    // A page's buttons write into its rows.
    ui::gate(b, list_.may(engine::Privilege::Update), list_.needed(engine::Privilege::Update));
    return b;
}

}  // namespace house
