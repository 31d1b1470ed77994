#pragma once
// Controls that hold typed text not yet written into their list (a grid's cell editor, an edit
// field) write it into the row's fields before the list stores or settles the row, whoever asked
// for it (fieldbinding.h), so a click on "寫入" stores what the operator sees.

namespace engine {
class Dataset;
}

namespace ui {

// Writes the typed text of every control bound to the list. Throws engine::Abort when one of
// them refused (its message has been shown), so the caller's operation stops silently.
// Storing and settling do this by themselves; this is for operations that only read the row.
void writePendingEdits(engine::Dataset& list);

}  // namespace ui
