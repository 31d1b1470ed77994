#include "ui/pendingedits.h"

#include "engine/error.h"

#include <algorithm>
#include <vector>

namespace ui {
namespace {

struct Entry {
    engine::Dataset* list;
    PendingEdit* control;
};

std::vector<Entry>& registry() {
    static std::vector<Entry> entries;
    return entries;
}

void forget(PendingEdit* control) {
    std::erase_if(registry(), [control](const Entry& e) { return e.control == control; });
}

}  // namespace

PendingEdit::~PendingEdit() { forget(this); }

void PendingEdit::watchPending(engine::Dataset* list) {
    forget(this);
    if (list)
        registry().push_back({list, this});
}

void writePendingEdits(engine::Dataset& list) {
    // Copy: writing may make a control rebind.
    std::vector<PendingEdit*> controls;
    for (const Entry& e : registry())
        if (e.list == &list)
            controls.push_back(e.control);
    for (PendingEdit* c : controls) {
        const auto& now = registry();
        const bool stillBound = std::any_of(now.begin(), now.end(),
            [&](const Entry& e) { return e.control == c && e.list == &list; });
        if (stillBound && !c->writePending())
            throw engine::Abort();
    }
}

}  // namespace ui
