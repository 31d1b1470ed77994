#pragma once
// Controls that hold typed text not yet written into their list (a grid's cell editor, an edit
// field): before a list stores its row, or moves from it, what they hold is written into the
// row's fields, so a click on "寫入" stores what the operator sees.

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
    // The list this control writes into (nullptr: none).
    void watchPending(engine::Dataset* list);
};

// Writes the typed text of every control bound to the list. Throws engine::Abort when one of
// them refused (its message has been shown), so the caller's operation stops silently.
void writePendingEdits(engine::Dataset& list);

}  // namespace ui
