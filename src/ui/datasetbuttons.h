#pragma once
// A row of buttons bound to the standard operations of one list, in the order the caller
// gives (the planning windows and the building list use new, edit, post, cancel, delete,
// first, prior, next, last, close). Unlike the record toolbar, each button is enabled whenever
// its operation applies, in any mode:
//
//   new          the list is open
//   edit         the list is open and neither editing nor inserting
//   post, cancel the list is editing or inserting
//   delete       the list has a row (a new row counts: deleting it just drops it)
//   first, prior the list is open and not at its beginning
//   next, last   the list is open and not at its end
//   close        always; what it does is left to the window (button(Close))
//
// Recomputed on every mode and data change. Operations that leave the row (new, post, the
// moves) first write what the list's controls hold typed, then let the list settle the row:
// a changed row is stored (its rules may refuse, which stops the operation), an unchanged one
// dropped. Each click checks its condition again and does nothing when it fails.

#include "ui/recordaction.h"

#include "engine/dataset.h"
#include "engine/signal.h"

#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

class QToolButton;

namespace ui {

class DatasetButtons : public QWidget {
    Q_OBJECT

public:
    struct Button {
        RecordAction action;
        QString objectName;  // "SpeedButton1" ...
    };

    // The ten buttons of the planning windows and the building list, SpeedButton1 to
    // SpeedButton10: new, edit, post, cancel, delete, first, prior, next, last, close.
    static std::vector<Button> speedButtons();

    // Square flat buttons of `buttonSize` pixels, left to right in the order given.
    DatasetButtons(engine::Dataset& list, std::vector<Button> buttons, int buttonSize, QWidget* parent = nullptr);
    ~DatasetButtons() override;

    QToolButton* button(RecordAction action) const;
    // Whether the operation applies to the list now.
    bool applies(RecordAction action) const;
    // Enables each button from the list's mode and position.
    void updateEnabling();
    // A button's operation, with its own check.
    void perform(RecordAction action);

private:
    engine::Dataset& list_;
    std::vector<std::pair<RecordAction, QToolButton*>> buttons_;
    engine::Subscription onMode_, onData_;
};

}  // namespace ui
