#pragma once
// Ready-made list operations bound to buttons, for the small reference-data windows (the
// community name and the building list). Unlike the record toolbar of the work windows, their
// enabling follows only the list's state:
//
//   first, prior   open and not at the beginning
//   next, last     open and not at the end
//   insert         open
//   edit           open and neither editing nor inserting
//   post, cancel   editing or inserting
//   delete         open and not empty
//
// Each button is re-evaluated on every mode and data change of the list. A click runs its
// operation at once (delete asks nothing); an engine error goes to the error box.

#include "engine/dataset.h"
#include "engine/signal.h"

#include <QObject>
#include <QPointer>
#include <utility>
#include <vector>

class QAbstractButton;

namespace pickers {

enum class DataSetAction { Insert, Edit, Post, Cancel, Delete, First, Prior, Next, Last };

bool dataSetActionEnabled(const engine::Dataset& list, DataSetAction action);

// Runs the operation. What the list's controls hold typed is written into the row first
// wherever the operation stores or moves (engine::Abort when a control refused it).
void runDataSetAction(engine::Dataset& list, DataSetAction action);

class DataSetActions : public QObject {
    Q_OBJECT

public:
    DataSetActions(engine::Dataset& list, QObject* parent);
    ~DataSetActions() override;

    // The button runs the action when clicked and is enabled exactly when the action applies.
    void bind(QAbstractButton* button, DataSetAction action);
    // Re-evaluates every bound button.
    void update();

private:
    engine::Dataset& list_;
    std::vector<std::pair<QPointer<QAbstractButton>, DataSetAction>> buttons_;
    engine::Subscription onMode_, onData_;
};

}  // namespace pickers
