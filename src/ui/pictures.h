#pragma once
// Small pictures drawn with QPainter: toolbar buttons, the grid's row indicator, the dots of a
// cell's ellipsis button. No picture files.

#include "ui/recordaction.h"

#include <QIcon>
#include <QPixmap>

namespace ui {

// The picture of a toolbar button, `size` pixels square.
QIcon recordPicture(RecordAction action, int size);

// The row indicator of a grid: a triangle on the current row while browsing, an I-beam while
// it is being edited, a star for a new row.
enum class RowMark { Current, Editing, New };
QIcon rowMarkPicture(RowMark mark);

// The three dots of a cell's ellipsis button.
QIcon ellipsisPicture();

// A small calendar sheet: the picture of a button that opens the date picker.
QIcon datePicture(int size);

}  // namespace ui
