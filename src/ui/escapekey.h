#pragma once
// Escape never closes a work window, a planning window or a picker: in a grid it undoes the
// typing in the cell and then drops the row's changes; where no control uses the key it does
// nothing. (A dialog would otherwise take an unused Escape as its cancel and close, losing
// whatever the operator was editing.) Windows close by their close box or close button only.

class QDialog;

namespace ui {

// Keeps the window open on Escape for as long as it lives.
void keepOpenOnEscape(QDialog* window);

}  // namespace ui
