#pragma once
// The tables of the payment channels (a schema step): how the office collects through the bank
// and the stores, each unit's own number for its virtual account, and every line of a bank's
// or stores' payment file that was taken.

#include "engine/tabledef.h"

namespace data {

engine::SchemaStep channelsStep();

}  // namespace data
