#pragma once
// The tables of the papers (a schema step): what the bills and notices say about paying (the
// office's bank account, office hours and telephone), the arrears notice's deadline and how a
// receipt is printed, in one row; and the receipts' own numbers, given once and never again.

#include "engine/tabledef.h"

namespace data {

engine::SchemaStep papersStep();

}  // namespace data
