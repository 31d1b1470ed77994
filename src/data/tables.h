#pragma once
// The eleven tables of the program, house1 to house11, with every field's kind, size, column
// title and column width. Storage is created from these definitions and grids take their
// titles and widths from them.

#include "engine/tabledef.h"

namespace data {

const engine::Schema& schema();

}  // namespace data
