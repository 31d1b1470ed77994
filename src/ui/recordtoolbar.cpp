/*
 * Builds a row of tool buttons that act on an engine::Dataset and keeps their enabled state and an
 * optional mode label in step with it. A click enters perform(), which asks applies() again and
 * then calls the dataset; the dataset's modeChanged and dataChanged signals lead back to
 * setbutton(), which combines applies() with refusedBecause(). Both enabling rules share this path
 * and differ in applies(), in button order and in who handles Close. Code that turns following off
 * must call showMode() and setbutton() itself.
 */
#include "ui/recordtoolbar.h"

#include "ui/guard.h"
#include "ui/pendingedits.h"
#include "ui/pictures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <algorithm>

namespace ui {
namespace {

// Also read by setbutton(): a button that shows its name as a caption gets no name in its tooltip.
bool hasCaption(RecordAction a) {
    return a == RecordAction::New || a == RecordAction::Edit || a == RecordAction::Delete
           || a == RecordAction::Post || a == RecordAction::Cancel;
}

}  // namespace

QString recordActionName(RecordAction action) {
    switch (action) {
    case RecordAction::New: return QStringLiteral("新增");
    case RecordAction::Edit: return QStringLiteral("修改");
    case RecordAction::Delete: return QStringLiteral("刪除");
    case RecordAction::Post: return QStringLiteral("寫入");
    case RecordAction::Cancel: return QStringLiteral("取消");
    case RecordAction::First: return QStringLiteral("第一筆");
    case RecordAction::Prior: return QStringLiteral("上一筆");
    case RecordAction::Next: return QStringLiteral("下一筆");
    case RecordAction::Last: return QStringLiteral("最後一筆");
    case RecordAction::Close: return QStringLiteral("關閉");
    }
    return {};
}

QToolButton* makeRecordButton(RecordAction action, const QString& objectName, int size, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setAutoRaise(true);
    // A click leaves the focus in the control being typed into, so no focus change makes that
    // control hand over its text; perform() calls writePendingEdits() for that.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(size, size);
    const QString name = recordActionName(action);
    if (hasCaption(action)) {
        // Leaves room for the caption below: size 40 gives 40 / 2 - 2 = 18 pixels, and the floor
        // of 12 takes over below size 28.
        const int picture = std::max(12, size / 2 - 2);
        b->setIcon(recordPicture(action, picture));
        b->setIconSize(QSize(picture, picture));
        b->setText(name);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    } else {
        const int picture = std::max(16, size / 2 + 4);
        b->setIcon(recordPicture(action, picture));
        b->setIconSize(QSize(picture, picture));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setToolTip(name);
    }
    b->setAccessibleName(name);
    return b;
}

QString modeLabelText(engine::Mode mode, const QString& shown) {
    switch (mode) {
    case engine::Mode::Insert: return QStringLiteral("新增");
    case engine::Mode::Edit: return QStringLiteral("修改");
    case engine::Mode::Browse: return QStringLiteral("瀏覽");
    case engine::Mode::Inactive: break;  // being re-read: the label stays
    }
    return shown;
}

// Passing the label's own text in means Inactive writes the same text back.
void showModeIn(QLabel* label, engine::Mode mode) { label->setText(modeLabelText(mode, label->text())); }

std::vector<RecordToolbar::Button> RecordToolbar::speedButtons() {
    // Delete stands fifth here, unlike in the enum; only Rule::Anytime keeps this order, since
    // Rule::Standard sorts the buttons again. The position also fixes the object name: Delete is
    // SpeedButton5.
    const RecordAction order[] = {RecordAction::New,   RecordAction::Edit,  RecordAction::Post, RecordAction::Cancel,
                                  RecordAction::Delete, RecordAction::First, RecordAction::Prior, RecordAction::Next,
                                  RecordAction::Last,  RecordAction::Close};
    std::vector<Button> buttons;
    for (int i = 0; i < 10; ++i)
        buttons.push_back({order[i], QStringLiteral("SpeedButton%1").arg(i + 1)});
    return buttons;
}

RecordToolbar::RecordToolbar(engine::Dataset& list, std::vector<Button> buttons, const QString& labelName,
                             int buttonSize, QWidget* parent, Rule rule)
    : QWidget(parent), list_([this] {
          // Called when the list goes away: setbutton() then finds applies() false for everything
          // but Close, so the other buttons go off.
          onMode_.reset();
          onData_.reset();
          setbutton();
      }),
      rule_(rule) {
    list_.set(&list);
    // The enum's numeric order is the button order, so moving an enumerator rearranges the
    // standard toolbars.
    if (rule_ == Rule::Standard)
        std::stable_sort(buttons.begin(), buttons.end(),
                         [](const Button& a, const Button& b) { return int(a.action) < int(b.action); });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const Button& wanted : buttons) {
        QToolButton* b = makeRecordButton(wanted.action, wanted.objectName, buttonSize, this);
        const RecordAction action = wanted.action;
        // Under Rule::Anytime Close stays unconnected here; the window connects its own handler to
        // button(RecordAction::Close).
        if (rule_ == Rule::Standard || action != RecordAction::Close)
            connect(b, &QToolButton::clicked, this, [this, action] { perform(action); });
        buttons_.emplace_back(action, b);
        row->addWidget(b);
    }
    if (!labelName.isEmpty()) {
        row->addSpacing(8);
        label_ = new QLabel(QStringLiteral("瀏覽"), this);
        label_->setObjectName(labelName);
        row->addWidget(label_);
    }
    row->addStretch(1);
    setFollowsList(true);
    // The subscriptions wait for the next change, so the present state is shown once by hand. A
    // list that is inactive now leaves the label at its initial 瀏覽.
    showMode(list.mode());
    setbutton();
}

