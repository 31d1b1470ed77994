#pragma once
// The schema step from which storage keeps every table's row count (and a pool's count per
// status) itself (engine/tablecount.h), with the indexes the windows' filters read: the units
// by building, and on a file the pools by trimmed status (a server has those from the start).

#include "engine/tabledef.h"

namespace data {

engine::SchemaStep countsStep();

}  // namespace data
