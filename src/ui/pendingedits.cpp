#include "ui/pendingedits.h"

#include "engine/dataset.h"
#include "engine/error.h"

namespace ui {

PendingEdit::~PendingEdit() = default;

void PendingEdit::watchPending(engine::Dataset* list) {
    aboutToStore_.reset();
    if (list)
        aboutToStore_ = list->aboutToStore.connect([this] {
            if (!writePending())
                throw engine::Abort();
        });
}

void writePendingEdits(engine::Dataset& list) { list.aboutToStore.notify(); }

}  // namespace ui