RecordToolbar::~RecordToolbar() = default;

void RecordToolbar::setFollowsList(bool follow) {
    // Dropped in either case, so false or a missing list ends with nothing connected. Turning
    // following on refreshes nothing by itself.
    onMode_.reset();
    onData_.reset();
    if (!follow || !list_)
        return;
    onMode_ = list_->modeChanged.connect([this](engine::Mode m) {
        showMode(m);
        setbutton();
    });
    onData_ = list_->dataChanged.connect([this](int) { setbutton(); });
}

QToolButton* RecordToolbar::button(RecordAction action) const {
    for (const auto& [a, b] : buttons_)
        if (a == action)
            return b;
    return nullptr;
}

void RecordToolbar::showMode(engine::Mode mode) {
    if (label_)
        showModeIn(label_, mode);
}

// Looks at the list's state only; rights are left to refusedBecause(). In Insert mode the standard
// rule leaves just Post, Cancel and Close, while the anytime rule on an open list also keeps New,
// and Delete and the moves as row count and position allow.
bool RecordToolbar::applies(RecordAction action) const {
    if (action == RecordAction::Close)
        return true;
    if (!list_)
        return false;
    const engine::Dataset& l = *list_.get();
    const engine::Mode mode = l.mode();
    const bool editing = mode == engine::Mode::Edit || mode == engine::Mode::Insert;
    if (rule_ == Rule::Standard) {
        const bool browse = mode == engine::Mode::Browse;
        switch (action) {
        case RecordAction::New: return browse;
        case RecordAction::Edit:
        case RecordAction::Delete: return browse && !l.isEmpty();
        case RecordAction::Post:
        case RecordAction::Cancel: return editing;
        case RecordAction::First:
        case RecordAction::Prior: return browse && !l.atBeginning();
        case RecordAction::Next:
        case RecordAction::Last: return browse && !l.atEnd();
        case RecordAction::Close: return true;
        }
        return false;
    }
    const bool open = l.isOpen();
    switch (action) {
    case RecordAction::New: return open;
    case RecordAction::Edit: return open && !editing;
    case RecordAction::Post:
    case RecordAction::Cancel: return editing;
    case RecordAction::Delete: return open && !l.isEmpty();
    case RecordAction::First:
    case RecordAction::Prior: return open && !l.atBeginning();
    case RecordAction::Next:
    case RecordAction::Last: return open && !l.atEnd();
    case RecordAction::Close: return true;
    }
    return false;
}

void RecordToolbar::setbutton() {
    for (const auto& [action, b] : buttons_) {
        if (action == RecordAction::Close)  // never touched
            continue;
        // What the login may not change stays off, saying which role it needs.
        const QString refused = refusedBecause(action);
        // A missing right outweighs the mode: New stays off while browsing if the login may not
        // insert.
        b->setEnabled(refused.isEmpty() && applies(action));
        const QString name = hasCaption(action) ? QString() : recordActionName(action);
        const QString tip = refused.isEmpty() ? name : (name.isEmpty() ? refused : name + u'（' + refused + u'）');
        // Qt announces every tooltip set, the same one too; the toolbar follows every row move.
        if (b->toolTip() != tip)
            b->setToolTip(tip);
    }
}

QString RecordToolbar::refusedBecause(RecordAction action) const {
    if (!list_)
        return QString();
    const engine::Dataset& l = *list_.get();
    const auto check = [&l](engine::Privilege p) { return l.may(p) ? QString() : l.needed(p); };
    switch (action) {
    case RecordAction::New: return check(engine::Privilege::Insert);
    case RecordAction::Edit: return check(engine::Privilege::Update);
    case RecordAction::Delete: return check(engine::Privilege::Delete);
    // Post needs the right for what it would store: Insert for a new row, Update in the other
    // modes, so its answer can change with the mode. Cancel and the moves fall to default and are
    // not refused.
    case RecordAction::Post:
        return l.mode() == engine::Mode::Insert ? check(engine::Privilege::Insert) : check(engine::Privilege::Update);
    default: return QString();
    }
}

void RecordToolbar::perform(RecordAction action) {
    if (action == RecordAction::Close) {
        if (rule_ == Rule::Standard)
            if (QWidget* w = window())
                w->close();
        return;
    }
    // The enabled state may be stale, for instance when the window has turned following off. A
    // true answer also proves that list_ is set, which the dereference below relies on.
    if (!applies(action))
        return;
    engine::Dataset& l = *list_.get();
    guarded(this, [&] {
        const bool editing = l.mode() == engine::Mode::Edit || l.mode() == engine::Mode::Insert;
        // Leaving the row (possible only under the anytime rule while editing) settles it
        // with what the controls hold typed.
        const bool leavesRow = action != RecordAction::Edit && action != RecordAction::Cancel
                               && action != RecordAction::Delete;
        // Must come before the switch: Next during an edit first hands the typed text to the row,
        // then l.next() moves. Cancel and Delete skip it because they give the row up, and
        // applies() refuses Edit while editing.
        if (editing && leavesRow)
            writePendingEdits(l);
        switch (action) {
        case RecordAction::New: l.insert(); break;
        case RecordAction::Edit: l.edit(); break;
        case RecordAction::Delete: l.remove(); break;
        case RecordAction::Post: l.post(); break;
        case RecordAction::Cancel: l.cancel(); break;
        case RecordAction::First: l.first(); break;
        case RecordAction::Prior: l.prior(); break;
        case RecordAction::Next: l.next(); break;
        case RecordAction::Last: l.last(); break;
        case RecordAction::Close: break;
        }
    });
}

}  // namespace ui
