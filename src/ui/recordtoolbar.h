#pragma once
// The record toolbar of a list: its buttons, the mode label right of them (when the instance
// has one), and the enabling rule chosen for the list.
//
// Standard rule (the record toolbars of the house and parking windows):
// - buttons always in the order new, edit, delete, post, cancel, first, prior, next, last,
//   close, whichever the instance has;
// - enabling: new while browsing; edit and delete while browsing a list that is not empty;
//   post and cancel while editing or inserting; first and prior while browsing and not at the
//   beginning; next and last while browsing and not at the end; close always;
// - each click checks the list's mode again and does nothing when the check fails. Delete asks
//   nothing. Post first writes what the list's controls hold typed (pendingedits.h). Close
//   closes the window.
//
// Anytime rule (the planning windows, the community name and the building list): buttons in the
// order given; each is enabled whenever its operation applies, in any mode:
//   new          the list is open
//   edit         the list is open and neither editing nor inserting
//   post, cancel the list is editing or inserting
//   delete       the list has a row (a new row counts: deleting it just drops it)
//   first, prior the list is open and not at its beginning
//   next, last   the list is open and not at its end
//   close        always; what it does is left to the window (button(Close))
// Operations that leave the row (new, post, the moves) first write what the list's controls
// hold typed, then let the list settle the row: a changed row is stored (its rules may refuse,
// which stops the operation), an unchanged one dropped.
//
// Mode label: modeLabelText() — "新增", "修改", "瀏覽" for insert, edit, browse; unchanged while
// inactive. By default the toolbar follows the list itself (mode change: label, then enabling;
// data change: enabling). A window whose hooks do more can turn that off and call showMode()
// and setbutton() from its own handlers. A list that goes away leaves only close usable.

#include "ui/listlink.h"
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
    enum class Rule { Standard, Anytime };

    // The ten buttons of the planning windows and the building list, SpeedButton1 to
    // SpeedButton10: new, edit, post, cancel, delete, first, prior, next, last, close.
    static std::vector<Button> speedButtons();

    // `buttonSize` is the side of the square buttons (40 in the house window, 41 in the
    // parking window). `labelName` empty: no mode label.
    RecordToolbar(engine::Dataset& list, std::vector<Button> buttons, const QString& labelName, int buttonSize,
                  QWidget* parent = nullptr, Rule rule = Rule::Standard);
    ~RecordToolbar() override;

    engine::Dataset* dataset() const { return list_.get(); }
    // The button of an action, or nullptr when the instance has none.
    QToolButton* button(RecordAction action) const;
    QLabel* modeLabel() const { return label_; }

    // The enabling routine. A button whose change the login may not make (engine/rights.h)
    // stays disabled, its tooltip naming the role it needs.
    void setbutton();
    // Why the login may not use the button: the role it needs; empty when it may.
    QString refusedBecause(RecordAction action) const;
    // Whether the operation applies to the list now, by the toolbar's rule.
    bool applies(RecordAction action) const;
    // The mode label for a mode (inactive leaves it as it is).
    void showMode(engine::Mode mode);
    // A button's operation, with its own check of the list's mode.
    void perform(RecordAction action);

    void setFollowsList(bool follow);

private:
    ListLink list_;
    Rule rule_;
    std::vector<std::pair<RecordAction, QToolButton*>> buttons_;
    QLabel* label_ = nullptr;
    engine::Subscription onMode_, onData_;
};

// A flat square toolbar button for an action: picture above the caption for new, edit,
// delete, post and cancel; picture only, with the Chinese name as tooltip and accessible
// name, for the others. It never takes the focus.
QToolButton* makeRecordButton(RecordAction action, const QString& objectName, int size, QWidget* parent);

// The caption or name of an action: "新增", "修改", "刪除", "寫入", "取消", "第一筆", "上一筆",
// "下一筆", "最後一筆", "關閉".
QString recordActionName(RecordAction action);

// The mode label's text for a list's mode: "新增", "修改", "瀏覽"; `shown` while inactive.
QString modeLabelText(engine::Mode mode, const QString& shown);
// Sets a mode label from a mode.
void showModeIn(QLabel* label, engine::Mode mode);

}  // namespace ui
