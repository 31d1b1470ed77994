#pragma once
// The hand-off state as the windows name it: app::handOff(), app::HandOff, app::CallerCode.
// The one instance is kept in the data layer, which reads UnitPickerFromParking itself.

#include "data/handoff.h"

namespace app {

using data::HandOff;
using data::handOff;
namespace CallerCode = data::CallerCode;

}  // namespace app
