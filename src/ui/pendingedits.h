#pragma once
// Controls that hold typed text not yet written into their list (a grid's cell editor, an edit
// field): before a list stores its row, or moves from it, what they hold is written into the
// row's fields, so a click on "寫入" stores what the operator sees.

#include "engine/signal.h"

namespace engine {
class Dataset;
}

namespace ui {

class PendingEdit {
public:
    PendingEdit() = default;
    virtual ~PendingEdit();
    PendingEdit(const PendingEdit&) = delete;
    PendingEdit& operator=(const PendingEdit&) = delete;

    // Writes the typed text into the list. False when the list refused it; the control has
    // then shown why, kept the text and taken the focus back.
    virtual bool writePending() = 0;

protected:
    // The list this control writes into (nullptr: none). The control writes its text whenever
    // the list is about to store or settle its row, whoever asked for it (a button, a move, a
    // rule of the window).
    void watchPending(engine::Dataset* list);

private:
    engine::Subscription aboutToStore_;
};

// Writes the typed text of every control bound to the list. Throws engine::Abort when one of
// them refused (its message has been shown), so the caller's operation stops silently.
// Storing and settling do this by themselves; this is for operations that only read the row.
void writePendingEdits(engine::Dataset& list);

}  // namespace ui
