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
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(size, size);
    const QString name = recordActionName(action);
    if (hasCaption(action)) {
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

RecordToolbar::RecordToolbar(engine::Dataset& list, std::vector<Button> buttons, const QString& labelName,
                             int buttonSize, QWidget* parent)
    : QWidget(parent), list_(list) {
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](const Button& a, const Button& b) { return int(a.action) < int(b.action); });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const Button& wanted : buttons) {
        QToolButton* b = makeRecordButton(wanted.action, wanted.objectName, buttonSize, this);
        const RecordAction action = wanted.action;
        connect(b, &QToolButton::clicked, this, [this, action] { perform(action); });
        buttons_.emplace_back(action, b);
        row->addWidget(b);
    }
    row->addSpacing(8);
    label_ = new QLabel(QStringLiteral("瀏覽"), this);
    label_->setObjectName(labelName);
    row->addWidget(label_);
    row->addStretch(1);
    setFollowsList(true);
    showMode(list_.mode());
    setbutton();
}

RecordToolbar::~RecordToolbar() = default;

void RecordToolbar::setFollowsList(bool follow) {
    onMode_.reset();
    onData_.reset();
    if (!follow)
        return;
    onMode_ = list_.modeChanged.connect([this](engine::Mode m) {
        showMode(m);
        setbutton();
    });
    onData_ = list_.dataChanged.connect([this](int) { setbutton(); });
}

QToolButton* RecordToolbar::button(RecordAction action) const {
    for (const auto& [a, b] : buttons_)
        if (a == action)
            return b;
    return nullptr;
}

void RecordToolbar::showMode(engine::Mode mode) {
    switch (mode) {
    case engine::Mode::Insert: label_->setText(QStringLiteral("新增")); break;
    case engine::Mode::Edit: label_->setText(QStringLiteral("修改")); break;
    case engine::Mode::Browse: label_->setText(QStringLiteral("瀏覽")); break;
    case engine::Mode::Inactive: break;
    }
}

void RecordToolbar::setbutton() {
    const engine::Mode mode = list_.mode();
    const bool browse = mode == engine::Mode::Browse;
    const bool editing = mode == engine::Mode::Edit || mode == engine::Mode::Insert;
    const bool empty = browse && list_.isEmpty();
    for (const auto& [action, b] : buttons_) {
        bool on = true;
        switch (action) {
        case RecordAction::New: on = browse; break;
        case RecordAction::Edit:
        case RecordAction::Delete: on = browse && !empty; break;
        case RecordAction::Post:
        case RecordAction::Cancel: on = editing; break;
        case RecordAction::First:
        case RecordAction::Prior: on = browse && !list_.atBeginning(); break;
        case RecordAction::Next:
        case RecordAction::Last: on = browse && !list_.atEnd(); break;
        case RecordAction::Close: continue;  // never touched
        }
        b->setEnabled(on);
    }
}

void RecordToolbar::perform(RecordAction action) {
    engine::Dataset& l = list_;
    const engine::Mode mode = l.mode();
    const bool browse = mode == engine::Mode::Browse;
    const bool editing = mode == engine::Mode::Edit || mode == engine::Mode::Insert;
    guarded(this, [&] {
        switch (action) {
        case RecordAction::New:
            if (browse)
                l.insert();
            break;
        case RecordAction::Edit:
            if (browse && !l.isEmpty())
                l.edit();
            break;
        case RecordAction::Delete:
            if (browse && !l.isEmpty())
                l.remove();
            break;
        case RecordAction::Post:
            if (editing) {
                writePendingEdits(l);
                l.post();
            }
            break;
        case RecordAction::Cancel:
            if (editing)
                l.cancel();
            break;
        case RecordAction::First:
            if (browse)
                l.first();
            break;
        case RecordAction::Prior:
            if (browse)
                l.prior();
            break;
        case RecordAction::Next:
            if (browse)
                l.next();
            break;
        case RecordAction::Last:
            if (browse)
                l.last();
            break;
        case RecordAction::Close:
            if (QWidget* w = window())
                w->close();
            break;
        }
    });
}

}  // namespace ui
