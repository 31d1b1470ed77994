#pragma once
// The record toolbar of a list: its buttons (always in the order new, edit, delete, post,
// cancel, first, prior, next, last, close, whichever the instance has), the mode label right
// of them, and the enabling routine.
//
// - Enabling: new while browsing; edit and delete while browsing a list that is not empty;
//   post and cancel while editing or inserting; first and prior while browsing and not at the
//   beginning; next and last while browsing and not at the end; close always.
// - Mode label: "新增", "修改", "瀏覽" for insert, edit, browse; unchanged while inactive.
// - Each click checks the list's mode again and does nothing when the check fails. Delete asks
//   nothing. Post first writes what the list's controls hold typed (pendingedits.h).
//
// By default the toolbar follows the list itself (mode change: label, then enabling; data
// change: enabling). A window whose hooks do more can turn that off and call showMode() and
// setbutton() from its own handlers.
//
// The list must outlive the toolbar.

#include "ui/recordaction.h"

#include "engine/dataset.h"
#include "engine/signal.h"

#include <QString>
#include <QWidget>
#include <vector>

class QLabel;
class QToolButton;

namespace ui {

class RecordToolbar : public QWidget {
    Q_OBJECT

public:
    struct Button {
        RecordAction action;
        QString objectName;  // "sbinsert1" ...
    };

    // `buttonSize` is the side of the square buttons (40 in the house window, 41 in the
    // parking window). The buttons are laid out in the fixed order whatever order is given.
    RecordToolbar(engine::Dataset& list, std::vector<Button> buttons, const QString& labelName,
                  int buttonSize, QWidget* parent = nullptr);
    ~RecordToolbar() override;

    engine::Dataset& list() const { return list_; }
    // The button of an action, or nullptr when the instance has none.
    QToolButton* button(RecordAction action) const;
    QLabel* modeLabel() const { return label_; }

    // The enabling routine.
    void setbutton();
    // The mode label for a mode (inactive leaves it as it is).
    void showMode(engine::Mode mode);
    // A button's operation, with its own check of the list's mode.
    void perform(RecordAction action);

    void setFollowsList(bool follow);

private:
    engine::Dataset& list_;
    std::vector<std::pair<RecordAction, QToolButton*>> buttons_;
    QLabel* label_;
    engine::Subscription onMode_, onData_;
};

// A flat square toolbar button for an action: picture above the caption for new, edit,
// delete, post and cancel; picture only, with the Chinese name as tooltip and accessible
// name, for the others. It never takes the focus.
QToolButton* makeRecordButton(RecordAction action, const QString& objectName, int size, QWidget* parent);

// The caption or name of an action: "新增", "修改", "刪除", "寫入", "取消", "第一筆", "上一筆",
// "下一筆", "最後一筆", "關閉".
QString recordActionName(RecordAction action);

}  // namespace ui
