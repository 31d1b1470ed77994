/*
 * Hands out one shared state, built on first call; clearing dates leaves other picks untouched.
 */
#include "data/handoff.h"

namespace data {

void HandOff::clearPickedDates() {
    PickedDateRoc.clear();
    PickedDateGregorian.clear();
    PickedYear.clear();
    PickedMonth.clear();
    PickedDay.clear();
}

HandOff& handOff() {
    static HandOff state;
    return state;
}

}  // namespace data
