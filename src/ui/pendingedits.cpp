/*
 * Raises the list's aboutToStore signal, on which bound controls write their text.
 */
#include "ui/pendingedits.h"

#include "engine/dataset.h"

namespace ui {

void writePendingEdits(engine::Dataset& list) { list.aboutToStore.notify(); }

}  // namespace ui
